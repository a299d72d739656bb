/*
 * Builds a page that lists the configured devices above a collapsible section of devices found on
 * the network, and keeps the two lists consistent. Timers drive it: one repeats the network
 * search, the other starts a background pass whose results update online states and send changed
 * addresses to UserManagerCore. Adding and deleting go through the same core, and added or edited
 * devices come back as signals that update the rows. localGuids and localDeviceNumbers mirror the
 * configured rows, while foundDevices holds every find kept and shownOnlineNumbers those with a
 * row, so a find hidden by the filter can return later.
 */
#include <modulehost/pointsettingpage.h>

#include <modulehost/addpointdlg.h>
#include <modulehost/clientrefreshthrd.h>
#include <modulehost/editpointdlg.h>
#include <modulehost/localtableview.h>
#include <modulehost/onlinetableview.h>
#include <modulehost/pointinput.h>

#include "waitscope_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace MODULEHost {

namespace {

using PARSERCFG::PelkomessageBox;

constexpr short OneButton = PelkomessageBox::Ok;
// These are flags, so the two values combine with a bitwise or; confirmDelete() compares the
// returned button with Ok alone.
constexpr short ConfirmButtons = PelkomessageBox::Ok | PelkomessageBox::Cancel;
// Heights of the online section in pixels: 35 leaves room for its toggle button only, 300 also
// shows the tools and the table.
constexpr int SectionCollapsed = 35;
constexpr int SectionOpen = 300;
constexpr int BvnrType = 5; // found by the cloud search, never listed

// The path is relative, so the icons are found only when the program runs with its working
// directory above config.
const char *const ImageDir = "./config/qss/style_1/images/";

// Form texts are translated in the page's own context.
QString formText(const char *text)
{
    // The context string must match the one in the QT_TRANSLATE_NOOP calls of buildForm(). Those
    // only mark a text for extraction and return it unchanged; the lookup happens here, at run
    // time.
    return QCoreApplication::translate("MODULEHost::PointSettingPage", text);
}

// The property argument is the name of a dynamic property that is set to true, "shortButton" or
// "longButton" in the calls below. The parent owns the button, so callers keep a plain pointer.
// The icon is optional, and a null name leaves the button with text only.
QPushButton *sectionButton(QWidget *parent, const char *name, const char *text,
                           const char *property, QSize maximum, const char *icon = nullptr)
{
    auto *button = new QPushButton(formText(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setMaximumSize(maximum);
    button->setProperty(property, true);
    if (icon)
        button->setIcon(QIcon(QLatin1String(ImageDir) + QLatin1String(icon)));
    return button;
}

template <typename Table> void tableLook(Table *table, const char *name)
{
    table->setObjectName(QLatin1String(name));
    table->setProperty("PelkoTableWidget", true);
    table->setFrameShape(QFrame::StyledPanel);
    table->setFrameShadow(QFrame::Sunken);
    table->setLineWidth(1);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Falls back to the device number, so a message still identifies a device that was saved without a
// name.
QString deviceLabel(const UDeviceInfo &device)
{
    return device.name.isEmpty() ? device.devNo : device.name;
}

// The title is translated here in the QObject context, which is why callers pass it through
// QT_TRANSLATE_NOOP("QObject", ...), while the text must arrive translated already. The return
// value is the button the user chose.
int warn(QWidget *parent, const char *title, const QString &text, short buttons = OneButton)
{
    return PelkomessageBox::warning(parent, QObject::tr(title), text, buttons);
}

} // namespace

// Order matters here: the form must exist before its widgets are connected, and the configured
// devices must be loaded before the first search, because mergeFinds() hides finds whose number is
// in localDeviceNumbers. buildForm() fills the combo box and ticks the filter before their signals
// are connected, so neither triggers a slot during construction.
PointSettingPage::PointSettingPage(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // Gives the label a count to show until the online table reports its first one through
    // sigCurrentWndRowCount.
    _Onlinebtn->setText(QObject::tr("    Online Device (%1)").arg(0));
    _filterComboBox->setItemDelegate(new QStyledItemDelegate(_filterComboBox));
    _filterComboBox->setProperty("whitecombobox", true);
    // Checked means collapsed, which matches the hidden widgets and the height set at the end of
    // this constructor.
    _Onlinebtn->setChecked(true);

    connect(_addBtn, &QPushButton::clicked, this, &PointSettingPage::slotAddClicked);
    connect(_editBtn, &QPushButton::clicked, this, &PointSettingPage::slotEditClicked);
    connect(_delBtn, &QPushButton::clicked, this, &PointSettingPage::slotDeleteClicked);
    connect(_autoSearchBtn, &QPushButton::clicked, this, &PointSettingPage::slotAutoSearchClicked);
    connect(_Onlinebtn, &QPushButton::clicked, this, &PointSettingPage::slotOnlinebtnClicked);
    connect(_addToClientBtn, &QPushButton::clicked, this,
            &PointSettingPage::slotAddSelectedDevicesToLocal);
    connect(_filterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PointSettingPage::slotDeviceTypeChanged);
    connect(_filterCheckBox, &QCheckBox::stateChanged, this,
            &PointSettingPage::slotFilterModeChanged);
    connect(_onlineTable, &QTableWidget::doubleClicked, this,
            &PointSettingPage::slotAddOneDeviceToLocal);
    connect(_onlineTable, &OnlineTableView::sigCurrentWndRowCount, this,
            &PointSettingPage::slotOnlineCountChanged);
    connect(_clientTable, &QTableWidget::doubleClicked, this,
            &PointSettingPage::slotLocalDeviceEdit);
    connect(_clientTable, &LocalTableView::sigEditDevice, this,
            &PointSettingPage::slotLocalDeviceEdit);
    connect(_clientTable, &LocalTableView::sigDeleteDevice, this,
            &PointSettingPage::slotDeleteOneDevice);

    // Initial load.
    auto *core = DATACore::UserManagerCore::instance();
    // Both signals are connected before the list is loaded. A device that arrives both ways does
    // no harm, since slotAddOneDevice() and loadLocalDevices() rewrite the row of a guid they
    // already know.
    connect(core, &DATACore::UserManagerCore::signalAddDevice, this,
            &PointSettingPage::slotAddOneDevice);
    connect(core, &DATACore::UserManagerCore::signalEditDevice, this,
            &PointSettingPage::slotEditOneDevice);
    loadLocalDevices(core->GetDevice(QString()));
    runSearch();
    autoSearchTimer = new QTimer(this);
    autoSearchTimer->setObjectName(QStringLiteral("autoSearchTimer"));
    stateTimer = new QTimer(this);
    stateTimer->setObjectName(QStringLiteral("stateTimer"));
    connect(autoSearchTimer, &QTimer::timeout, this, &PointSettingPage::slotAutoSearchDevices);
    connect(stateTimer, &QTimer::timeout, this, &PointSettingPage::slotUpdateClientState);
    // One tick a second, which lets slotAutoSearchDevices() count in seconds and show the
    // countdown.
    autoSearchTimer->start(1000);
    stateTimer->start(StateEveryMs);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             _filterCheckBox, _autoSearchBtn, _addToClientBtn, _filterComboBox, _onlineTable})
        widget->hide();
    // The fixed height is what collapses the section; hiding the widgets alone would leave the
    // layout free to give it more room.
    buttonwidget_2->setFixedHeight(SectionCollapsed);
}

// This body runs before the members and child widgets are destroyed, so they all still exist while
// a running pass comes to its end.
PointSettingPage::~PointSettingPage()
{
    // A state pass still querying ends (and its thread is joined) before the
    // page it reports to goes.
    delete stateThread.data();
}

// Creates the widgets once and stacks them in a single-column grid: title in row 0, buttons in row
// 1, configured table in row 2, a thin line and a gap in rows 3 and 4, the online section in row 5
// and a closing line in row 7. Every widget gets a parent that will delete it.
void PointSettingPage::buildForm()
{
    // A name given by the creator of the page is kept; the default is set only when there is none.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MODULEHost__PointSettingPage"));
    resize(861, 574);
    setWindowTitle(formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Form")));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setSpacing(0);
    grid->setContentsMargins(15, grid->contentsMargins().top(), 15,
                             grid->contentsMargins().bottom());

    pointsettingpagewidget = new QWidget(this);
    pointsettingpagewidget->setObjectName(QStringLiteral("pointsettingpagewidget"));
    pointsettingpagewidget->setMaximumHeight(35);
    pointsettingpagewidget->setStyleSheet(
        QStringLiteral("#widget{\n    background-color: rgb(8, 103, 167);\n}"));
    pointsettingpagewidget->setProperty("tabChileTitleWidget", true);
    auto *titleRow = new QHBoxLayout(pointsettingpagewidget);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->setContentsMargins(25, 0, 0, 0);
    _clientDeviceLabel =
        new QLabel(formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Client Device")),
                   pointsettingpagewidget);
    _clientDeviceLabel->setObjectName(QStringLiteral("_clientDeviceLabel"));
    _clientDeviceLabel->setMaximumHeight(35);
    _clientDeviceLabel->setProperty("tabChileTitleLabel", true);
    titleRow->addWidget(_clientDeviceLabel);
    titleRow->addStretch();
    grid->addWidget(pointsettingpagewidget, 0, 0);

    buttonwidget = new QWidget(this);
    buttonwidget->setObjectName(QStringLiteral("buttonwidget"));
    buttonwidget->setMaximumHeight(35);
    buttonwidget->setProperty("buttonWidget", true);
    auto *buttonGrid = new QGridLayout(buttonwidget);
    buttonGrid->setObjectName(QStringLiteral("gridLayout"));
    buttonGrid->setSpacing(0);
    buttonGrid->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    buttons->setContentsMargins(25, 0, 0, 0);
    const QSize shortSize(84, 26);
    _addBtn = sectionButton(buttonwidget, "_addBtn",
                            QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Add"), "shortButton",
                            shortSize, "pointconfig_buttonicon_add.png");
    _delBtn = sectionButton(buttonwidget, "_delBtn",
                            QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Delete"),
                            "shortButton", shortSize, "pointconfig_buttonicon_delete.png");
    _editBtn = sectionButton(buttonwidget, "_editBtn",
                             QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Edit"),
                             "shortButton", shortSize, "pointconfig_buttonicon_edit.png");
    for (QPushButton *button : {_addBtn, _delBtn, _editBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    buttonGrid->addLayout(buttons, 0, 0);
    grid->addWidget(buttonwidget, 1, 0);

    _clientTable = new LocalTableView(this);
    tableLook(_clientTable, "_clientTable");
    grid->addWidget(_clientTable, 2, 0);

    _bottomWdt = new QWidget(this);
    _bottomWdt->setObjectName(QStringLiteral("_bottomWdt"));
    _bottomWdt->setMaximumHeight(1);
    _bottomWdt->setProperty("bottomwidget", true);
    grid->addWidget(_bottomWdt, 3, 0);
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Maximum), 4, 0);

    buttonwidget_2 = new QWidget(this);
    buttonwidget_2->setObjectName(QStringLiteral("buttonwidget_2"));
    buttonwidget_2->setProperty("buttonWidget", true);
    auto *sectionGrid = new QGridLayout(buttonwidget_2);
    sectionGrid->setObjectName(QStringLiteral("gridLayout_2"));
    sectionGrid->setContentsMargins(0, 0, 0, 0);
    auto *section = new QVBoxLayout;
    section->setObjectName(QStringLiteral("verticalLayout_2"));
    _Onlinebtn = new QPushButton(buttonwidget_2);
    _Onlinebtn->setObjectName(QStringLiteral("_Onlinebtn"));
    _Onlinebtn->setMaximumHeight(35);
    _Onlinebtn->setCheckable(true);
    section->addWidget(_Onlinebtn);
    auto *tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("horizontalLayout_2"));
    tools->setSpacing(12);
    tools->setContentsMargins(25, 0, 0, 0);
    const QSize longSize(130, 26);
    _autoSearchBtn =
        sectionButton(buttonwidget_2, "_autoSearchBtn",
                      QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Auto Search（15s）"),
                      "longButton", longSize);
    _autoSearchBtn->setEnabled(false);
    _addToClientBtn =
        sectionButton(buttonwidget_2, "_addToClientBtn",
                      QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Join In Manages"),
                      "longButton", longSize);
    _filterComboBox = new QComboBox(buttonwidget_2);
    _filterComboBox->setObjectName(QStringLiteral("_filterComboBox"));
    _filterComboBox->setMaximumSize(145, 26);
    // The order of these entries is a contract with runSearch(), which switches on the index: 0
    // runs both searches, 1 only ONVIF, 2 only Vistrel. A new entry must be matched by a case
    // there.
    _filterComboBox->addItems(
        {formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "    All Devices")),
         formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "    Only Onvif")),
         formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "    Only Vistrel"))});
    _filterCheckBox = new QCheckBox(
        formText(QT_TRANSLATE_NOOP("MODULEHost::PointSettingPage", "Fliter Selected Devices")),
        buttonwidget_2);
    _filterCheckBox->setObjectName(QStringLiteral("_filterCheckBox"));
    _filterCheckBox->setEnabled(false);
    _filterCheckBox->setMaximumHeight(26);
    // The filter starts ticked, so filterOn() already holds for the search that the constructor
    // runs and configured devices get no row in the online table.
    _filterCheckBox->setChecked(true);
    tools->addWidget(_autoSearchBtn);
    tools->addWidget(_addToClientBtn);
    tools->addWidget(_filterComboBox);
    tools->addWidget(_filterCheckBox);
    tools->addStretch();
    section->addLayout(tools);
    _onlineTable = new OnlineTableView(buttonwidget_2);
    tableLook(_onlineTable, "_onlineTable");
    section->addWidget(_onlineTable);
    sectionGrid->addLayout(section, 0, 0);
    grid->addWidget(buttonwidget_2, 5, 0);

    _bottomWdt_2 = new QWidget(this);
    _bottomWdt_2->setObjectName(QStringLiteral("_bottomWdt_2"));
    _bottomWdt_2->setMaximumHeight(1);
    _bottomWdt_2->setProperty("bottomwidget", true);
    grid->addWidget(_bottomWdt_2, 7, 0);
}

// Returns the kind of search that found the number, or -1 when no current find has it. Using
// constFind avoids inserting an empty entry for an unknown number.
int PointSettingPage::foundKind(const QString &number) const
{
    const auto found = foundDevices.constFind(number);
    return found == foundDevices.constEnd() ? -1 : found->kind;
}

bool PointSettingPage::statePassRunning() const
{
    // The pointer is tested first because the thread object deletes itself once it has finished,
    // and there is none before the first pass.
    return stateThread && stateThread->isRunning();
}

// ---- configured devices ----

void PointSettingPage::loadLocalDevices(const QList<UDeviceInfo> &devices)
{
    // The new devices' rows are added at once, then every other record (of
    // a device listed already, or a repeat in the list) rewrites its row in
    // list order: the rows end as one append or rewrite at a time leaves them.
    QSet<QString> listed(localGuids.cbegin(), localGuids.cend());
    QList<UDeviceInfo> added;
    QList<UDeviceInfo> rewrites;
    for (const UDeviceInfo &device : devices) {
        if (listed.contains(device.guid)) {
            rewrites << device;
            continue;
        }
        added << device;
        listed.insert(device.guid);
        // The guid and the number are recorded together here and in slotAddOneDevice(), and
        // removed together in deleteDevices(). A missing guid would let the same device be added
        // as a second row.
        localGuids << device.guid;
        localDeviceNumbers << device.devNo;
    }
    // The new rows must exist before the rewrites run, since a rewrite may concern a device that
    // came earlier in this same list.
    _clientTable->addDeviceRows(added);
    for (const UDeviceInfo &device : qAsConst(rewrites))
        _clientTable->updateDeviceRow(device);
}

// Reacts to signalAddDevice, whichever part of the program added the device. A known guid only has
// its row rewritten; for a new one the filter runs afterwards, so that its row leaves the online
// table.
void PointSettingPage::slotAddOneDevice(UDeviceInfo param_devinfo)
{
    if (localGuids.contains(param_devinfo.guid)) {
        _clientTable->updateDeviceRow(param_devinfo);
        return;
    }
    _clientTable->addDeviceRow(param_devinfo);
    localGuids << param_devinfo.guid;
    localDeviceNumbers << param_devinfo.devNo;
    applyOnlineFilter();
}

void PointSettingPage::slotEditOneDevice(UDeviceInfo param_devinfo)
{
    _clientTable->updateDeviceRow(param_devinfo);
}

void PointSettingPage::slotAddClicked()
{
    {
        // The inner block destroys the dialog before the online list is filtered. The dialog's
        // result is not read, as added devices announce themselves through signalAddDevice.
        auto dialog = std::make_unique<AddPointDlg>();
        dialog->setWindowTitle(QObject::tr("Add Point"));
        dialog->exec();
    }
    applyOnlineFilter();
}

void PointSettingPage::slotEditClicked()
{
    if (_clientTable->currentRow() < 0) {
        warn(this, QT_TRANSLATE_NOOP("QObject", "Edit Info"),
             QObject::tr("Please select one device to edit!"));
        return;
    }
    auto dialog = std::make_unique<EditPointDlg>();
    // The dialog is filled from the current row, which was checked above. Nothing is written back
    // to the table here; the row changes when signalEditDevice reaches slotEditOneDevice().
    dialog->setDeviceInfo(_clientTable->currentDeviceInfo());
    dialog->setWindowTitle(QObject::tr("Edit Point"));
    dialog->exec();
}

void PointSettingPage::slotLocalDeviceEdit(QModelIndex index)
{
    // The index only decides whether to edit at all. slotEditClicked() works on the current row,
    // so the row meant must be current by the time this slot runs.
    if (index.isValid())
        slotEditClicked();
}

// Checks one device against the configured limits and adds nothing. The result is WithinLimits or
// the limit that would be passed, by the same check that addDevicesToLocal() makes before each
// device.
int PointSettingPage::IsAllowAddClient(UDeviceInfo tempItem)
{
    const PARSERCFG::SystemConfig *config = PARSERCFG::SystemConfig::instance();
    return checkDeviceLimits(localDeviceNumbers, tempItem.devNo, config->maxAddDeviceCount(),
                             config->maxAddOnvifDeviceCount());
}

void PointSettingPage::slotAddSelectedDevicesToLocal()
{
    const QList<UDeviceInfo> checked = _onlineTable->checkedDevices();
    if (checked.isEmpty()) {
        // The box offers two buttons, but the answer is not read: either one ends the attempt.
        warn(this, QT_TRANSLATE_NOOP("QObject", "Add Devices"),
             QObject::tr("Please select Online devices!"), ConfirmButtons);
        return;
    }
    addDevicesToLocal(checked);
}

void PointSettingPage::slotAddOneDeviceToLocal(QModelIndex index)
{
    if (!index.isValid())
        return;
    addDevicesToLocal({_onlineTable->getRowDeviceInfo(index.row())});
    _onlineTable->hide();
    _onlineTable->show();
}

// Works in two stages: devices whose number is configured already are reported one by one and left
// out, then the rest are handed to the data center in order. A refused device is noted and the
// loop goes on, whereas a passed limit ends the loop and keeps the devices added so far.
void PointSettingPage::addDevicesToLocal(const QList<UDeviceInfo> &devices)
{
    if (!pointConfigWriteAllowed(this))
        return;
    QList<UDeviceInfo> kept;
    for (const UDeviceInfo &device : devices) {
        if (localDeviceNumbers.contains(device.devNo))
            warn(this, QT_TRANSLATE_NOOP("QObject", "Add Devices"),
                 deviceLabel(device) + QObject::tr(" already add to local!"));
        else
            kept << device;
    }
    if (kept.isEmpty())
        return;

    WaitScope wait(QObject::tr("Adding devices..."));
    const PARSERCFG::SystemConfig *config = PARSERCFG::SystemConfig::instance();
    const int maxTotal = config->maxAddDeviceCount();
    const int maxOnvif = config->maxAddOnvifDeviceCount();
    auto *core = DATACore::UserManagerCore::instance();
    QStringList failed;
    // Why the store refused the last of them, when it said.
    QString why;
    // Shared by the early exit and the normal end, so refusals noted before a limit was reached
    // are still shown. It captures by reference and therefore sees what the loop adds later.
    const auto reportFailures = [this, &failed, &why] {
        if (failed.isEmpty())
            return;
        QString text =
            QObject::tr("Add device fail!") + QLatin1Char('\n') + failed.join(QStringLiteral(", "));
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        warn(this, QT_TRANSLATE_NOOP("QObject", "Add Devices"), text);
    };
    for (const UDeviceInfo &device : qAsConst(kept)) {
        // Each added device reaches localDeviceNumbers through signalAddDevice
        // before the next one is checked.
        const int allowed = checkDeviceLimits(localDeviceNumbers, device.devNo, maxTotal, maxOnvif);
        if (allowed != WithinLimits) {
            // The wait is closed before any message box opens, here and after the loop, so the two
            // never compete for the user.
            wait.close();
            warn(this, QT_TRANSLATE_NOOP("QObject", "Add Devices"),
                 allowed == TotalLimitPassed
                     ? QObject::tr("Devices total count is beyond limit %1!").arg(maxTotal)
                     : QObject::tr("Onvif count is beyond limit %1!").arg(maxOnvif));
            reportFailures();
            return;
        }
        if (!core->AddDevice(device.name, device.devNo, device.user, device.password, device.ip,
                             device.port, device.channelCount, device.vender, device.type,
                             device.online)) {
            failed << deviceLabel(device);
            const QString reason = AddPointDlg::storeRefusalText(core->deviceAddRefusal());
            // Only a reason that has text replaces the previous one, so a later refusal without an
            // explanation does not erase an earlier one.
            if (!reason.isEmpty())
                why = reason;
        }
    }
    _onlineTable->updateSeqNum();
    const bool refreshed = refreshChannels();
    wait.close();
    reportFailures();
    if (!refreshed)
        PelkomessageBox::error(nullptr, QObject::tr("Error"),
                               QObject::tr("Get devices' channel fail!"), OneButton);
}

bool PointSettingPage::refreshChannels()
{
    // The channels of new devices come into the cache; the list itself is not needed.
    auto *core = DATACore::UserManagerCore::instance();
    bool ok = false;
    // An empty number is passed instead of a single device's. A failed first call is repeated
    // once, and the result tells whether the last call made succeeded.
    core->getDevChannelInfoFromSDK(QString(), ok);
    if (!ok)
        core->getDevChannelInfoFromSDK(QString(), ok);
    return ok;
}

// The write check comes first and short-circuits, so a user who may not write is not asked the
// question. Only Ok counts as consent; any other answer cancels.
bool PointSettingPage::confirmDelete()
{
    return pointConfigWriteAllowed(this) && warn(this, QT_TRANSLATE_NOOP("QObject", "Warn"),
                                                 QObject::tr("Do you want delete this device?"),
                                                 ConfirmButtons) == PelkomessageBox::Ok;
}

void PointSettingPage::slotDeleteClicked()
{
    if (!_clientTable->hasCheckedRow()) {
        warn(this, QT_TRANSLATE_NOOP("QObject", "Delete Devices"),
             QObject::tr("Please select Devices to delete"));
        return;
    }
    if (!confirmDelete())
        return;
    deleteDevices(_clientTable->checkedDeviceGuids());
}

void PointSettingPage::slotDeleteOneDevice(QModelIndex index)
{
    if (!confirmDelete())
        return;
    // An invalid index becomes an empty list, and deleteDevices() answers that with its own
    // message.
    deleteDevices(index.isValid() ? QStringList{_clientTable->rowGuid(index.row())}
                                  : QStringList());
}

// Deletes device by device and goes on after a failure, so one refusal does not hold back the
// others; a single warning at the end covers all failures. Found devices that were hidden for
// being configured are then shown again.
void PointSettingPage::deleteDevices(const QStringList &guids)
{
    if (guids.isEmpty()) {
        warn(this, QT_TRANSLATE_NOOP("QObject", "Edit Info"),
             QObject::tr("Please select Devices to delete"));
        return;
    }
    WaitScope wait(QObject::tr("Deleting..."));
    auto *core = DATACore::UserManagerCore::instance();
    bool allDeleted = true;
    for (const QString &guid : guids) {
        // The number the page lists the device under, whatever the cache holds.
        const QString number =
            _clientTable->cellText(_clientTable->rowOfGuid(guid), DeviceTableView::NumberColumn);
        // The row and the entries go only when the device is gone.
        if (!core->DeleteDevice(guid)) {
            allDeleted = false;
            continue;
        }
        // Removes one entry only. If two configured devices share a number, the other entry stays,
        // and the find with that number remains hidden.
        localDeviceNumbers.removeOne(number);
        localGuids.removeOne(guid);
        _clientTable->removeDeviceRow(guid);
    }
    // With the filter off, configured devices were not hidden, so there is nothing to bring back.
    // With it on, a find returns when it has no row yet and its number is no longer configured.
    if (filterOn()) {
        for (auto found = foundDevices.constBegin(); found != foundDevices.constEnd(); ++found) {
            if (!shownOnlineNumbers.contains(found.key()) &&
                !localDeviceNumbers.contains(found.key()))
                showFoundDevice(found.key());
        }
        _onlineTable->updateSeqNum();
        _onlineTable->updateGeometry();
    }
    wait.close();
    if (!allDeleted)
        warn(this, QT_TRANSLATE_NOOP("QObject", "Delete Devices"),
             QObject::tr("Delete device fail!"));
}

// ---- online section ----

void PointSettingPage::slotOnlinebtnClicked(bool checked)
{
    // The button is checkable, so the state received is the one after the click: checked folds the
    // section to 35 pixels, unchecked opens it to 300. The search button and the filter box are
    // not in the list below and stay hidden.
    buttonwidget_2->setFixedHeight(checked ? SectionCollapsed : SectionOpen);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{_addToClientBtn, _filterComboBox, _onlineTable})
        widget->setVisible(!checked);
}

void PointSettingPage::slotOnlineCountChanged(int index)
{
    _Onlinebtn->setText(QObject::tr("    Online Device (%1)").arg(index));
}

// ---- network search ----

bool PointSettingPage::filterOn() const
{
    return _filterCheckBox->isChecked();
}

void PointSettingPage::showFoundDevice(const QString &number)
{
    // The number must be a key of foundDevices, since this operator would insert a blank entry for
    // an unknown one. Callers check that the number has no row yet; a second call would list it
    // twice.
    const FoundDevice &found = foundDevices[number];
    shownOnlineNumbers << number;
    _onlineTable->addFoundDevice(found.record, found.kind);
}

void PointSettingPage::runSearch()
{
    switch (_filterComboBox->currentIndex()) {
    case 0:
        searchVistrelDevices();
        searchOnvifDevices();
        break;
    case 1:
        searchOnvifDevices();
        break;
    case 2:
        searchVistrelDevices();
        break;
    default:
        break;
    }
}

// Runs once a second. The count rises before the text is set, so the number shown falls by one
// each time and reaches 0 in the same call that starts the search. The reset to 0 makes the next
// tick show SearchEverySeconds - 1.
void PointSettingPage::slotAutoSearchDevices()
{
    ++autoSearchTick;
    _autoSearchBtn->setText(
        QObject::tr("Auto Search (%1)").arg(SearchEverySeconds - autoSearchTick));
    if (autoSearchTick >= SearchEverySeconds) {
        autoSearchTick = 0;
        runSearch();
    }
}

void PointSettingPage::slotAutoSearchClicked()
{
    // Starting at -1 lets the next tick bring the count to 0, so the countdown shows the full
    // SearchEverySeconds after a manual search.
    autoSearchTick = -1;
    runSearch();
}

void PointSettingPage::slotDeviceTypeChanged(int)
{
    while (_onlineTable->rowCount() > 0)
        _onlineTable->removeOneRow(0);
    // Both collections must be emptied along with the rows. A number left in foundDevices would
    // count as known in mergeFinds(), which would then update it without giving it a row.
    foundDevices.clear();
    shownOnlineNumbers.clear();
    // The section's count follows even when the new search finds nothing.
    _onlineTable->updateSeqNum();
    runSearch();
}

// Takes over one search result. A new number is always recorded, even when the filter keeps it out
// of the table, so that deleteDevices() or a change of the filter can show it later without
// another search.
void PointSettingPage::mergeFinds(const ST_Device *records, int count, int kind)
{
    for (int i = 0; i < count; ++i) {
        const ST_Device &record = records[i];
        // The cloud search reports recorders of this type too; they are never listed.
        if (kind == OnlineTableView::VistrelSearch && record.nDevType == BvnrType)
            continue;
        const QString number = OnlineTableView::recordNumber(record);
        // The entry keeps the record and kind of its first find. When both searches report a
        // device, it belongs to the one that ran first, the Vistrel search under "All Devices",
        // and only that search can drop it again.
        if (foundDevices.contains(number)) {
            _onlineTable->updateFoundDevice(record, kind);
            continue;
        }
        foundDevices.insert(number, FoundDevice{record, kind});
        if (!(filterOn() && localDeviceNumbers.contains(number)))
            showFoundDevice(number);
    }
}

// Removes finds that their own search no longer reports. The kind is compared so that an ONVIF
// result, which lacks the Vistrel devices, does not clear them, and the other way round.
void PointSettingPage::dropUnreported(const QStringList &reported, int kind)
{
    // keys() returns a separate list, which makes it possible to remove entries from foundDevices
    // inside the loop.
    for (const QString &number : foundDevices.keys()) {
        if (foundDevices.value(number).kind != kind || reported.contains(number))
            continue;
        foundDevices.remove(number);
        shownOnlineNumbers.removeOne(number);
        _onlineTable->removeFoundDevice(number);
    }
}

void PointSettingPage::searchOnvifDevices()
{
    int count = 0;
    const ST_Device *records = Player_GetLanDevice(&count, OnlineTableView::OnvifSearch);
    // Null leaves the current list untouched. A non-null result with a count of 0 is an answer:
    // nothing was reported, and dropUnreported() removes every find of this kind.
    if (!records)
        return;
    // A negative count is treated as 0, so neither loop reads a record.
    count = qMax(count, 0);
    mergeFinds(records, count, OnlineTableView::OnvifSearch);
    QStringList reported;
    for (int i = 0; i < count; ++i)
        reported << OnlineTableView::recordNumber(records[i]);
    dropUnreported(reported, OnlineTableView::OnvifSearch);
    _onlineTable->updateSeqNum();
}

void PointSettingPage::searchVistrelDevices()
{
    int count = 0;
    const ST_Device *records = Player_GetLanDevice(&count, OnlineTableView::VistrelSearch);
    if (!records)
        return;
    count = qMax(count, 0);
    mergeFinds(records, count, OnlineTableView::VistrelSearch);
    QStringList reported;
    for (int i = 0; i < count; ++i) {
        // Leaves out the same type that mergeFinds() skips, so the reported numbers are those that
        // may be listed.
        if (records[i].nDevType != BvnrType)
            reported << OnlineTableView::recordNumber(records[i]);
    }
    dropUnreported(reported, OnlineTableView::VistrelSearch);
    _onlineTable->updateSeqNum();
}

// Brings the online table in line with the filter. When it is off, every find without a row gets
// one. When it is on, rows of configured devices and rows without a find are removed; bringing
// back the find of a deleted device is left to deleteDevices().
void PointSettingPage::applyOnlineFilter()
{
    if (!filterOn()) {
        for (auto found = foundDevices.constBegin(); found != foundDevices.constEnd(); ++found) {
            if (!shownOnlineNumbers.contains(found.key()))
                showFoundDevice(found.key());
        }
        return;
    }
    // The row advances only when it is kept, because a removal moves the following rows up. With
    // rows A, B, C and B configured, row 1 is removed, C becomes row 1 and is checked next.
    for (int row = 0; row < _onlineTable->rowCount();) {
        const QString number = _onlineTable->cellText(row, DeviceTableView::NumberColumn);
        if (localDeviceNumbers.contains(number) || !foundDevices.contains(number)) {
            _onlineTable->removeOneRow(row);
            shownOnlineNumbers.removeOne(number);
        } else {
            ++row;
        }
    }
    _onlineTable->updateSeqNum();
}

void PointSettingPage::slotFilterModeChanged(int)
{
    applyOnlineFilter();
}

// ---- state pass ----

void PointSettingPage::slotUpdateClientState()
{
    // One pass at a time: a slow player is not asked twice over.
    if (statePassRunning())
        return;
    auto *thread = new ClientRefreshThrd(this);
    stateThread = thread;
    // Qt must know the type by name to queue it as a signal argument between threads; without the
    // registration such a delivery is dropped.
    qRegisterMetaType<ST_Device>("ST_Device");
    connect(thread, &ClientRefreshThrd::sigGetFinish, this,
            &PointSettingPage::slotUpdateClientFromThrd);
    connect(thread, &ClientRefreshThrd::sigRunFinish, this, &PointSettingPage::slotIsRunFinshed);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The numbers are collected here, in the page's own thread and before the start, because
    // widgets may not be read from another thread.
    for (int row = 0; row < _clientTable->rowCount(); ++row)
        thread->addDeviceKey(_clientTable->cellText(row, DeviceTableView::NumberColumn));
    thread->start(QThread::InheritPriority);
}

void PointSettingPage::slotIsRunFinshed(int count)
{
    // Sets how many results slotUpdateClientFromThrd() will still accept. With a count of 3 it
    // handles three and ignores a fourth, and a result that arrives while the count is 0 is
    // dropped.
    pendingStateResults = count;
}

// Handles one device of a state pass. Every row with its number gets the new online state; if the
// device also answered with a usable address or port that differs from the row, the change is sent
// to the data center.
void PointSettingPage::slotUpdateClientFromThrd(ST_Device device)
{
    if (pendingStateResults <= 0)
        return;
    --pendingStateResults;
    const QString number = OnlineTableView::recordNumber(device);
    const QString address = OnlineTableView::recordAddress(device);
    // Only an answering device with a sound address and port may change the
    // configuration.
    const bool usable = device.nOnline != 0 && parseIPv4(address) && device.nDevPort >= 1 &&
                        device.nDevPort <= 65535;
    for (int row : _clientTable->rowsOfNumber(number)) {
        // An edit below waits in a nested loop, in which rows may come or go.
        if (_clientTable->cellText(row, DeviceTableView::NumberColumn) != number)
            continue;
        // Set before the usable check, so a device that is offline or reports a bad address still
        // has its state shown.
        _clientTable->setOnline(row, device.nOnline != 0);
        if (!usable)
            continue;
        const int configuredPort = _clientTable->cellText(row, DeviceTableView::PortColumn).toInt();
        // An ONVIF device keeps the port it was configured with.
        const int port = number.startsWith(QLatin1Char('N')) ? configuredPort : device.nDevPort;
        if ((_clientTable->cellText(row, DeviceTableView::AddressColumn) == address &&
             port == configuredPort) ||
            !pointConfigWritesPermitted())
            continue;
        // What the data center refused (or has not answered yet) is not sent
        // again until the device is found at another address or port.
        const SentEdit edit{address, port};
        if (unacceptedEdits.value(number) == edit)
            continue;
        // Noted before the call, because EditDevice() waits in a nested loop: a result for the
        // same device handled meanwhile finds the entry and does not send the edit twice.
        unacceptedEdits.insert(number, edit);
        // The cells change through signalEditDevice once the data center took
        // the change, so a refused edit leaves the configured values on show.
        const bool taken = DATACore::UserManagerCore::instance()->EditDevice(
            _clientTable->rowGuid(row), number,
            _clientTable->cellText(row, DeviceTableView::NameColumn),
            _clientTable->cellText(row, DeviceTableView::UserColumn),
            _clientTable->item(row, DeviceTableView::PasswordColumn)
                ->data(DeviceTableView::HiddenRole)
                .toString(),
            address, port);
        // A later pass may have sent other values meanwhile: those stay noted.
        if (taken && unacceptedEdits.value(number) == edit)
            unacceptedEdits.remove(number);
    }
}

} // namespace MODULEHost
