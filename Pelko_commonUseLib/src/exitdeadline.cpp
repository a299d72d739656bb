#include <Pelko_commonUseLib/exitdeadline.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <algorithm>
#include <atomic>

namespace COMMONUSELIB {
namespace {

// Milliseconds of the monotonic clock at which the deadline ends; 0 while not
// started. Atomic: waits at the end may run on any thread.
std::atomic<qint64> s_endsAt{0};

qint64 now()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

// Every application that loads the library starts the deadline as it quits.
void connectToQuit()
{
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &ExitDeadline::start);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(connectToQuit)

void ExitDeadline::start()
{
    qint64 expected = 0;
    s_endsAt.compare_exchange_strong(expected, now() + BudgetMs);
}

bool ExitDeadline::isRunning()
{
    return s_endsAt.load() != 0;
}

int ExitDeadline::waitMs(int ownBoundMs)
{
    const qint64 endsAt = s_endsAt.load();
    const int bound = std::max(0, ownBoundMs);
    if (endsAt == 0)
        return bound;
    return static_cast<int>(std::clamp<qint64>(endsAt - now(), 0, bound));
}

void ExitDeadline::resetForTesting()
{
    s_endsAt.store(0);
}

} // namespace COMMONUSELIB
