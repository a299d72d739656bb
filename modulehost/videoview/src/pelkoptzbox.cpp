/*
 * Builds a camera control panel and turns its buttons into commands for the player core. The
 * constructor creates and names the buttons, then lets Qt match those names to slots, so a
 * button's name and its slots have to change together. Direction and lens slots go through
 * sendCommand with a start on press and a stop on release, while the two assist slots send a
 * toggled state on each click. Preset and patrol data take a separate path: updatePtzData reads
 * them from the core and hands them to the tab widget below the buttons.
 */
#include <modulehost/pelkoptzbox.h>

#include <modulehost/playerviewcore.h>
#include <modulehost/ptzconfigtabwid.h>

#include "ptzwidgets_p.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace MODULEHost {

namespace {

// Command kinds of the two assist switches; what they switch is the camera's affair.
constexpr unsigned AssistLeftKind = 5;
constexpr unsigned AssistRightKind = 6;

// Start becomes 1 or 0, and the fourth argument is 0 for each command sent here. Holding the up
// button gives CameraCtrl(CCK_PAN_TILT, 1, CCC_UP, 0); letting go gives the same call with 0 in
// second place.
void sendCommand(unsigned kind, bool start, unsigned code)
{
    // The player applies it to the selected window's camera.
    PlayerViewCore::instance()->CameraCtrl(kind, start ? 1 : 0, code, 0);
}

// The name has to match the middle part of a slot's name, or the button stays unconnected. The
// property is a dynamic one set to true, by which a style sheet can select the button.
QPushButton *formButton(QWidget *parent, const char *name, const QSize &maximum,
                        const char *property)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Grows to its largest size; the style sheet lets it shrink where room is short.
    button->setMaximumSize(maximum);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setProperty(property, true);
    return button;
}

} // namespace

PelkoptzBox::PelkoptzBox(QWidget *parent) : QWidget(parent)
{
    // Has to run before connectSlotsByName, which searches the children that exist at that moment;
    // a button created later would stay without its slots.
    buildForm();
    // The buttons bind to the on_<name>_<signal> slots.
    QMetaObject::connectSlotsByName(this);
}

PelkoptzBox::~PelkoptzBox() = default;

void PelkoptzBox::buildForm()
{
    setObjectName(QStringLiteral("MODULEHost__PelkoptzBox"));
    setWindowTitle(QStringLiteral("Form"));
    resize(212, 250);
    setMaximumSize(214, 50000);
    setProperty("pelkoptzbox", true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 4, 3);

    // The direction pad: a cross of five buttons.
    auto *pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("_cloudWidget"));
    pad->setMaximumSize(117, 177);
    pad->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *padRow = new QHBoxLayout(pad);
    padRow->setContentsMargins(7, 7, 7, 7);
    padRow->setSpacing(0);
    padRow->addWidget(formButton(pad, "_cloudleftBtn", QSize(25, 50), "cloudbutton"));
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(formButton(pad, "_cloudupBtn", QSize(50, 25), "cloudbutton"));
    middle->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *centreRow = new QHBoxLayout;
    centreRow->setSpacing(0);
    centreRow->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    centreRow->addWidget(formButton(pad, "_cloudcentreBtn", QSize(38, 38), "cloudbutton"));
    centreRow->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    middle->addLayout(centreRow);
    middle->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    middle->addWidget(formButton(pad, "_clouddownBtn", QSize(50, 25), "cloudbutton"));
    padRow->addLayout(middle);
    padRow->addWidget(formButton(pad, "_cloudrightBtn", QSize(25, 50), "cloudbutton"));
    grid->addWidget(pad, 0, 0);
    grid->addItem(new QSpacerItem(4, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 1);

    // The lens column: each row a "reduce"-styled button, a label and an
    // "add"-styled button, as the style sheet pairs them.
    struct LensRow
    {
        // Left and right are object names, so they decide which slots a row's buttons reach. In
        // the Focus row the left button, _focusaddBtn, sends code 1 and the right one,
        // _focusreduceBtn, sends 2.
        const char *left, *label, *right;
        const char *text;
    };
    // QT_TR_NOOP marks the texts for the translation tools and leaves them unchanged; the lookup
    // happens in tr(row.text) in the loop.
    const LensRow rows[] = {
        {"_apertureaddBtn", "_apertureLabel", "_aperturereduceBtn", QT_TR_NOOP("Apert")},
        {"_focusaddBtn", "_focusLabel", "_focusreduceBtn", QT_TR_NOOP("Focus")},
        {"_zoomaddBtn", "_zoomLabel", "_zoomreduceBtn", QT_TR_NOOP("Zoom")},
        {"_assistLeft", "_assistLabel", "_assistRight", QT_TR_NOOP("Assist")},
    };
    auto *lens = new QWidget(this);
    lens->setObjectName(QStringLiteral("widget_2"));
    lens->setMaximumHeight(117);
    auto *lensColumn = new QVBoxLayout(lens);
    lensColumn->setContentsMargins(0, 0, 0, 0);
    // Together with its twin after the loop, this stretch keeps the rows centred in the column's
    // height.
    lensColumn->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    for (const LensRow &row : rows) {
        auto *line = new QHBoxLayout;
        line->addWidget(formButton(lens, row.left, QSize(16, 16), "cloudreduce"));
        auto *label = new QLabel(tr(row.text), lens);
        label->setObjectName(QLatin1String(row.label));
        label->setMaximumSize(42, 16);
        label->setAlignment(Qt::AlignCenter);
        line->addWidget(label);
        line->addWidget(formButton(lens, row.right, QSize(16, 16), "cloudadd"));
        lensColumn->addLayout(line);
    }
    lensColumn->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addWidget(lens, 0, 2);

    m_advanceSetting = new PTZConfigTabWid(this);
    m_advanceSetting->setObjectName(QStringLiteral("_advanceSetting"));
    m_advanceSetting->setUsesScrollButtons(false);
    // Second grid row, spanning the three columns of pad, gap and lens column.
    grid->addWidget(m_advanceSetting, 1, 0, 1, 3);
}

// Without data the tabs are emptied and disabled; with data setPtzData enables them again, even if
// both the presets and the patrol turn out empty.
void PelkoptzBox::updatePtzData(bool hasData)
{
    if (!hasData) {
        m_advanceSetting->clearPtzData();
        return;
    }
    PlayerViewCore *core = PlayerViewCore::instance();
    const QMap<int, QByteArray> presets = core->getPresetMap();
    const QList<_PATROL_NOD> patrol = core->getPatrolList();
    m_advanceSetting->clearPtzData();
    m_advanceSetting->setPtzData(presets, patrol);
}

void PelkoptzBox::slotPTZStateChanged(int state)
{
    // A state other than 2 disables the whole panel. Qt remembers a child that was disabled
    // explicitly, so tabs turned off by clearPtzData stay off when the panel is enabled again.
    setEnabled(state == 2);
}

void PelkoptzBox::paintEvent(QPaintEvent *event)
{
    ptz_p::paintStyledBackground(this);
    QWidget::paintEvent(event);
}

// Each held button runs its command; its release stops the same command.
void PelkoptzBox::on__cloudupBtn_pressed()
{
    // Qt also emits released when the pointer is dragged off a held button, so the stop is sent
    // then too.
    sendCommand(CCK_PAN_TILT, true, CCC_UP);
}
void PelkoptzBox::on__cloudupBtn_released()
{
    sendCommand(CCK_PAN_TILT, false, CCC_UP);
}
void PelkoptzBox::on__clouddownBtn_pressed()
{
    sendCommand(CCK_PAN_TILT, true, CCC_DOWN);
}
void PelkoptzBox::on__clouddownBtn_released()
{
    sendCommand(CCK_PAN_TILT, false, CCC_DOWN);
}
void PelkoptzBox::on__cloudleftBtn_pressed()
{
    sendCommand(CCK_PAN_TILT, true, CCC_LEFT);
}
void PelkoptzBox::on__cloudleftBtn_released()
{
    sendCommand(CCK_PAN_TILT, false, CCC_LEFT);
}
void PelkoptzBox::on__cloudrightBtn_pressed()
{
    sendCommand(CCK_PAN_TILT, true, CCC_RIGHT);
}
void PelkoptzBox::on__cloudrightBtn_released()
{
    sendCommand(CCK_PAN_TILT, false, CCC_RIGHT);
}
void PelkoptzBox::on__cloudcentreBtn_pressed()
{
    sendCommand(CCK_PAN_TILT, true, CCC_CENTRE);
}
void PelkoptzBox::on__cloudcentreBtn_released()
{
    sendCommand(CCK_PAN_TILT, false, CCC_CENTRE);
}
void PelkoptzBox::on__apertureaddBtn_pressed()
{
    sendCommand(CCK_APERTURE, true, 1);
}
void PelkoptzBox::on__apertureaddBtn_released()
{
    sendCommand(CCK_APERTURE, false, 1);
}
void PelkoptzBox::on__aperturereduceBtn_pressed()
{
    sendCommand(CCK_APERTURE, true, 2);
}
void PelkoptzBox::on__aperturereduceBtn_released()
{
    sendCommand(CCK_APERTURE, false, 2);
}
void PelkoptzBox::on__focusaddBtn_pressed()
{
    sendCommand(CCK_FOCUS, true, 1);
}
void PelkoptzBox::on__focusaddBtn_released()
{
    sendCommand(CCK_FOCUS, false, 1);
}
void PelkoptzBox::on__focusreduceBtn_pressed()
{
    sendCommand(CCK_FOCUS, true, 2);
}
void PelkoptzBox::on__focusreduceBtn_released()
{
    sendCommand(CCK_FOCUS, false, 2);
}
void PelkoptzBox::on__zoomaddBtn_pressed()
{
    sendCommand(CCK_ZOOM, true, 1);
}
void PelkoptzBox::on__zoomaddBtn_released()
{
    sendCommand(CCK_ZOOM, false, 1);
}
void PelkoptzBox::on__zoomreduceBtn_pressed()
{
    sendCommand(CCK_ZOOM, true, 2);
}
void PelkoptzBox::on__zoomreduceBtn_released()
{
    sendCommand(CCK_ZOOM, false, 2);
}

// The switches belong to the panel: never reset, never read back from a camera.
void PelkoptzBox::on__assistLeft_clicked()
{
    // Flipped before sending, so the command carries the new state: from off, one click sends 1
    // and the next sends 0. Each switch has its own flag and leaves the other alone.
    assistLeftOn = !assistLeftOn;
    sendCommand(AssistLeftKind, assistLeftOn, 0);
}

void PelkoptzBox::on__assistRight_clicked()
{
    assistRightOn = !assistRightOn;
    sendCommand(AssistRightKind, assistRightOn, 0);
}

} // namespace MODULEHost
