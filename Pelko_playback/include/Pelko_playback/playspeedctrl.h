#pragma once

#include <Pelko_playback/pelko_playback_global.h>

#include <QMap>
#include <QWidget>

class QPushButton;

namespace PELKO_PLAYBACK_MODULE {

// The speed bar: five segments 1/4x to 4x, checked up to the chosen speed. A
// press or drag emits the change as a number of doubling steps.
class PELKO_PLAYBACK_EXPORT PlaySpeedCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit PlaySpeedCtrl(QWidget *parent = nullptr);
    ~PlaySpeedCtrl() override;

    void resetSpeed();
    int currentSpeedLevel() const;
    // Shows a level and takes it as the current speed, so that the next
    // choice sends the steps from there.
    void setSpeedLevel(int level);
    void updateSpeedFromPlayer();

Q_SIGNALS:
    void sigPlaySpeedChanged(int steps);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkUpTo(double step);

    QMap<int, QPushButton *> m_speedButtons;
    double m_currentSpeed = 0;
};

} // namespace PELKO_PLAYBACK_MODULE
