#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QObject>
#include <QTimer>

namespace PELKOLOGIN {

// What drives the automatic login's countdown: a coarse one-second timer in
// the client. Tests derive from it and emit ticked() by hand, so the countdown
// runs without waiting in real time.
class PELKOLOGIN_EXPORT CountdownTick : public QObject
{
    Q_OBJECT
public:
    explicit CountdownTick(QObject *parent = nullptr);

    virtual void start();
    virtual void stop();
    virtual bool isActive() const;

Q_SIGNALS:
    void ticked();

private:
    QTimer m_timer;
};

} // namespace PELKOLOGIN
