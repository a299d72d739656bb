#pragma once

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QVariant>

class QPropertyAnimation;
class QTimer;

namespace COMMONUSELIB {

// The base of the alarm pop-up: a frameless tool window on top that slides up
// into the bottom-right corner of the primary screen's available area, can
// be paused and resumed, and once arrived steps its BackColor every 40 ms
// (15, 30, ..., 240, 0, ...) for the style to follow, until it is hidden.
class COMMONUSELIB_EXPORT PopupAnimationDialog : public MoveableDialog
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor NOTIFY BackColorChanged
                   DESIGNABLE true SCRIPTABLE true STORED true)

public:
    explicit PopupAnimationDialog(QWidget *parent = nullptr);
    ~PopupAnimationDialog() override;

    uint BackColor() const;
    void setBackColor(uint value);

signals:
    void BackColorChanged(uint param_data);

public slots:
    // Slides in over paramRemainTime x 500 ms; only while hidden.
    void showPopDialog(uint paramRemainTime = 6);
    // Has no effect: the pop-up leaves through the slide-out only.
    void closePopDialog();
    void pausePopDialog();
    void startPopDialog();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void showAnimation();
    void showFinished();
    void backColorAnimation();
    void closeAnimation();
    void clearAll();
    void animationValueChanged(QVariant param_value);

private:
    QRect availableArea() const;

    QPropertyAnimation *m_slideAnimation = nullptr;
    int m_slideDuration = 0;
    bool m_paused = false;
    uint m_backColor = 0;
    QTimer *m_blinkTimer = nullptr;
};

} // namespace COMMONUSELIB
