/*
 * Builds the dialog in which a camera patrol is edited as a table of preset id, preset name and
 * stay time. setPatrolData fills the table and the preset box before the dialog is shown; after
 * that, adding or deleting a point changes the table and the shared PlayerViewCore at once. Points
 * are deleted in the core by row number, so the table and the core's patrol must hold the same
 * points in the same order. OK calls PtzConfig on the core and closes, while the close button only
 * closes and takes back no edit.
 */
#include <modulehost/dialogkeys.h>
#include <modulehost/patroldlg.h>

#include <modulehost/commontableview.h>
#include <modulehost/playerviewcore.h>

#include "ptzwidgets_p.h"

#include <uiparts/ispinbox.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace MODULEHost {

namespace {
// Stay times the camera accepts, in seconds, and the one offered first.
constexpr int MinStayTime = 1;
constexpr int MaxStayTime = 65534;
constexpr int DefaultStayTime = 50;
// Preset id, preset name, stay time (the last stretches).
const QList<int> ColumnWidths{30, 100, 57};
} // namespace

AddPatrolDialog::AddPatrolDialog(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("MODULEHost__AddPatrolDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(400, 300);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setFixedHeight(30);
    auto *titleRow = new QHBoxLayout(titleBar);
    // The strip is only 30 high: no room for margins above and below.
    titleRow->setContentsMargins(9, 0, 9, 0);
    auto *title = new QLabel(tr("Patrol Settings"), titleBar);
    title->setObjectName(QStringLiteral("_title"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto *closeBtn = new QPushButton(titleBar);
    closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    closeBtn->setFixedSize(18, 18);
    titleRow->addWidget(closeBtn);
    column->addWidget(titleBar);

    auto *work = new QWidget(this);
    work->setObjectName(QStringLiteral("widget_4"));
    auto *workRow = new QHBoxLayout(work);
    m_table = new QTableWidget(work);
    m_table->setObjectName(QStringLiteral("_patrolTableWid"));
    ptz_p::setupPtzTable(m_table, ColumnWidths);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    workRow->addWidget(m_table);
    // The row numbers grow with the rows: the table keeps room for every
    // column beside them, so that no stay time is cut.
    const auto fitColumns = [this] {
        // The columns alone take 30 + 100 + 57 = 187 pixels; frame, row numbers and scroll bar
        // come on top. The scroll bar counts even while hidden, since it appears as needed and
        // would otherwise cover part of the last column.
        int width = 2 * m_table->frameWidth() + m_table->verticalHeader()->sizeHint().width() +
                    m_table->verticalScrollBar()->sizeHint().width();
        for (int columnWidth : ColumnWidths)
            width += columnWidth;
        m_table->setMinimumWidth(width);
    };
    // Run once by hand for the empty table, as the signal below fires only on insertion. Removing
    // rows does not narrow the table again.
    fitColumns();
    connect(m_table->model(), &QAbstractItemModel::rowsInserted, this, fitColumns);

    auto *controls = new QVBoxLayout;
    auto *presetLabel = new QLabel(tr("Preset\uFF1A"), work);
    presetLabel->setObjectName(QStringLiteral("label_2"));
    controls->addWidget(presetLabel);
    m_presetBox = new QComboBox(work);
    m_presetBox->setObjectName(QStringLiteral("_presetBox"));
    m_presetBox->setFixedSize(100, 20);
    m_presetBox->setItemDelegate(new private_impl::NoFocusDelegate(m_presetBox));
    controls->addWidget(m_presetBox);
    auto *stayLabel = new QLabel(tr("Stay Time(s)\uFF1A"), work);
    stayLabel->setObjectName(QStringLiteral("label_3"));
    controls->addWidget(stayLabel);
    m_stayTime = new UI_PARTS::ISpinBox(work);
    m_stayTime->setObjectName(QStringLiteral("_stayTime"));
    m_stayTime->setFixedSize(100, 20);
    // The range goes in before the value, because a spin box clamps a value to the range it has at
    // that moment.
    m_stayTime->setRange(MinStayTime, MaxStayTime);
    m_stayTime->setValue(DefaultStayTime);
    m_stayTime->setSuffix(tr("S"));
    m_stayTime->setPrefix(QString());
    controls->addWidget(m_stayTime);
    auto *buttons = new QGridLayout;
    auto *addBtn =
        ptz_p::textButton(work, QStringLiteral("_addBtn"), tr("Add"), 81, 21, "shortButton");
    m_delBtn =
        ptz_p::textButton(work, QStringLiteral("_delBtn"), tr("Delete"), 81, 21, "shortButton");
    auto *callBtn =
        ptz_p::textButton(work, QStringLiteral("_callBtn"), tr("Call"), 81, 21, "shortButton");
    auto *stopBtn =
        ptz_p::textButton(work, QStringLiteral("_stopBtn"), tr("Stop"), 81, 21, "shortButton");
    buttons->addWidget(addBtn, 0, 0);
    buttons->addWidget(m_delBtn, 0, 1);
    buttons->addWidget(callBtn, 1, 0);
    buttons->addWidget(stopBtn, 1, 1);
    controls->addLayout(buttons);
    controls->addStretch();
    workRow->addLayout(controls);
    column->addWidget(work);

    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    auto *okBtn = ptz_p::textButton(this, QStringLiteral("_okBtn"), tr("OK"), 66, 26, "blueButton");
    okRow->addWidget(okBtn);
    column->addLayout(okRow);

    // Enabled once a row is current.
    m_delBtn->setEnabled(false);
    // The dialog filters its own events, so that eventFilter sees a key before the dialog's normal
    // key handling does.
    installEventFilter(this);
    connect(okBtn, &QPushButton::clicked, this, &AddPatrolDialog::slotConfigFinished);
    connect(addBtn, &QPushButton::clicked, this, &AddPatrolDialog::slotAddOnePreset);
    connect(m_delBtn, &QPushButton::clicked, this, &AddPatrolDialog::slotDelOnePreset);
    connect(callBtn, &QPushButton::clicked, this, &AddPatrolDialog::slotCallPatrol);
    connect(stopBtn, &QPushButton::clicked, this, &AddPatrolDialog::slotStopCallPatrol);
    connect(closeBtn, &QPushButton::clicked, this, &AddPatrolDialog::close);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &AddPatrolDialog::slotUpdateDeleteBtn);
}

AddPatrolDialog::~AddPatrolDialog() = default;

// Appends to the table and the box without clearing them, so it is meant for a fresh dialog: a
// second call would list everything twice. Row names come from the presets passed in, the choices
// in the box from the core's current map. A point whose preset is not in the passed map still gets
// its row, with an empty name.
void AddPatrolDialog::setPatrolData(const QVector<_PATROL_NOD> &points,
                                    const QMap<int, QByteArray> &presets)
{
    const QMap<int, QByteArray> current = PlayerViewCore::instance()->getPresetMap();
    for (const _PATROL_NOD &point : points)
        appendPatrolRow(point.presetId, presets.value(point.presetId), point.stayTime);
    // The preset id travels as item data, since the visible text is only the name;
    // slotAddOnePreset reads it back.
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        m_presetBox->addItem(QString::fromUtf8(it.value()), it.key());
}

// Only displays a point; telling the core is left to the caller. The cell order must match
// ColumnWidths.
void AddPatrolDialog::appendPatrolRow(int presetId, const QByteArray &name, int stayTime)
{
    ptz_p::appendTextRow(
        m_table, {QString::number(presetId), QString::fromUtf8(name), QString::number(stayTime)});
}

void AddPatrolDialog::slotAddOnePreset()
{
    // The index is -1 while the box has no entry, and then there is nothing to add.
    const int index = m_presetBox->currentIndex();
    if (index < 0)
        return;
    const int presetId = m_presetBox->itemData(index).toInt();
    const int stayTime = m_stayTime->value();
    // The new point goes to the core and to the end of the table together. Nothing here rejects a
    // preset that is already in the patrol, so it can be added more than once.
    PlayerViewCore::instance()->addOnePatrol(presetId, stayTime);
    appendPatrolRow(presetId, m_presetBox->currentText().toUtf8(), stayTime);
}

void AddPatrolDialog::slotDelOnePreset()
{
    // Going from the last row up keeps the remaining row numbers valid: with rows 1 and 4
    // selected, removing 4 leaves row 1 in place, whereas removing 1 first would turn row 4 into
    // row 3.
    for (int row : ptz_p::selectedRowsDescending(m_table)) {
        m_table->removeRow(row);
        PlayerViewCore::instance()->delOnePatrol(row);
    }
}

void AddPatrolDialog::slotCallPatrol()
{
    PlayerViewCore::instance()->StartPatrol();
}

void AddPatrolDialog::slotStopCallPatrol()
{
    PlayerViewCore::instance()->StopPatrol();
}

void AddPatrolDialog::slotUpdateDeleteBtn()
{
    // The current row is -1 when there is none, which turns the button off again, for instance
    // once the table is empty.
    m_delBtn->setEnabled(m_table->currentRow() >= 0);
}

void AddPatrolDialog::slotConfigFinished()
{
    // The answer refills the player core and, through the live view, both pages.
    PlayerViewCore::instance()->PtzConfig(0);
    // Nothing is gathered from the table here, as each edit has already reached the core.
    close();
}

bool AddPatrolDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only events of the dialog itself are offered to the key handler, which gets the same action
    // as the OK button. Returning true ends the event there; the rest goes on to the base class.
    if (watched == this && handleDialogKey(this, event, [this] { slotConfigFinished(); }))
        return true;
    return UI_PARTS::MoveableDialog::eventFilter(watched, event);
}

} // namespace MODULEHost
