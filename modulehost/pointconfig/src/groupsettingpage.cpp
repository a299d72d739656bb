/*
 * Shows the groups in a tree on the left and the channels of the current group in a table on the
 * right. The slots send adds, edits and deletes towards UserManagerCore, directly or through
 * dialogs, and the core's signals come back to slots that patch the views. Those handlers compare
 * the signalled group guid with the current tree node before touching the table, because the table
 * holds one group at a time. Two actions update the tree without waiting for a signal: deleting a
 * group takes its node out, and editing a group reloads the whole tree.
 */
#include <modulehost/groupsettingpage.h>

#include <modulehost/addgroupdlg.h>
#include <modulehost/channeltableview.h>
#include <modulehost/devicegrouptree.h>
#include <modulehost/editareachanneldlg.h>
#include <modulehost/editgroupdlg.h>
#include <modulehost/importdlg.h>
#include <modulehost/pointinput.h>
#include <modulehost/treenodeitem.h>

#include "waitscope_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/waitdialog.h>

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace MODULEHost {

namespace {

using PARSERCFG::PelkomessageBox;

constexpr short OneButton = PelkomessageBox::Ok;
constexpr short ConfirmButtons = PelkomessageBox::Ok | PelkomessageBox::Cancel;
// A lower limit rather than the final width: buildForm widens the left column when the button
// texts need more room.
constexpr int TreeWidth = 260;
constexpr int ListMinHeight = 398;
constexpr int TitleHeight = 35;
constexpr int ButtonRowHeight = 40;

// Relative to the working directory of the process, not to the executable. The trailing slash
// matters, as pageButton appends the bare icon file name to it.
const char *const ImageDir = "./config/qss/style_1/images/";

// The property argument names a dynamic property set to true, such as "longButton", which a Qt
// style sheet can select on. The names are run-time strings, so a misspelt one still compiles and
// the button just misses its styling.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &text,
                        const char *property, const char *icon)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty(property, true);
    button->setIcon(QIcon(QLatin1String(ImageDir) + QLatin1String(icon)));
    return button;
}

QWidget *titleWidget(QWidget *parent, const char *name)
{
    auto *title = new QWidget(parent);
    title->setObjectName(QLatin1String(name));
    title->setProperty("tabChileTitleWidget", true);
    return title;
}

QLabel *titleLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("tabChileTitleLabel", true);
    return label;
}

} // namespace

// The order matters. buildForm must run first because the connects dereference the widgets it
// creates, and the tree signal is connected before loadGroups, so a current item set during the
// load already fills the table.
GroupSettingPage::GroupSettingPage(QWidget *parent) : QWidget(parent)
{
    buildForm();

    connect(_addGroup, &QPushButton::clicked, this, &GroupSettingPage::slotAddOneGroup);
    connect(_deleteGroup, &QPushButton::clicked, this, &GroupSettingPage::slotDeleteOneGroup);
    connect(_editGroup, &QPushButton::clicked, this, &GroupSettingPage::slotEditOneGroup);
    connect(_importDevice, &QPushButton::clicked, this, &GroupSettingPage::slotImportDeviceClicked);
    connect(_editDevice, &QPushButton::clicked, this,
            &GroupSettingPage::slotEditAreaChannelClicked);
    connect(_deleteDevice, &QPushButton::clicked, this,
            &GroupSettingPage::slotDeleteSelectedChannels);
    connect(_treeUnionWid->treeWidget(), &QTreeWidget::currentItemChanged, this,
            &GroupSettingPage::slotCurrentItemChanged);
    connect(_groupDeviceTable, &QTableWidget::doubleClicked, this,
            &GroupSettingPage::slotEditAreaChannelClicked);
    // The core is shared with other windows, so these slots also run for changes made elsewhere,
    // such as in the import dialog. With the page as receiver, Qt drops the connections when the
    // page is destroyed.
    auto *core = DATACore::UserManagerCore::instance();
    connect(core, &DATACore::UserManagerCore::signalAddRegion, this,
            &GroupSettingPage::slotAddAreas);
    connect(core, &DATACore::UserManagerCore::signalDeleteRegionChannl, this,
            &GroupSettingPage::slotUpdateTheChannelTableView);
    connect(core, &DATACore::UserManagerCore::signalAddRegionChannel, this,
            &GroupSettingPage::slotAddChannelsToArea);
    connect(core, &DATACore::UserManagerCore::signalEditRegionChannel, this,
            &GroupSettingPage::slotEditAreaChannelName);

    loadGroups();

    editCancelled = false;
    connect(_groupDeviceTable, &PelkoCommonTableView::signalEditRow, this,
            &GroupSettingPage::slotEditAreaChannelClicked);
    connect(_groupDeviceTable, &PelkoCommonTableView::signalDeleteRow, this,
            &GroupSettingPage::slotDeleteCurrentChannels);
}

// Nothing is deleted by hand: the widgets made in buildForm have the page or one of its children
// as parent, and Qt deletes children with their parent.
GroupSettingPage::~GroupSettingPage() = default;

// Builds two columns in one grid, the group side in column 0 and the channel side in column 1. It
// connects no signals and loads no data, so the constructor can do both once every widget pointer
// is set.
void GroupSettingPage::buildForm()
{
    setObjectName(QStringLiteral("MODULEHost__GroupSettingPage"));
    setWindowTitle(tr("Form"));
    resize(750, 494);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setContentsMargins(15, 0, 15, 0);

    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    left->setSpacing(0);
    _groupTreeTitleWid = titleWidget(this, "_groupTreeTitleWid");
    _groupTreeTitleWid->setFixedSize(TreeWidth, TitleHeight);
    _groupTreeTitleLabel = titleLabel(_groupTreeTitleWid, "_groupTreeTitleLabel", tr("Group List"));
    _groupTreeTitleLabel->setGeometry(20, 0, 200, TitleHeight);
    left->addWidget(_groupTreeTitleWid);

    _btnWid = new QWidget(this);
    _btnWid->setObjectName(QStringLiteral("_btnWid"));
    _btnWid->setFixedSize(TreeWidth, ButtonRowHeight);
    _btnWid->setProperty("buttonWidget", true);
    auto *groupButtons = new QHBoxLayout(_btnWid);
    groupButtons->setObjectName(QStringLiteral("horizontalLayout"));
    groupButtons->setSpacing(10);
    groupButtons->setContentsMargins(6, 0, 0, 0);
    _addGroup =
        pageButton(_btnWid, "_addGroup", tr("Add Group"), "longButton", "groupconfig_add.png");
    _deleteGroup = pageButton(_btnWid, "_deleteGroup", tr("Delete Group"), "longButton",
                              "groupconfig_del.png");
    _editGroup = pageButton(_btnWid, "_editGroup", tr("Edit Group"), "longButton",
                            "pointconfig_buttonicon_edit.png");
    // The list is 260 wide, or as wide as its three buttons need to show
    // their texts whole (longer in some languages than 260 pixels allow).
    int listWidth = groupButtons->contentsMargins().left() +
                    groupButtons->contentsMargins().right() + 2 * groupButtons->spacing();
    // Adds up what the row needs. Margins of 6 and 0 plus two gaps of 10 give 26, and three
    // buttons at the 78 minimum add 234, which is exactly 260. If each text needs 100 instead, the
    // sum is 326 and the column grows to that.
    for (QPushButton *button : {_addGroup, _deleteGroup, _editGroup}) {
        button->setMinimumSize(78, 23);
        button->setFixedHeight(23);
        groupButtons->addWidget(button);
        listWidth += qMax(button->minimumWidth(), button->sizeHint().width());
    }
    // The title bar, the button bar and the tree all get this same width, so their edges stay
    // aligned when the column grows. The title's earlier fixed width of 260 is replaced here.
    listWidth = qMax(TreeWidth, listWidth);
    _groupTreeTitleWid->setFixedWidth(listWidth);
    _btnWid->setFixedWidth(listWidth);
    left->addWidget(_btnWid);

    _treeUnionWid = new DeviceGroupTree(this);
    _treeUnionWid->setObjectName(QStringLiteral("_treeUnionWid"));
    _treeUnionWid->setFixedWidth(listWidth);
    _treeUnionWid->setMinimumHeight(ListMinHeight);
    left->addWidget(_treeUnionWid);
    grid->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    right->setSpacing(0);
    _groupDeviceTitleWid = titleWidget(this, "_groupDeviceTitleWid");
    _groupDeviceTitleWid->setFixedHeight(TitleHeight);
    auto *titleRow = new QHBoxLayout(_groupDeviceTitleWid);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    titleRow->setContentsMargins(20, 0, 0, 0);
    _groupTitleLabel = titleLabel(_groupDeviceTitleWid, "_groupTitleLabel", tr("Group Channels"));
    _groupTitleLabel->setFixedHeight(TitleHeight);
    _groupTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(_groupTitleLabel);
    titleRow->addStretch();
    right->addWidget(_groupDeviceTitleWid);

    buttonwidget = new QWidget(this);
    buttonwidget->setObjectName(QStringLiteral("buttonwidget"));
    buttonwidget->setFixedHeight(ButtonRowHeight);
    buttonwidget->setProperty("buttonWidget", true);
    auto *channelButtons = new QGridLayout(buttonwidget);
    channelButtons->setObjectName(QStringLiteral("gridLayout"));
    channelButtons->setHorizontalSpacing(6);
    channelButtons->setContentsMargins(25, 0, 0, 0);
    _importDevice = pageButton(buttonwidget, "_importDevice", tr("Add"), "shortButton",
                               "pointconfig_buttonicon_add.png");
    _editDevice = pageButton(buttonwidget, "_editDevice", tr("Edit"), "shortButton",
                             "pointconfig_buttonicon_edit.png");
    _deleteDevice = pageButton(buttonwidget, "_deleteDevice", tr("Delete"), "shortButton",
                               "pointconfig_buttonicon_delete.png");
    int column = 0;
    for (QPushButton *button : {_importDevice, _editDevice, _deleteDevice}) {
        button->setFixedSize(84, 26);
        channelButtons->addWidget(button, 0, column++);
    }
    // After the loop column is 3, the first one without a button. Giving it the stretch keeps the
    // three buttons packed to the left.
    channelButtons->setColumnStretch(column, 1);
    right->addWidget(buttonwidget);

    _groupDeviceTable = new ChannelTableView(this);
    _groupDeviceTable->setObjectName(QStringLiteral("_groupDeviceTable"));
    _groupDeviceTable->setMinimumHeight(ListMinHeight);
    _groupDeviceTable->setFrameShape(QFrame::StyledPanel);
    _groupDeviceTable->setFrameShadow(QFrame::Sunken);
    _groupDeviceTable->setLineWidth(15);
    _groupDeviceTable->setProperty("PelkoTableWidget", true);
    right->addWidget(_groupDeviceTable);

    _bottomWdt = new QWidget(this);
    _bottomWdt->setObjectName(QStringLiteral("_bottomWdt"));
    _bottomWdt->setFixedHeight(1);
    _bottomWdt->setProperty("bottomwidget", true);
    right->addWidget(_bottomWdt);
    grid->addLayout(right, 0, 1);
}

// Adds groups without clearing the tree itself, so a caller that reloads must empty the tree
// first, as slotEditOneGroup does.
void GroupSettingPage::loadGroups()
{
    _treeUnionWid->addGroups(DATACore::UserManagerCore::instance()->getOneRegionByCache(QString()));
}

// Returns an empty string when no node is current. The node type is not checked, so code that
// needs a group has to test currentItemType first.
QString GroupSettingPage::currentNodeGuid() const
{
    const QTreeWidgetItem *current = _treeUnionWid->currentItem();
    return current ? current->data(0, NodeGuidRole).toString() : QString();
}

// The test for a current item is not redundant: without one currentNodeGuid gives an empty string,
// which would match an empty areaGuid and let a handler act with no group selected.
bool GroupSettingPage::currentNodeIs(const QString &areaGuid) const
{
    return _treeUnionWid->currentItem() && currentNodeGuid() == areaGuid;
}

// Translates here, so callers pass plain literals wrapped in QT_TRANSLATE_NOOP. That marker lets
// the translation tools find them, and its context must stay "MODULEHost::GroupSettingPage" for tr
// to look them up. Returns the button that was pressed.
int GroupSettingPage::ask(const char *title, const char *text, short buttons)
{
    return PelkomessageBox::warning(this, tr(title), tr(text), buttons);
}

// The table is emptied before the null check, so losing the current item, for instance when the
// tree is cleared, leaves no rows of the former group behind.
void GroupSettingPage::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    _groupDeviceTable->clearRows();
    if (!current)
        return;
    // Lives until the slot returns, so it spans both the look-up and the filling of the table.
    WaitScope wait(tr("load..."));
    const QString guid = current->data(0, NodeGuidRole).toString();
    const QList<DeviceChancelInfo> channels =
        DATACore::UserManagerCore::instance()->getChannelInfoByAreaGuid(guid);
    // Kept for slotImportDeviceClicked, which hands it to the import dialog as the group to import
    // into.
    currentGroupGuid = guid;
    // The group's own records already hold each placement: no second look-up.
    for (const DeviceChancelInfo &channel : channels)
        _groupDeviceTable->appendChannel(channel);
}

// The dialog's result is not read. A new group enters the tree through signalAddRegion and
// slotAddAreas, so adding a node here as well would show it twice.
void GroupSettingPage::slotAddOneGroup()
{
    auto dialog = std::make_unique<AddGroupDlg>();
    dialog->setWindowTitle(tr("Add group"));
    dialog->exec();
}

void GroupSettingPage::slotAddAreas(RegionInfo regionInfo)
{
    _treeUnionWid->addGroup(regionInfo);
}

// loadTrees has to come before selectGroup, which searches the group nodes that loadTrees creates.
// The preselection goes by the node's text, and with no current node it is skipped.
void GroupSettingPage::slotImportDeviceClicked()
{
    auto dialog = std::make_unique<ImportDlg>();
    dialog->loadTrees();
    dialog->setImportGroupGuid(currentGroupGuid);
    if (const QTreeWidgetItem *current = _treeUnionWid->currentItem())
        dialog->selectGroup(current->text(0));
    dialog->setWindowTitle(tr("Import"));
    // New placements reach the table through signalAddRegionChannel.
    dialog->exec();
}

// Runs its checks from cheap to costly: node type, the user's consent, write permission, then the
// guid. Nothing has changed up to the DeleteOneRegion call, so each early return leaves the group
// and the tree as they were.
void GroupSettingPage::slotDeleteOneGroup()
{
    if (_treeUnionWid->currentItemType() != AreaNodeType) {
        ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Error"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Please select one group to delete!"),
            OneButton);
        return;
    }
    if (ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Delete Group"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage",
                              "The operation will delete all the channels in the group,continue?"),
            ConfirmButtons) != PelkomessageBox::Ok)
        return;
    if (!pointConfigWriteAllowed(this))
        return;
    // An empty guid ends the slot silently, so the core is never asked to delete a group without
    // an identity.
    const QString guid = currentNodeGuid();
    if (guid.isEmpty())
        return;
    // The node goes only when the server removed the group.
    if (!DATACore::UserManagerCore::instance()->DeleteOneRegion(guid)) {
        PelkomessageBox::error(this, tr("Error"), tr("Delete group fail!"), OneButton);
        return;
    }
    _treeUnionWid->takeCurrentGroup();
}

// Opens the edit dialog for the current group and, unless it was cancelled, rebuilds the tree and
// selects a node by the group's name as the core now reports it.
void GroupSettingPage::slotEditOneGroup()
{
    if (_treeUnionWid->currentItemType() != AreaNodeType) {
        ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Error"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage",
                              "Please select one group be modified!"),
            OneButton);
        return;
    }
    // The type check above let only a group node through. Groups are top-level nodes, so the row
    // of the current index is also the index topLevelItem expects, and the cast relies on group
    // nodes being TreeNodeItem objects.
    QTreeWidget *tree = _treeUnionWid->treeWidget();
    const auto *node =
        static_cast<const TreeNodeItem *>(tree->topLevelItem(tree->currentIndex().row()));
    // Copied out because tree->clear() below deletes the node, after which the node pointer must
    // not be used. The guid is still needed then to fetch the new record.
    const QString guid = node->guid();
    {
        // The inner block destroys the dialog before the tree is rebuilt. The cancel signal
        // arrives while exec is running, so editCancelled is already settled when exec returns.
        auto dialog = std::make_unique<EditGroupDlg>(nullptr, guid);
        connect(dialog.get(), &EditGroupDlg::sigCancelClicked, this,
                &GroupSettingPage::slotEditGroupCancel);
        dialog->setWindowTitle(tr("Edit group"));
        dialog->setGroupName(node->name());
        dialog->exec();
    }
    // The flag alone decides; the return value of exec is not looked at.
    if (!editCancelled) {
        tree->clear();
        loadGroups();
        const QList<RegionInfo> records = DATACore::UserManagerCore::instance()->GetOneRegion(guid);
        const QString name = records.isEmpty() ? QString() : records.last().name;
        // Walks from the bottom to the last group whose text is not greater than the name,
        // ignoring case. With "Alpha", "Gate", "Yard" and the name "gate", "Yard" is greater and
        // is skipped, then "Gate" compares equal and is selected. Setting the current item also
        // refills the table through slotCurrentItemChanged. If no text qualifies, nothing is
        // selected here.
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *candidate = tree->topLevelItem(i);
            if (QString::compare(candidate->text(0), name, Qt::CaseInsensitive) <= 0) {
                tree->setCurrentItem(candidate);
                break;
            }
        }
    }
    // slotEditGroupCancel only ever sets the flag, so it must be cleared here or the next
    // successful edit would skip its reload.
    editCancelled = false;
}

void GroupSettingPage::slotEditGroupCancel()
{
    editCancelled = true;
}

// Reached from the Edit button, a double click and the table's signalEditRow. It works on the
// current row, not on the checked rows that slotDeleteSelectedChannels uses.
void GroupSettingPage::slotEditAreaChannelClicked()
{
    const int row = _groupDeviceTable->currentRow();
    if (row < 0) {
        ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Error"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Please Select One Channel!"),
            OneButton);
        return;
    }
    if (!_treeUnionWid->currentItem())
        return;
    // A table cell that was never filled has no item, so the pointer may be null and the dialog
    // then starts with an empty name.
    const QTableWidgetItem *cell =
        _groupDeviceTable->item(row, ChannelTableView::ChannelNameColumn);
    auto dialog = std::make_unique<EditAreaChannelDlg>();
    dialog->setChannelInfo(currentNodeGuid(), _groupDeviceTable->rowChannelGuid(row),
                           cell ? cell->text() : QString());
    // No row is changed here: a new name comes back through signalEditRegionChannel to
    // slotEditAreaChannelName.
    dialog->exec();
}

// The core call stands left of the &&, so a failure does not stop the rest. If the second of three
// channels fails, the flag goes true, false, false, yet the third is still deleted and the caller
// gets false. An empty list gives true.
bool GroupSettingPage::deletePlacements(const QString &areaGuid, const QStringList &channelGuids)
{
    WaitScope wait(tr("Deleting..."));
    auto *core = DATACore::UserManagerCore::instance();
    bool allDeleted = true;
    // Each success removes its row through signalDeleteRegionChannl.
    for (const QString &channel : channelGuids)
        allDeleted = core->DeleteRegionChannel(areaGuid, channel) && allDeleted;
    return allDeleted;
}

// Takes the guids of the checked rows up front. Rows disappear while deletePlacements runs, so
// looping over row numbers instead would skip rows as the later ones move up.
void GroupSettingPage::slotDeleteSelectedChannels()
{
    const QStringList guids = _groupDeviceTable->checkedChannelGuids();
    if (guids.isEmpty()) {
        ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Error"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Please select Channels to delete"),
            OneButton);
        return;
    }
    if (!_treeUnionWid->currentItem())
        return;
    // Read before the question is shown, so the delete applies to the group that was current when
    // the user was asked.
    const QString areaGuid = currentNodeGuid();
    if (ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Delete Channel"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage",
                              "The operation will delete you have selected channels,continue?"),
            ConfirmButtons) != PelkomessageBox::Ok)
        return;
    if (!pointConfigWriteAllowed(this))
        return;
    // Rows whose delete failed stay, still checked.
    if (!deletePlacements(areaGuid, guids))
        PelkomessageBox::error(this, tr("Error"), tr("Delete channel fail!"), OneButton);
}

// Answers the table's signalDeleteRow and removes one channel, that of the current row, whatever
// rows are checked.
void GroupSettingPage::slotDeleteCurrentChannels()
{
    if (!_treeUnionWid->currentItem())
        return;
    if (ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Delete Channel"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage",
                              "The operation will delete you have selected channels,continue?"),
            ConfirmButtons) != PelkomessageBox::Ok)
        return;
    const QString channel = _groupDeviceTable->rowChannelGuid(_groupDeviceTable->currentRow());
    // Without a channel guid the user gets the same message as for an empty selection, and
    // deletePlacements is not called.
    if (channel.isEmpty()) {
        ask(QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Error"),
            QT_TRANSLATE_NOOP("MODULEHost::GroupSettingPage", "Please select Channels to delete"),
            OneButton);
        return;
    }
    if (!pointConfigWriteAllowed(this))
        return;
    if (!deletePlacements(currentNodeGuid(), {channel}))
        PelkomessageBox::error(this, tr("Error"), tr("Delete channel fail!"), OneButton);
}

// Adds a row just when the placement belongs to the group on show. Others can be ignored, since
// slotCurrentItemChanged asks the core for the channels again when their group is selected.
void GroupSettingPage::slotAddChannelsToArea(RegionChannelInfo regionChannel)
{
    // currentNodeIs would also reject this case; the separate test gives it its own log text.
    if (!_treeUnionWid->currentItem()) {
        qDebug() << "placement in a group while no group is selected";
        return;
    }
    if (!currentNodeIs(regionChannel.regionGuid)) {
        qDebug() << "placement in a group that is not shown";
        return;
    }
    // Passes on the title the wait dialog already has, so a wait under way, such as the
    // "Importing..." of ImportDlg, keeps its text while rows are added.
    WaitScope wait(UI_PARTS::WaitDialog::instance()->title());
    _groupDeviceTable->appendChannel(regionChannel.channel);
    qDebug() << "channel" << regionChannel.channel.channelName << "added to group"
             << _treeUnionWid->currentItem()->text(0);
}

// Also the path by which deletePlacements gets its rows removed, one signal per deleted channel. A
// deletion in a group that is not current leaves the table alone.
void GroupSettingPage::slotUpdateTheChannelTableView(QString areaGuid, QString channelGuid)
{
    if (currentNodeIs(areaGuid))
        _groupDeviceTable->removeChannelRow(channelGuid);
}

// A channel can be placed in several groups under different names, so a rename is applied just
// when it concerns the current group.
void GroupSettingPage::slotEditAreaChannelName(RegionChannelInfo regionChannel)
{
    if (currentNodeIs(regionChannel.regionGuid))
        _groupDeviceTable->setChannelName(regionChannel.channel);
}

// The guid is decoded as UTF-8 for the comparison, while the raw pointers go on to the table, so
// both strings must stay valid until the call returns.
void GroupSettingPage::slotAddOneChannel(const char *areaGuid, const char *channelGuid)
{
    if (!currentNodeIs(QString::fromUtf8(areaGuid)))
        return;
    WaitScope wait(tr("add..."));
    _groupDeviceTable->appendChannelRow(areaGuid, channelGuid);
}

} // namespace MODULEHost
