/*
 * Runs a two-level check-box tree of areas and channels beneath a search row and a row of
 * controls. A show reloads the tree from the data center and copies onto the channel nodes the
 * device data a submission needs. A check-box change goes through slotItemChanged, which brings
 * area and channels into line, and a click then lets the split box follow the count. The selection
 * is held in the tree's check states, so checkedRecords reads it back from the widget.
 * setStorageMode belongs before the show, because loadTree consults the mode while it picks the
 * channels.
 */
#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "ispinbox.h"
#include "serversetuptreeitem.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/tablewidget.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <iterator>
#include <utility>

namespace PELKO_MODULE_NAMESPACE {

namespace {

const char GreyText[] = "color:rgb(100,100,100);";

// The splits of a monitor, smallest first; the split box lists them in this
// order.
constexpr int Splits[] = {1, 4, 9, 16, 25};

// The downcast is unchecked. It holds because loadTree fills the tree with ServerSetupTreeItem
// nodes alone, so a plain QTreeWidgetItem must not be added.
ServerSetupTreeItem *node(QTreeWidgetItem *item)
{
    return static_cast<ServerSetupTreeItem *>(item);
}

// The layout that receives the spacer through addItem owns it. Several of them in one row share
// the spare width between them.
QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

MatrixGroupTree::MatrixGroupTree(QWidget *parent) : QWidget(parent)
{
    logProgressMarker();
    // The filters and connections below use the widgets created here, so this has to run before
    // them.
    setupUi();
    // eventFilter watches the button for loss of focus and the edit for released keys.
    m_searchButton->installEventFilter(this);
    m_searchEdit->installEventFilter(this);
    m_spliteCBox->setItemDelegate(new COMMONUSELIB::NoFocusStyledItemDelegate(m_spliteCBox));
    // Made through the helper so that slotItemChanged can cut and restore this very connection. A
    // second connect would run the slot twice per change.
    setItemChangedConnected(true);
    connect(m_searchEdit, &CustomSearchEdit::sigLostFocus, this,
            &MatrixGroupTree::slotEditLostFocus);
    connect(m_nElapseSpin, &ISpinBox::sigFocusOut, this, &MatrixGroupTree::slotValueChange);
    connect(m_treeWidget, &QTreeWidget::itemClicked, this, &MatrixGroupTree::slotItemClicked);
    connect(m_searchButton, &QPushButton::clicked, this, &MatrixGroupTree::slotSearch);
    connect(m_searchEdit, &QLineEdit::textChanged, this,
            &MatrixGroupTree::slotSearchLineEdtTextChanged);
    // A rule of the global style sheet keys on it.
    m_searchEdit->setProperty("searchLinEdit", true);
}

MatrixGroupTree::~MatrixGroupTree() = default;

void MatrixGroupTree::setupUi()
{
    // A name already given by the owner is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral(QT_STRINGIFY(PELKO_MODULE_NAMESPACE) "__MatrixGroupTree"));
    resize(400, 300);
    const Texts text = texts();
    setWindowTitle(text.form);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    auto *grid = new QGridLayout(m_widget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);

    // The two rows are created without a parent; the grid adopts them in addLayout further down.
    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    searchRow->setSpacing(0);
    m_searchEdit = new CustomSearchEdit(m_widget);
    m_searchEdit->setObjectName(QStringLiteral("_searchEdit"));
    // Equal minimum and maximum heights pin the edit to 25 pixels, while its width is left to the
    // layout.
    m_searchEdit->setMinimumSize(0, 25);
    m_searchEdit->setMaximumSize(16777215, 25);
    m_searchEdit->setPlaceholderText(text.searchHint);
    m_searchButton = new QPushButton(m_widget);
    m_searchButton->setObjectName(QStringLiteral("_searchButton"));
    m_searchButton->setFixedSize(25, 25);
    m_searchButton->setText(QString());
    searchRow->addWidget(m_searchEdit);
    searchRow->addWidget(m_searchButton);

    auto *controlRow = new QHBoxLayout;
    controlRow->setObjectName(QStringLiteral("horizontalLayout"));
    controlRow->setSpacing(0);
    // setContentsMargins replaces all four sides at once, so the current top and bottom are read
    // first and handed back; only left and right become 25.
    const QMargins styleMargins = controlRow->contentsMargins();
    controlRow->setContentsMargins(25, styleMargins.top(), 25, styleMargins.bottom());
    m_startCBox = new QCheckBox(text.startTurn, m_widget);
    m_startCBox->setObjectName(QStringLiteral("_startCBox"));
    m_startCBox->setChecked(true);
    m_spliteLabel = new QLabel(text.splite, m_widget);
    m_spliteLabel->setObjectName(QStringLiteral("label_2"));
    m_spliteLabel->setMinimumHeight(25);
    m_spliteCBox = new QComboBox(m_widget);
    m_spliteCBox->setObjectName(QStringLiteral("_spliteCBox"));
    m_spliteCBox->setFixedSize(40, 20);
    // Position i in the box is Splits[i]. splitNumSmartChange selects by that index, and the
    // matrix submission turns the text back into a number, so the items must stay plain numbers in
    // this order.
    for (int split : Splits)
        m_spliteCBox->addItem(QString::number(split));
    m_spliteCBox->setCurrentIndex(0);
    m_intervalLabel = new QLabel(text.intervalTime, m_widget);
    m_intervalLabel->setObjectName(QStringLiteral("label"));
    m_intervalLabel->setFixedHeight(25);
    m_nElapseSpin = new ISpinBox(m_widget);
    m_nElapseSpin->setObjectName(QStringLiteral("_nElapseSpin"));
    m_nElapseSpin->setFixedSize(60, 25);
    m_nElapseSpin->setFocusPolicy(Qt::ClickFocus);
    // The minimum lies below MinInterval, so a value such as 5 can be entered. slotValueChange
    // then reports it and raises it to 10.
    m_nElapseSpin->setMinimum(0);
    // 100, not the spin box's default 99: the interval check and its message
    // allow up to 100 seconds.
    m_nElapseSpin->setMaximum(MaxInterval);
    m_nElapseSpin->setValue(30);
    m_nElapseSpin->setSuffix(text.seconds);
    controlRow->addWidget(m_startCBox);
    controlRow->addItem(expandingSpacer());
    controlRow->addWidget(m_spliteLabel);
    controlRow->addWidget(m_spliteCBox);
    controlRow->addItem(expandingSpacer());
    controlRow->addWidget(m_intervalLabel);
    controlRow->addWidget(m_nElapseSpin);
    controlRow->addItem(expandingSpacer());

    grid->addLayout(searchRow, 0, 0);
    grid->addLayout(controlRow, 1, 0);

    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("_treeWidget"));
    m_treeWidget->setColumnCount(1);
    m_treeWidget->headerItem()->setText(0, QStringLiteral("1"));
    m_treeWidget->setHeaderHidden(true);

    outer->addWidget(m_widget, 0, 0);
    outer->addWidget(m_treeWidget, 1, 0);

    // Connects slots by the pattern on_<object name>_<signal>: the child "_startCBox" finds
    // on__startCBox_toggled. The children must exist and be named by now, and renaming one
    // silently loses its slot. Running last also means that setChecked(true) above does not call
    // the toggled slot while the interval box is still null.
    QMetaObject::connectSlotsByName(this);
}

void MatrixGroupTree::setMonitorIndex(int index)
{
    m_monitorIndex = index;
}

int MatrixGroupTree::monitorIndex() const
{
    return m_monitorIndex;
}

void MatrixGroupTree::setConnectionCheck(std::function<int()> connection)
{
    m_connection = std::move(connection);
}

void MatrixGroupTree::setStorageMode()
{
    m_storageMode = true;
    // The controls are hidden, not deleted, so code that sets the split or the interval still
    // works in storage mode. The casts give the list one common element type.
    for (QWidget *control :
         {static_cast<QWidget *>(m_spliteCBox), static_cast<QWidget *>(m_nElapseSpin),
          static_cast<QWidget *>(m_startCBox), static_cast<QWidget *>(m_intervalLabel),
          static_cast<QWidget *>(m_spliteLabel)})
        control->hide();
}

bool MatrixGroupTree::storageMode() const
{
    return m_storageMode;
}

void MatrixGroupTree::appendGroupRes(_ST_ChnInfo record)
{
    m_groupRes.append(record);
}

void MatrixGroupTree::clearGroupRes()
{
    m_groupRes.clear();
}

QList<_ST_ChnInfo> MatrixGroupTree::groupRes() const
{
    return m_groupRes;
}

void MatrixGroupTree::loadTree()
{
    // Deletes the old nodes with their check states. Pointers to nodes must not be kept across a
    // load, and each show starts with nothing selected.
    m_treeWidget->clear();
    const auto *core = DATACore::UserManagerCore::instance();
    // One look-up table of the devices per load: the data center finds a
    // device by a walk over all of them, once per channel otherwise.
    QHash<QString, UDeviceInfo> devices;
    const QList<UDeviceInfo> allDevices = core->GetDevice(QString());
    devices.reserve(allDevices.size());
    for (const UDeviceInfo &device : allDevices) {
        // With a repeated guid the first device wins; a plain insert would let the last one
        // replace it.
        if (!devices.contains(device.guid))
            devices.insert(device.guid, device);
    }
    // The nodes are built detached and added at once: every node starts
    // unchecked, which is also what the check-box rules make of a tree whose
    // channels are all unchecked, and the view lays out once.
    QList<QTreeWidgetItem *> areas;
    for (const RegionInfo &region : core->listedAreas(areaList())) {
        // The typed null picks the constructor that takes a parent item. The area stays outside
        // the tree, so setting its check state here does not reach slotItemChanged.
        auto *area =
            new ServerSetupTreeItem(static_cast<QTreeWidgetItem *>(nullptr), {region.name});
        area->setNodeType(AreaNode);
        area->setCheckState(0, Qt::Unchecked);
        for (const DeviceChancelInfo &channel : core->getChannelInfoByAreaGuid(region.guid)) {
            // A storage server records each device's first channel.
            if (m_storageMode && channel.channelNum != 1)
                continue;
            // The area is the parent and owns the channel node. The node keeps its own copy of the
            // device data, so building a record later needs no search for the device's address or
            // login.
            auto *item = new ServerSetupTreeItem(area, {channel.channelName});
            item->setNodeType(ChannelNode);
            item->setChannelGuid(channel.channelGuid);
            item->setChannelNumber(channel.channelNum);
            item->setChannelName(channel.channelName);
            // An unknown device gives empty texts and port 0.
            const UDeviceInfo device = devices.value(channel.deviceGuid);
            item->setDeviceIp(device.ip);
            item->setDeviceUser(device.user);
            item->setDevicePassword(device.password);
            item->setDevicePort(device.port);
            item->setDeviceNumber(device.devNo);
            item->setDeviceName(device.name);
            item->setCheckState(0, Qt::Unchecked);
        }
        // An area is listed even when it has no channels or the storage filter skipped them all.
        areas.append(area);
    }
    // The tree takes ownership of the areas, and through them of their channels.
    m_treeWidget->addTopLevelItems(areas);
}

void MatrixGroupTree::showAllItems()
{
    // The iterator has no filter flags, so it also reaches hidden nodes, which are the ones to
    // bring back.
    for (QTreeWidgetItemIterator it(m_treeWidget); *it; ++it)
        setShown(*it, true);
}

// Calls come in pairs: a path that switches the connection off has to switch it on again before it
// returns, or the check boxes stop following each other. The disconnect names signal, receiver and
// slot, so other listeners of itemChanged are untouched.
void MatrixGroupTree::setItemChangedConnected(bool connected)
{
    if (connected)
        connect(m_treeWidget, &QTreeWidget::itemChanged, this, &MatrixGroupTree::slotItemChanged);
    else
        disconnect(m_treeWidget, &QTreeWidget::itemChanged, this,
                   &MatrixGroupTree::slotItemChanged);
}

void MatrixGroupTree::slotItemChanged(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    const int type = node(item)->nodeType();
    if (type == AreaNode) {
        // Setting a channel below emits itemChanged again. With the slot still connected, the
        // first channel checked in an area of three would find its siblings unchecked and uncheck
        // the area in the middle of the loop.
        setItemChangedConnected(false);
        const Qt::CheckState state = item->checkState(0);
        // With three channels, one of them hidden by a search, checking the area checks the two
        // visible ones and unchecks the third. The area itself keeps its check, so a checked area
        // does not prove that all its channels are checked.
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem *channel = item->child(i);
            channel->setCheckState(0, isShown(channel) ? state : Qt::Unchecked);
        }
        setItemChangedConnected(true);
    } else if (type == ChannelNode) {
        QTreeWidgetItem *area = item->parent();
        if (!area)
            return;
        setItemChangedConnected(false);
        bool all = true;
        // The loop ends at the first channel that is not checked. Two of three checked leaves the
        // area unchecked; there is no partly checked state.
        for (int i = 0; i < area->childCount() && all; ++i)
            all = area->child(i)->checkState(0) == Qt::Checked;
        const Qt::CheckState state = all ? Qt::Checked : Qt::Unchecked;
        if (area->checkState(0) != state)
            area->setCheckState(0, state);
        setItemChangedConnected(true);
    }
}

void MatrixGroupTree::slotItemClicked(QTreeWidgetItem *, int)
{
    // The click arrives after the check-box change and its passing on to the channels, so checking
    // a whole area is counted in full.
    splitNumSmartChange();
}

void MatrixGroupTree::splitNumSmartChange()
{
    // Counts channels only, hidden ones included, because checkedRecords sends those too.
    int checked = 0;
    for (int a = 0; a < m_treeWidget->topLevelItemCount(); ++a) {
        const QTreeWidgetItem *area = m_treeWidget->topLevelItem(a);
        for (int c = 0; c < area->childCount(); ++c)
            checked += area->child(c)->checkState(0) != Qt::Unchecked;
    }
    // Five checked channels pass 1 and 4 and stop at index 2, the split of 9. The bound keeps the
    // index on the last entry, so 30 checked channels give 25.
    int index = 0;
    while (index < int(std::size(Splits)) - 1 && checked > Splits[index])
        ++index;
    m_spliteCBox->setCurrentIndex(index);
}

void MatrixGroupTree::slotSearch()
{
    // The hint "Search ..." is no search text.
    const QString key = m_searchEdit->searchText();
    // Searching for nothing undoes an earlier search.
    if (key.isEmpty()) {
        showAllItems();
        return;
    }
    // Two levels: a matching area keeps all its channels; a matching channel
    // keeps its area, expanded. An area with nothing to show is hidden whole:
    // its channels keep their flags, unseen (isShown looks at both levels),
    // which spares hiding a hundred thousand rows one by one.
    std::vector<char> matching;
    for (int a = 0; a < m_treeWidget->topLevelItemCount(); ++a) {
        QTreeWidgetItem *area = m_treeWidget->topLevelItem(a);
        // For the key "gate", an area "North" with channels "Gate 1" and "Yard" does not match
        // itself, but stays visible for "Gate 1" while "Yard" is hidden. An area "Gate house"
        // would keep both.
        const bool areaMatches = area->text(0).contains(key, Qt::CaseInsensitive);
        const int channels = area->childCount();
        // The buffer is reused between areas. assign gives it one flag per channel and overwrites
        // what the previous area left; when the area matches, all flags start set and the loop
        // below is skipped.
        matching.assign(size_t(channels), areaMatches);
        bool anyShown = areaMatches;
        for (int c = 0; c < channels && !areaMatches; ++c) {
            matching[size_t(c)] = area->child(c)->text(0).contains(key, Qt::CaseInsensitive);
            anyShown = anyShown || matching[size_t(c)];
        }
        setShown(area, anyShown);
        if (!anyShown)
            continue;
        // Runs over the matching channels as well, since an earlier search may have hidden them.
        for (int c = 0; c < channels; ++c)
            setShown(area->child(c), matching[size_t(c)]);
        if (channels > 0)
            area->setExpanded(true);
    }
}

bool MatrixGroupTree::isShown(const QTreeWidgetItem *item)
{
    // isHidden tells only about the item's own flag, so the parents are asked too: a channel can
    // be unflagged inside a hidden area.
    for (; item; item = item->parent()) {
        if (item->isHidden())
            return false;
    }
    return true;
}

void MatrixGroupTree::setShown(QTreeWidgetItem *item, bool shown)
{
    // Equality here means that the node is in the wrong state, since one side says hidden and the
    // other shown. Nodes already right are left alone, which spares the view needless work.
    if (item->isHidden() == shown)
        item->setHidden(!shown);
}

void MatrixGroupTree::slotSearchLineEdtTextChanged(const QString &text)
{
    // Only emptying the edit acts at once. Other text waits for the Return key or the search
    // button.
    if (text.isEmpty())
        showAllItems();
}

void MatrixGroupTree::slotValueChange(int value)
{
    // Both bounds are allowed: 10 and 100 pass without a message.
    if (value >= MinInterval && value <= MaxInterval)
        return;
    reportIntervalOutOfRange();
    m_nElapseSpin->setValue(value < MinInterval ? MinInterval : MaxInterval);
}

void MatrixGroupTree::on__startCBox_toggled(bool checked)
{
    // Only visibility changes. The interval keeps its value and is there again when turn-show is
    // switched back on.
    m_nElapseSpin->setVisible(checked);
    m_intervalLabel->setVisible(checked);
}

// Found by connectSlotsByName. The search is started by the constructor's own connection to
// slotSearch, so starting it here too would run it twice per click.
void MatrixGroupTree::on__searchButton_clicked() {}

void MatrixGroupTree::slotEditLostFocus() {}

void MatrixGroupTree::slotGroupRes(int nMonitorIndex, PST_ChnInfo pChnInfo, int nCount, int nElapse)
{
    if (nMonitorIndex == m_monitorIndex && pChnInfo) {
        // The caller must supply at least nCount records. They are copied into the list, and a
        // count of zero or less adds none.
        for (int i = 0; i < nCount; ++i)
            m_groupRes.append(pChnInfo[i]);
    }
    m_nElapseSpin->setValue(nElapse);
}

void MatrixGroupTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadTree();
    // While the edit has the focus, slotSetSource of the matrix module returns at once, so focus
    // has to move on before a submission can start.
    m_searchEdit->setFocus();
}

bool MatrixGroupTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchButton && event->type() == QEvent::FocusOut) {
        m_searchEdit->setStyleSheet(QLatin1String(GreyText));
        // The button still has to handle its own loss of focus, so the event is passed on.
        return false;
    }
    if (watched == m_searchEdit && event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            slotSearch();
        // Every key release in the edit ends here, not just Return. Typing is unaffected, because
        // text is entered on key press.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Walks areas and their channels in tree order. The window is the size before the append plus one,
// so the third checked channel gets window 3 wherever it stands in the tree.
std::vector<_ST_ChnInfo> MatrixGroupTree::checkedRecords(int most, int type3Stream) const
{
    std::vector<_ST_ChnInfo> records;
    for (int a = 0; a < m_treeWidget->topLevelItemCount(); ++a) {
        QTreeWidgetItem *area = m_treeWidget->topLevelItem(a);
        for (int c = 0; c < area->childCount(); ++c) {
            auto *channel = node(area->child(c));
            if (channel->nodeType() != ChannelNode || channel->checkState(0) == Qt::Unchecked)
                continue;
            // A caller that needs to detect too many channels passes its limit plus one: the
            // matrix module asks for 101, so 101 records mean "over 100" without building the
            // rest.
            if (int(records.size()) >= most)
                return records;
            records.push_back(channelRecord(channel, int(records.size()) + 1, type3Stream));
        }
    }
    return records;
}

_ST_ChnInfo MatrixGroupTree::channelRecord(const ServerSetupTreeItem *node, int window,
                                           int type3Stream) const
{
    // Name, address and login come from the node and so date from the last loadTree, while the
    // device type is asked from the data center now. That question is skipped in storage mode or
    // when type3Stream is 0. With type3Stream 2, a channel of a type-3 device gets nChannel 2
    // whatever its own number.
    DeviceChancelInfo channel;
    channel.channelName = node->channelName();
    channel.channelNum = node->channelNumber();
    UDeviceInfo device;
    device.ip = node->deviceIp();
    device.port = node->devicePort();
    device.devNo = node->deviceNumber();
    device.user = node->deviceUser();
    device.password = node->devicePassword();
    _ST_ChnInfo record = COMMONUSELIB::makeChannelRecord(channel, device, window);
    // A type-3 device is shown on walls in the configured stream instead.
    if (!m_storageMode && type3Stream != 0 &&
        DATACore::UserManagerCore::instance()
                ->getPlayerInfoByGuid(node->channelGuid())
                .device.type == 3)
        record.nChannel = type3Stream;
    return record;
}

} // namespace PELKO_MODULE_NAMESPACE
