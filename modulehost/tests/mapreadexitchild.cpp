// Not a test: a client that quits while a map picture is read. With
// "reader" (the default), the picture takes the reader program seconds, and
// the client quits once the reader has it; with "checks", checking its
// bytes takes seconds, and the client quits 300 ms into them. With "add"
// (the default) the picture is added, with "show" a map stored earlier is
// shown. A picture file given is read instead, with the client quitting as
// "checks" says. Before it quits it names every reader process it started
// ("reader <pid>"), then it says what the read came to. tst_clientexit
// times its exit and looks for those processes.
//
//   mapreadexitchild [reader|checks] [add|show] [picture file]

#include <modulehost/mapoper.h>

#include "childexit.h"
#include "mapeditorstore.h"
#include "slowsvgs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

using MODULEHost::MapOper;

namespace {

// The reader processes this process started: its children running the
// reader program (whose name the kernel cuts to 15 characters).
QList<qint64> readerProcesses()
{
    QList<qint64> readers;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &process : processes) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces.
        const QByteArray line = stat.readAll();
        const int nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (line.contains("(mappicture-read)") && fields.size() > 1 &&
            fields[1].toLongLong() == getpid())
            readers << process.toLongLong();
    }
    return readers;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool checks = arguments.contains(QStringLiteral("checks"));
    const bool show = arguments.contains(QStringLiteral("show"));
    // Opened before the store makes its folder the working one.
    QFile given(arguments.value(3));
    if (!given.fileName().isEmpty() && !given.open(QIODevice::ReadOnly))
        return 5;
    MapEditorStore store;
    if (!store.start())
        return 2;
    const QString area = store.addArea(QStringLiteral("hall"));
    const QByteArray slow = given.isOpen() ? given.readAll()
                            : checks       ? SlowSvgs::slowToCheck()
                                           : SlowSvgs::useFanOut();
    const QString file = store.write(QStringLiteral("slow.svg"), slow);
    if (area.isEmpty() || file.isEmpty())
        return 3;
    if (show) {
        // A map stored earlier, whose file became the slow picture since.
        const QString small =
            store.write(QStringLiteral("small.svg"),
                        SlowSvgs::document(64, 64, "<rect width='9' height='9'/>"));
        QFile stored(QStringLiteral("electroicMap/%1.svg").arg(area));
        if (!MapOper::instance()->addMap(small, area) ||
            !stored.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            stored.write(slow) != slow.size())
            return 4;
        stored.close();
    }

    bool read = true;
    QTimer::singleShot(0, [&] {
        read =
            show ? MapOper::instance()->showAreaMap(area) : MapOper::instance()->addMap(file, area);
    });
    // Well into the checks, or once the reader has had time to take the
    // picture: either takes seconds.
    QTimer::singleShot(checks ? 300 : 500, [] {
        for (const qint64 reader : readerProcesses())
            std::printf("reader %lld\n", static_cast<long long>(reader));
        PelkoTest::quitSaying();
    });
    const int result = app.exec();
    std::printf("%s: %s, quit during the read: %s\n", show ? "shown" : "added", read ? "yes" : "no",
                MapOper::instance()->quitDuringRead() ? "yes" : "no");
    std::fflush(stdout);
    return result;
}
