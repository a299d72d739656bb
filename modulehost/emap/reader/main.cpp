// The map picture reader: decodes one map picture apart from the client,
// under the caps of time and memory the client set on it. Started ahead of
// a read, it waits to be handed the picture's bytes on its standard input
// (it opens no file), writes the decoded picture on its standard output
// (see picturewire_p.h), and ends once the client has ended its input. It
// holds only what it needs: the client starts it with nothing of its
// session but what Qt needs to decode and draw, and no descriptor but its
// pipes, and it confines itself at once.
//
//   mappicture-reader <client pid> [Qt options]

#include "picturedecoders_p.h"
#include "pictureheaders_p.h"
#include "picturewire_p.h"
#include "readerconfinement_p.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

#include <fcntl.h>
#include <unistd.h>

using namespace MODULEHost;

// The walls the program takes the kernel to offer its confinement: all it
// has (offeredwalls.cpp). The tests' build of the program takes fewer, to
// decode behind each wall on any kernel.
OfferedWalls offeredWalls();

namespace {

bool readExactly(int fd, char *into, qint64 size)
{
    while (size > 0) {
        const ssize_t read = ::read(fd, into, size_t(size));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        into += read;
        size -= read;
    }
    return true;
}

// The request and the picture's bytes; false for anything else.
bool readRequest(int fd, QByteArray &format, QSize &sides, QByteArray &bytes)
{
    PictureWire::Request request{};
    if (!readExactly(fd, reinterpret_cast<char *>(&request), sizeof request) ||
        !PictureWire::hasMagic(request) || request.format[sizeof request.format - 1] != '\0' ||
        request.bytes < 0 || request.bytes > MaxPictureBytes)
        return false;
    format = QByteArray(request.format);
    sides = QSize(request.width, request.height);
    bytes.resize(int(request.bytes));
    PictureWire::preferLargePages(bytes.data(), bytes.size());
    return !sides.isEmpty() && readExactly(fd, bytes.data(), request.bytes);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool within(const QSize &size, const QSize &sides)
{
    return !size.isEmpty() && size.width() <= sides.width() && size.height() <= sides.height();
}

// The picture, decoded whole within the sides; null otherwise. JPEG and PNG
// go to the decoders that refuse damage, and so does the PNG an icon or a
// cursor holds, which Qt's icon reader hands to its PNG reader. The other
// formats go to Qt's readers, whose result tells whether the picture was
// read; before that, the bytes of those whose decoder takes a picture cut
// short as read must hold every row. Vector graphics are drawn only once
// their size, told only when they are read, is within the sides.
QImage decode(QByteArray &bytes, const QByteArray &format, const QSize &sides)
{
    QImage image;
    const QByteArray iconPng =
        format == "ico" || format == "cur" ? iconEntryPng(bytes) : QByteArray();
    if (format == "jpeg") {
        decodeJpeg(bytes, image);
    } else if (format == "png") {
        decodePng(bytes, image);
    } else if (!iconPng.isEmpty()) {
        decodePng(iconPng, image);
    } else {
        if (!rasterDecodesWhole(format, bytes))
            return QImage();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        if (format.startsWith("svg")) {
            const QSize size = reader.size();
            if (!within(size, sides))
                return QImage();
            // Drawn into a picture of its size and format, set up here.
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            PictureWire::preferLargePages(image.bits(), image.sizeInBytes());
        }
        // A decoder that fails may have made the picture already, and
        // written only part of it.
        if (!reader.read(&image))
            return QImage();
    }
    return within(image.size(), sides) ? image : QImage();
}

// Ends the program with its answer given: nothing it holds needs tidying,
// and the client waits for its end.
[[noreturn]] void finish(PictureWire::ExitCode code)
{
    std::_Exit(code);
}

std::terminate_handler uncaughtByDefault = nullptr;

// An allocation past the memory cap throws, and nothing catches it. The
// program then answers so and ends, rather than by abort(): where the
// system hands core dumps to a program, the core size limit holds nothing
// back, and gigabytes of the read's memory would be dumped before the
// client hears of its end.
[[noreturn]] void endUncaught()
{
    const std::type_info *thrown = abi::__cxa_current_exception_type();
    if (thrown &&
        (*thrown == typeid(std::bad_alloc) || *thrown == typeid(std::bad_array_new_length))) {
        static const char message[] = "mappicture-reader: out of memory\n";
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
        finish(PictureWire::OutOfMemory);
    }
    if (uncaughtByDefault)
        uncaughtByDefault();
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    const ReaderConfinement confinement =
        argc < 2
            ? ReaderConfinement()
            : confineMapPictureReader(pid_t(std::strtoll(argv[1], nullptr, 10)), offeredWalls());
    if (!confinement.confined)
        return PictureWire::Misused;
    uncaughtByDefault = std::set_terminate(endUncaught);
    QByteArray format;
    QSize sides;
    QByteArray bytes;
    // Fewer wake-ups for a large file.
    fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
    if (!readRequest(STDIN_FILENO, format, sides, bytes))
        finish(PictureWire::Misused);
    // Only the text of vector graphics needs Qt's platform and its fonts:
    // loaded ahead, they would hold up the read of a raster picture handed
    // meanwhile, and it has no use for them.
    std::unique_ptr<QGuiApplication> application;
    if (format.startsWith("svg")) {
        useConfinementFontConfiguration();
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    const QImage image = decode(bytes, format, sides);
    if (image.isNull())
        finish(PictureWire::Refused);
    const PictureWire::Picture header = PictureWire::pictureHeader(image, &confinement);
    const QVector<QRgb> colours = image.colorTable();
    // Fewer wake-ups of the client for a large picture.
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    if (!writeAll(STDOUT_FILENO, reinterpret_cast<const char *>(&header), sizeof header) ||
        !writeAll(STDOUT_FILENO, reinterpret_cast<const char *>(colours.constData()),
                  qint64(colours.size()) * qint64(sizeof(QRgb))) ||
        !writeAll(STDOUT_FILENO, reinterpret_cast<const char *>(image.constBits()),
                  image.sizeInBytes()))
        finish(PictureWire::Misused);
    // Lives, its memory as it was, until the client has told its peak and
    // ends its input.
    char nothing;
    while (::read(STDIN_FILENO, &nothing, 1) < 0 && errno == EINTR) {
    }
    finish(PictureWire::Decoded);
}
