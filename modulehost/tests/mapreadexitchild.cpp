// Not a test: a client that quits while the map picture reader reads a map
// that takes it seconds. Once the reader has the picture, it names every
// reader process it started ("reader <pid>") and quits as the client does;
// then it says what the add came to. tst_clientexit times its exit and
// looks for those processes.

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
    MapEditorStore store;
    if (!store.start())
        return 2;
    const QString area = store.addArea(QStringLiteral("hall"));
    const QString file = store.write(QStringLiteral("slow.svg"), SlowSvgs::useFanOut());
    if (area.isEmpty() || file.isEmpty())
        return 3;

    bool added = true;
    QTimer::singleShot(0, [&] { added = MapOper::instance()->addMap(file, area); });
    // The reader has had time to take the picture: its time cap is seconds.
    QTimer::singleShot(500, [] {
        for (const qint64 reader : readerProcesses())
            std::printf("reader %lld\n", static_cast<long long>(reader));
        PelkoTest::quitSaying();
    });
    const int result = app.exec();
    std::printf("added: %s, quit during the read: %s\n", added ? "yes" : "no",
                MapOper::instance()->quitDuringRead() ? "yes" : "no");
    std::fflush(stdout);
    return result;
}
