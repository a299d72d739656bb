/*
 * Emits ticked once a second between start and stop by way of a QTimer; it keeps no count, so the
 * receiver tracks the seconds left.
 */
#include <pelkologin/countdowntick.h>

namespace PELKOLOGIN {

namespace {
// The countdown shows whole seconds.
constexpr int TickMs = 1000;
} // namespace

CountdownTick::CountdownTick(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(TickMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CountdownTick::ticked);
}

void CountdownTick::start()
{
    m_timer.start();
}

void CountdownTick::stop()
{
    m_timer.stop();
}

bool CountdownTick::isActive() const
{
    return m_timer.isActive();
}

} // namespace PELKOLOGIN
