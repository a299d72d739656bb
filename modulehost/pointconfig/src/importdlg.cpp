/*
 * Lets the user place device channels, listed on the left, into a group on the right. loadTrees
 * fills both trees and groupChannels, which records the channel guids held by each group, so it
 * has to run before an import for existing placements to be recognised. Both import buttons find
 * the group through targetGroup and pass channels one by one to importChannel. That method checks
 * the record, asks UserManagerCore to store the placement and extends the record and the tree once
 * the core has accepted it.
 */
#include <modulehost/importdlg.h>

#include <modulehost/addgroupdlg.h>
#include <modulehost/multiselectdevicetree.h>
#include <modulehost/pointinput.h>
#include <modulehost/treenodeitem.h>

#include "waitscope_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace MODULEHost {

namespace {

// Two panels take 584 of the 700 pixels left inside the body margins of the 720-wide dialog. The
// remaining 116 hold the 100-wide buttons and the two stretches, so a wider panel quickly squeezes
// the middle column.
constexpr int PanelWidth = 292;
constexpr int HeadingHeight = 32;
constexpr QSize ImportButtonSize(100, 26);

// Gives the free functions here the dialog's translation context. Literals passed in are marked
// with QT_TRANSLATE_NOOP under the same context, or the look-up would return them untranslated.
QString formText(const char *text)
{
    return QCoreApplication::translate("MODULEHost::ImportDlg", text);
}

QPushButton *importButton(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(formText(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ImportButtonSize);
    button->setProperty("longButton", true);
    // Push buttons in a QDialog are auto-default, so Enter could trigger one. The four buttons of
    // this dialog all switch that off, which keeps Enter from starting an import or closing the
    // window.
    button->setAutoDefault(false);
    return button;
}

// The label sits in column 0 and column 1 stretches, which leaves column 2 free at the right edge.
// The constructor puts the add button there and casts the layout to QGridLayout, so the layout
// type must not change.
QWidget *heading(QWidget *parent, const char *name, const char *layoutName, const char *labelName,
                 const char *text, QMargins margins)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(HeadingHeight);
    bar->setProperty("tabChileTitleWidget", true);
    auto *layout = new QGridLayout(bar);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(margins);
    auto *label = new QLabel(formText(text), bar);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label, 0, 0);
    layout->setColumnStretch(1, 1);
    return bar;
}

QString importingTitle()
{
    return formText(QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Importing..."));
}

} // namespace

ImportDlg::ImportDlg(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("MODULEHost__ImportDlg"));
    setWindowTitle(formText(QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Form")));
    setFixedSize(720, 500);
    // Areas the dialog does not paint show what is behind the window.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QHBoxLayout;
    titleBar->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleBar->addStretch();
    // The 25 pixels on the left roughly balance the 18-pixel close button and its 10-pixel margin
    // on the right, so the title looks centred.
    titleBar->addSpacing(25);
    _titleLabel = new QLabel(formText(QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Import")), this);
    _titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    _titleLabel->setFixedHeight(35);
    _titleLabel->setAlignment(Qt::AlignCenter);
    titleBar->addWidget(_titleLabel);
    titleBar->addStretch();
    _closeBtn = new QPushButton(this);
    _closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    _closeBtn->setFixedSize(18, 18);
    _closeBtn->setAutoDefault(false);
    titleBar->addWidget(_closeBtn);
    titleBar->addSpacing(10);
    grid->addLayout(titleBar, 0, 0);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout"));
    body->setSpacing(0);
    body->setContentsMargins(10, 10, 10, 10);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(PanelWidth);
    auto *leftGrid = new QGridLayout(left);
    leftGrid->setObjectName(QStringLiteral("gridLayout_3"));
    leftGrid->setSpacing(0);
    leftGrid->setContentsMargins(0, 0, 0, 0);
    leftGrid->addWidget(heading(left, "widget_3", "gridLayout", "label_2",
                                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Device"),
                                QMargins(10, 0, 0, 0)),
                        0, 0);
    _deviceTreeWid = new MultiSelectDeviceTree(left);
    _deviceTreeWid->setObjectName(QStringLiteral("_deviceTreeWid"));
    leftGrid->addWidget(_deviceTreeWid, 1, 0);
    body->addWidget(left);
    body->addStretch();

    auto *buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    buttons->addSpacing(150);
    _importBtn =
        importButton(this, "_importBtn", QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Import"));
    buttons->addWidget(_importBtn);
    buttons->addSpacing(28);
    _importAllBtn = importButton(this, "_importAllBtn",
                                 QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Import All"));
    buttons->addWidget(_importAllBtn);
    buttons->addStretch();
    body->addLayout(buttons);
    body->addStretch();

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_2"));
    right->setFixedWidth(PanelWidth);
    auto *rightGrid = new QGridLayout(right);
    rightGrid->setObjectName(QStringLiteral("gridLayout_6"));
    rightGrid->setSpacing(0);
    rightGrid->setContentsMargins(0, 0, 0, 0);
    QWidget *groupHeading =
        heading(right, "widget_4", "gridLayout_5", "label_3",
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Group"), QMargins(10, 0, 5, 0));
    _addBtn = new QPushButton(groupHeading);
    _addBtn->setObjectName(QStringLiteral("_addBtn"));
    _addBtn->setFixedSize(24, 24);
    _addBtn->setAutoDefault(false);
    static_cast<QGridLayout *>(groupHeading->layout())->addWidget(_addBtn, 0, 2);
    rightGrid->addWidget(groupHeading, 0, 0);
    _areaTreeWid = new DeviceGroupTree(right);
    _areaTreeWid->setObjectName(QStringLiteral("_areaTreeWid"));
    rightGrid->addWidget(_areaTreeWid, 1, 0);
    body->addWidget(right);
    grid->addLayout(body, 1, 0);

    connect(_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(_importBtn, &QPushButton::clicked, this, &ImportDlg::slotImportClicked);
    connect(_importAllBtn, &QPushButton::clicked, this, &ImportDlg::slotImportAllClicked);
    connect(_addBtn, &QPushButton::clicked, this, &ImportDlg::slotAddGroupClicked);
    // The page behind the dialog listens to the same signal, so a group added from here shows up
    // in both trees.
    connect(DATACore::UserManagerCore::instance(), &DATACore::UserManagerCore::signalAddRegion,
            this, &ImportDlg::slotAddAreas);
}

ImportDlg::~ImportDlg() = default;

// Fills the device tree first, then the group tree together with the record of placements. Nodes
// for devices and groups are added before their channels, because channels are attached by the
// guid of their parent node.
void ImportDlg::loadTrees()
{
    WaitScope wait(importingTitle());
    auto *core = DATACore::UserManagerCore::instance();
    const QList<UDeviceInfo> devices = core->GetDevice(QString());
    _deviceTreeWid->addDevices(devices);
    for (const UDeviceInfo &device : devices)
        _deviceTreeWid->addChannelsToNode(device.guid, core->getDevChannelInfo(device.guid));
    const QList<RegionInfo> areas = core->getOneRegionByCache(QString());
    _areaTreeWid->addGroups(areas);
    for (const RegionInfo &area : areas) {
        // The [] operator creates an empty entry for a group seen for the first time. The
        // reference points into the container, so no other group may be inserted while it is in
        // use.
        QStringList &held = groupChannels[area.guid];
        // The set makes the duplicate test quick while the list keeps the order. With "a" already
        // held and channels a, b, b coming in, the list ends as a, b.
        QSet<QString> known(held.cbegin(), held.cend());
        const QList<DeviceChancelInfo> channels = core->GetRegionChannel(area.guid);
        _areaTreeWid->addChannelsToNode(area.guid, channels);
        for (const DeviceChancelInfo &channel : channels) {
            if (!known.contains(channel.channelGuid)) {
                known.insert(channel.channelGuid);
                held << channel.channelGuid;
            }
        }
    }
}

// Selects the first group whose text matches exactly, including case. Without a match the
// selection stays as it was.
void ImportDlg::selectGroup(const QString &text)
{
    QTreeWidget *tree = _areaTreeWid->treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == text) {
            tree->setCurrentItem(tree->topLevelItem(i));
            return;
        }
    }
}

void ImportDlg::setImportGroupGuid(const QString &guid)
{
    _areaTreeWid->setImportGroupGuid(guid);
}

// A selected channel stands for the group it lies in, so the user may click either. Returns null
// when nothing is selected, which both import slots must test for.
QTreeWidgetItem *ImportDlg::targetGroup() const
{
    QTreeWidgetItem *current = _areaTreeWid->currentItem();
    if (current && current->type() == ChannelNodeType)
        return current->parent();
    return current;
}

void ImportDlg::showTip(QPushButton *button, const char *text)
{
    QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), formText(text), button);
}

// A device with several channels gets its own text put in front. For device "Gate" with three
// channels, "Cam-Front" becomes "Gate-Front", and "Front", which has no hyphen, also becomes
// "Gate-Front". With one channel or none counted, the channel text is returned unchanged.
QString ImportDlg::importedName(const QString &deviceText, const QString &channelText,
                                int channelsOfDevice)
{
    if (channelsOfDevice <= 1)
        return channelText;
    const QStringList fields = channelText.split(QLatin1Char('-'));
    return deviceText + QLatin1Char('-') + (fields.size() > 1 ? fields.at(1) : channelText);
}

// A duplicate or a refusal by the core shows a tip and returns before anything local changes. The
// caller's loop then carries on with its next channel, so one failure does not end a larger
// import.
void ImportDlg::importChannel(QTreeWidgetItem *channelNode, QTreeWidgetItem *groupNode,
                              int channelsOfDevice)
{
    const QString channelGuid = channelNode->data(0, NodeGuidRole).toString();
    const QString groupGuid = groupNode->data(0, NodeGuidRole).toString();
    // value() yields an empty list for an unknown group and, unlike [], adds no entry to the
    // record.
    if (groupChannels.value(groupGuid).contains(channelGuid)) {
        showTip(_importBtn,
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Import one imported channel!"));
        return;
    }
    const QString deviceText = channelNode->parent() ? channelNode->parent()->text(0) : QString();
    const QString name = importedName(deviceText, channelNode->text(0), channelsOfDevice);
    if (!DATACore::UserManagerCore::instance()->AddRegionChannel(groupGuid, channelGuid, name)) {
        showTip(_importBtn, QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "import one channel fail"));
        return;
    }
    // Recorded after the core's success, so a channel that failed can be tried again, while the
    // same channel met twice in one run is caught by the check above.
    groupChannels[groupGuid] << channelGuid;
    // After the channels the group holds already.
    _areaTreeWid->makeChannelNodes(groupNode);
    // A channel node of its own (a plain item copy would lose the node type).
    groupNode->addChild(
        ChannelNodeItem::create(channelGuid, name, channelNode->data(0, NodeNumberRole).toInt()));
}

// Requires a channel selection and a target group before asking for write permission, so the user
// learns about a missing selection first.
void ImportDlg::slotImportClicked()
{
    const QList<QTreeWidgetItem *> channels = _deviceTreeWid->selectedChannelItems();
    QTreeWidgetItem *group = targetGroup();
    if (channels.isEmpty()) {
        showTip(_importBtn,
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Please select Devices or  channels."));
        return;
    }
    if (!group) {
        showTip(_importBtn,
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Please select one group to import."));
        return;
    }
    if (!pointConfigWriteAllowed(this))
        return;
    // Begun after the last early return, so no wait is shown for an import that does not start.
    WaitScope wait(importingTitle());
    for (QTreeWidgetItem *channel : channels)
        importChannel(channel, group, channel->parent() ? channel->parent()->childCount() : 1);
}

// Imports the channels of every device in the tree into one group. Permission is checked before
// the question, so a user who may not write is not asked to confirm.
void ImportDlg::slotImportAllClicked()
{
    QTreeWidgetItem *group = targetGroup();
    if (!group) {
        showTip(_importAllBtn,
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Please select one group to import."));
        return;
    }
    if (!pointConfigWriteAllowed(this))
        return;
    if (PARSERCFG::PelkomessageBox::warning(
            this, formText(QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Warn")),
            formText(
                QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Do you want import all channels?")),
            PARSERCFG::PelkomessageBox::Ok | PARSERCFG::PelkomessageBox::Cancel) !=
        PARSERCFG::PelkomessageBox::Ok)
        return;
    WaitScope wait(importingTitle());
    QTreeWidget *devices = _deviceTreeWid->treeWidget();
    for (int d = 0; d < devices->topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = devices->topLevelItem(d);
        // Has to come before childCount: the channel nodes must exist to be counted, and a device
        // without them would contribute nothing. importChannel creates new nodes for the group
        // instead of moving these, so the indexes stay valid during the inner loop.
        _deviceTreeWid->makeChannelNodes(device);
        for (int c = 0; c < device->childCount(); ++c)
            importChannel(device->child(c), group, device->childCount());
    }
}

// The new group reaches the tree through signalAddRegion and slotAddAreas, not from the dialog's
// result. It is not made the import target here.
void ImportDlg::slotAddGroupClicked()
{
    auto dialog = std::make_unique<AddGroupDlg>();
    dialog->setWindowTitle(formText(QT_TRANSLATE_NOOP("MODULEHost::ImportDlg", "Add group")));
    dialog->exec();
}

void ImportDlg::slotAddAreas(RegionInfo region)
{
    _areaTreeWid->addGroup(region);
}

} // namespace MODULEHost
