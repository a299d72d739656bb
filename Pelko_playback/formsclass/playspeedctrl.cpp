/*
 * Shows the playback speed as a bar of five segments, 1/4x to 4x, and turns presses and drags on
 * it into speed changes. The constructor installs this object as event filter on the five buttons;
 * eventFilter finds the segment under the mouse, lights the bar through checkUpTo and signals the
 * difference. A speed has two forms: a level from 0 to 4, which is the segment's key, and a step
 * from normal, which is the level less 2. The lit segments carry the level and m_currentSpeed the
 * step, so both have to change together.
 */
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/playspeedctrl.h>

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace PELKO_PLAYBACK_MODULE {

namespace {

// A key's speed as doublings from normal: key 2 is 1x.
constexpr int NormalKey = 2;
// A segment's size; its caption is as wide, so the two rows line up.
constexpr int SegmentWidth = 33;
constexpr int SegmentHeight = 9;

} // namespace

PlaySpeedCtrl::PlaySpeedCtrl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PELKO_PLAYBACK_MODULE__PlaySpeedCtrl"));
    setWindowTitle(QStringLiteral("Form"));
    // Five segments of 33 pixels and four gaps of 1 take 169 of the 239.
    setFixedSize(239, 35);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(0);
    auto *captions = new QWidget(this);
    captions->setObjectName(QStringLiteral("widget"));
    auto *captionGrid = new QGridLayout(captions);
    captionGrid->setObjectName(QStringLiteral("gridLayout_2"));
    captionGrid->setContentsMargins(0, 0, 0, 0);
    captionGrid->setHorizontalSpacing(1);
    captionGrid->setVerticalSpacing(0);

    const char *buttons[] = {"_eighthSpeedBtn", "_quarterSpeedBtn", "_halfSpeedBtn",
                             "_normalSpeedBtn", "_doubleSpeedBtn",  "_FourfoldSpeedBtn",
                             "_octupleSpeedBtn"};
    const char *texts[] = {"1/8x", "1/4x", "1/2x", "1x", "2x", "4x", "8x"};
    QList<QPushButton *> all;
    QList<QLabel *> labels;
    for (int i = 0; i < 7; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(buttons[i]));
        button->setFixedSize(SegmentWidth, SegmentHeight);
        button->setCheckable(true);
        grid->addWidget(button, 0, i);
        all.append(button);
        auto *label = new QLabel(QLatin1String(texts[i]), captions);
        label->setObjectName(i == 0 ? QStringLiteral("label")
                                    : QStringLiteral("label_%1").arg(i + 1));
        label->setMaximumHeight(10);
        label->setFixedWidth(SegmentWidth);
        label->setAlignment(Qt::AlignCenter);
        captionGrid->addWidget(label, 0, i);
        labels.append(label);
    }
    // Under the five segments that show, so that each caption sits under its
    // own: a span over the hidden outer columns would shift the row by their
    // spacing. The width the bar does not need stays to its right.
    grid->addWidget(captions, 1, 1, 1, 5);
    grid->setColumnStretch(7, 1);
    captionGrid->setColumnStretch(7, 1);

    // The outermost two, 1/8x and 8x, get no key and cannot be picked: childAt() passes over
    // hidden children.
    all.first()->hide();
    all.last()->hide();
    labels.first()->hide();
    labels.last()->hide();
    // Keys 0 to 4 go to buttons 1 to 5, so key 0 is 1/4x and key 4 is 4x.
    for (int key = 0; key < 5; ++key)
        m_speedButtons.insert(key, all.at(key + 1));
    for (int key = 0; key <= NormalKey; ++key)
        m_speedButtons.value(key)->setChecked(true);
    m_speedButtons.value(0)->setProperty("playspeedleft", true);
    for (int key = 1; key < 4; ++key)
        m_speedButtons.value(key)->setProperty("playspeedmid", true);
    m_speedButtons.value(4)->setProperty("playspeedright", true);
    for (QPushButton *button : qAsConst(m_speedButtons)) {
        button->setCursor(Qt::PointingHandCursor);
        button->installEventFilter(this);
    }
    resetSpeed();
}

PlaySpeedCtrl::~PlaySpeedCtrl() = default;

// Lights each segment whose step is at or below the given one and puts out the others. Step 1 (2x)
// lights keys 0 to 3, and 0.5 lights keys 0 to 2.
void PlaySpeedCtrl::checkUpTo(double step)
{
    for (auto it = m_speedButtons.cbegin(); it != m_speedButtons.cend(); ++it)
        it.value()->setChecked(it.key() - NormalKey <= step);
}

void PlaySpeedCtrl::resetSpeed()
{
    m_currentSpeed = 0;
    checkUpTo(0);
}

// Counting works because checkUpTo lights from the left without gaps: at 1x three segments are
// lit, which gives level 2. With none lit the result is -1.
int PlaySpeedCtrl::currentSpeedLevel() const
{
    int checked = 0;
    for (const QPushButton *button : m_speedButtons)
        checked += button->isChecked() ? 1 : 0;
    return checked - 1;
}

// Emits no signal, so showing a stored level does not command the player.
void PlaySpeedCtrl::setSpeedLevel(int level)
{
    checkUpTo(level - NormalKey);
    m_currentSpeed = level - NormalKey;
}

void PlaySpeedCtrl::updateSpeedFromPlayer()
{
    m_currentSpeed = PlayerBackCore::instance()->GetPlaySpeed(0);
    checkUpTo(m_currentSpeed);
}

bool PlaySpeedCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnabled())
        return QWidget::eventFilter(watched, event);
    auto *watchedButton = qobject_cast<QPushButton *>(watched);
    const bool ours = watchedButton && m_speedButtons.key(watchedButton, -1) >= 0;
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && ours) {
        // The pressed button goes on receiving the moves of a drag, so the position is mapped to
        // the bar and the segment looked up there.
        const QPoint at = watchedButton->mapTo(this, static_cast<QMouseEvent *>(event)->pos());
        auto *segment = qobject_cast<QPushButton *>(childAt(at));
        const int key = segment ? m_speedButtons.key(segment, -1) : -1;
        if (key >= 0) {
            // The bar shows the new level before it is announced: the page
            // stores currentSpeedLevel() as the window's level when told.
            const double step = key - NormalKey;
            checkUpTo(step);
            // Moves within one segment repeat its step and stay silent. From 1x to 4x the signal
            // carries 2, from 2x to 1/2x it carries -2.
            if (step != m_currentSpeed) {
                const double previous = m_currentSpeed;
                m_currentSpeed = step;
                emit sigPlaySpeedChanged(int(step - previous));
            }
        }
        return false;
    }
    // Swallowed so that the button does not complete a click, which would toggle the check state
    // just set by checkUpTo.
    if (type == QEvent::MouseButtonRelease) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace PELKO_PLAYBACK_MODULE
