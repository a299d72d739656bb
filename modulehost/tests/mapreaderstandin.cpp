// Not a test: a stand-in for the map picture reader program, started by the
// client in its place (setMapPictureReaderProgram) to answer otherwise than
// the reader does. It takes the request and the picture's bytes as the
// reader does, and answers as the name it is started by ends:
//   "-judged"    a picture of the judged size, as the reader makes one;
//   "-smaller"   a picture of 1 x 1;
//   "-format"    the judged size in a format the reader never makes;
//   "-uncoloured" an indexed picture of the judged size with no colours;
//   "-pastcolours" an indexed picture with a pixel past its two colours;
//   "-leaver"    confined as the reader confines itself, it starts a process
//                that leaves its session and waits (named "lv" and the
//                client's pid), then answers as "-judged" does.
//   "-slow"      as "-judged", 300 ms after it has the bytes.
// Started as "-client" or "-takenover", it plays the roles of
// mapreadertakenover.h.

#include "mapreadertakenover.h"
#include "picturewire_p.h"
#include "readerconfinement_p.h"

#include <QImage>
#include <QVector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

using namespace MODULEHost;

namespace {

bool readExactly(char *into, size_t size)
{
    while (size > 0) {
        const ssize_t read = ::read(STDIN_FILENO, into, size);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        into += read;
        size -= size_t(read);
    }
    return true;
}

bool writeAll(const void *data, size_t size)
{
    const char *from = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, from, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        from += written;
        size -= size_t(written);
    }
    return true;
}

bool endsWith(const std::string &text, const char *end)
{
    const size_t size = std::strlen(end);
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

// Starts a process that leaves the stand-in's process group and session,
// then waits; whether it could be started goes to the messages.
void startLeaver(const char *client)
{
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const std::string name = std::string("lv") + client;
        prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
        sleep(60);
        std::_Exit(0);
    }
    std::fprintf(stderr, "leaver %s\n", child > 0 ? "started" : std::strerror(errno));
}

} // namespace

int main(int argc, char **argv)
{
    const std::string name = argv[0];
    if (endsWith(name, "-client"))
        return clientStandIn(argc, argv);
    if (endsWith(name, "-takenover"))
        return takenOverReader(argc, argv);
    if (endsWith(name, "-leaver")) {
        if (argc < 2 || !confineMapPictureReader(pid_t(std::atoll(argv[1]))).confined)
            return PictureWire::Misused;
        startLeaver(argc > 1 ? argv[1] : "");
    }
    PictureWire::Request request{};
    if (!readExactly(reinterpret_cast<char *>(&request), sizeof request))
        return PictureWire::Misused;
    std::string bytes(size_t(request.bytes), '\0');
    if (!readExactly(&bytes[0], bytes.size()))
        return PictureWire::Misused;
    if (endsWith(name, "-slow"))
        usleep(300 * 1000);

    QImage image(request.width, request.height, QImage::Format_RGB32);
    if (endsWith(name, "-smaller")) {
        image = QImage(1, 1, QImage::Format_RGB32);
    } else if (endsWith(name, "-format")) {
        image = QImage(request.width, request.height, QImage::Format_RGB16);
    } else if (endsWith(name, "-uncoloured")) {
        image = QImage(request.width, request.height, QImage::Format_Indexed8);
    } else if (endsWith(name, "-pastcolours")) {
        image = QImage(request.width, request.height, QImage::Format_Indexed8);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    image.fill(0);
    if (endsWith(name, "-pastcolours"))
        image.scanLine(image.height() / 2)[image.width() / 2] = 7;

    const PictureWire::Picture header = PictureWire::pictureHeader(image);
    const QVector<QRgb> colours = image.colorTable();
    if (!writeAll(&header, sizeof header) ||
        !writeAll(colours.constData(), size_t(colours.size()) * sizeof(QRgb)) ||
        !writeAll(image.constBits(), size_t(image.sizeInBytes())))
        return PictureWire::Misused;
    return PictureWire::Decoded;
}
