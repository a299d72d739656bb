/*
 * Slides a pop-up from below the available screen area into the bottom right corner, then cycles
 * its colour until it is hidden. showPopDialog() places the window and starts the slide, whose end
 * starts the blink timer; closeAnimation() sends the same animation back down, and its end deletes
 * it and hides the window. While m_paused is set, neither slide can be started, until
 * startPopDialog() clears it.
 */
#include <Pelko_commonUseLib/popupanimationdialog.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace COMMONUSELIB {

namespace {

// One step of the slide duration that showPopDialog counts in.
constexpr int kDurationStepMs = 500;
// The colour steps once the pop-up has arrived.
constexpr int kBlinkIntervalMs = 40;
// Counted from 0, the value runs 15, 30 and so on to 240, and then (240 + 15) % 255 = 0. That is
// 17 steps of 40 ms, a cycle of 680 ms.
constexpr uint kBlinkStep = 15;
constexpr uint kBlinkModulus = 255;
// How far below the available area the slide-out ends.
constexpr int kSlideOutDepth = 50;

} // namespace

PopupAnimationDialog::PopupAnimationDialog(QWidget *parent) : MoveableDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

PopupAnimationDialog::~PopupAnimationDialog()
{
    // The animation gets the dialog as its target, not as its parent, so Qt does not delete it
    // along with the dialog.
    delete m_slideAnimation;
}

QRect PopupAnimationDialog::availableArea() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

uint PopupAnimationDialog::BackColor() const
{
    return m_backColor;
}

void PopupAnimationDialog::setBackColor(uint value)
{
    m_backColor = value;
    // The value sets green and blue alike while red stays at 255: 0 is pure red, 240 nearly white.
    // The rule sets the foreground colour.
    setStyleSheet(QCoreApplication::translate("COMMONUSELIB::PopupAnimationDialog",
                                              "color: rgb(255, %1, %2);")
                      .arg(value)
                      .arg(value));
    emit BackColorChanged(value);
}

void PopupAnimationDialog::showPopDialog(uint paramRemainTime)
{
    if (isVisible())
        return;
    m_slideDuration = int(paramRemainTime) * kDurationStepMs;
    const QRect area = availableArea();
    // The start lies just below the area, and showAnimation() reads it back through pos(), so the
    // move must come first. With an area of 1920 x 1040 and a dialog of 300 x 200 the slide runs
    // from (1620, 1040) to (1620, 840).
    move(area.width() - width(), area.height());
    show();
    showAnimation();
}

void PopupAnimationDialog::closePopDialog() {}

// Puts the dialog at its resting place at once, even in mid-slide. The blink timer is left alone.
void PopupAnimationDialog::pausePopDialog()
{
    if (!m_slideAnimation)
        return;
    const QRect area = availableArea();
    move(area.width() - width(), area.height() - height());
    m_slideAnimation->pause();
    m_paused = true;
}

void PopupAnimationDialog::startPopDialog()
{
    if (!m_paused || !m_slideAnimation)
        return;
    m_slideAnimation->resume();
    m_paused = false;
}

void PopupAnimationDialog::showAnimation()
{
    if (m_paused)
        return;
    // A slide left from an earlier showing (hidden without sliding out) is
    // replaced, not leaked.
    delete m_slideAnimation;
    const QRect area = availableArea();
    m_slideAnimation = new QPropertyAnimation(this, "pos");
    m_slideAnimation->setDuration(m_slideDuration);
    m_slideAnimation->setEasingCurve(QEasingCurve::OutElastic);
    m_slideAnimation->setStartValue(pos());
    m_slideAnimation->setEndValue(QPoint(area.width() - width(), area.height() - height()));
    connect(m_slideAnimation, &QPropertyAnimation::valueChanged, this,
            &PopupAnimationDialog::animationValueChanged);
    connect(m_slideAnimation, &QPropertyAnimation::finished, this,
            &PopupAnimationDialog::showFinished);
    m_slideAnimation->start();
}

void PopupAnimationDialog::showFinished()
{
    if (!m_blinkTimer)
        m_blinkTimer = new QTimer(this);
    // hideEvent() cuts this connection, so it is made anew here. The unique flag keeps a repeated
    // call from doubling the blink speed.
    connect(m_blinkTimer, &QTimer::timeout, this, &PopupAnimationDialog::backColorAnimation,
            Qt::UniqueConnection);
    m_blinkTimer->start(kBlinkIntervalMs);
}

void PopupAnimationDialog::backColorAnimation()
{
    setBackColor((m_backColor + kBlinkStep) % kBlinkModulus);
}

void PopupAnimationDialog::closeAnimation()
{
    if (m_paused || !m_slideAnimation)
        return;
    const QRect area = availableArea();
    // A slide-in still under way turns round from where it stands.
    m_slideAnimation->stop();
    m_slideAnimation->setStartValue(pos());
    m_slideAnimation->setEndValue(QPoint(area.width() - width(), area.height() + kSlideOutDepth));
    // showFinished() is connected to the same signal and runs first, so the blink timer is started
    // once more at the end of the slide-out; the hide() in clearAll() then stops it through
    // hideEvent().
    connect(m_slideAnimation, &QPropertyAnimation::finished, this, &PopupAnimationDialog::clearAll);
    m_slideAnimation->start();
}

void PopupAnimationDialog::clearAll()
{
    // Removes every such connection, so that two calls of closeAnimation() during one slide do not
    // run this function again with a null animation.
    disconnect(m_slideAnimation, &QPropertyAnimation::finished, this,
               &PopupAnimationDialog::clearAll);
    // Called from the animation's own finished(): delete it once it returns.
    m_slideAnimation->deleteLater();
    m_slideAnimation = nullptr;
    hide();
}

void PopupAnimationDialog::animationValueChanged(QVariant) {}

void PopupAnimationDialog::hideEvent(QHideEvent *event)
{
    if (m_blinkTimer) {
        disconnect(m_blinkTimer, &QTimer::timeout, nullptr, nullptr);
        m_blinkTimer->stop();
    }
    QWidget::hideEvent(event);
}

} // namespace COMMONUSELIB
