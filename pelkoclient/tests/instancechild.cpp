// Helper of tst_singleinstance: one "client" guarded by the lock file that
// the start-up program would use for the organization and name given as
// arguments. Prints whether it runs, then waits until its input closes.
#include "singleinstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    SingleInstanceGuard guard(SingleInstanceGuard::userLockFile(args.at(1), args.at(2)));
    if (!guard.acquire()) {
        std::printf("Pelko has been running!\n");
        return 0;
    }
    std::printf("running\n");
    std::fflush(stdout);
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}
