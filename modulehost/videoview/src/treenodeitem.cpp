#include <modulehost/treenodeitem.h>

#include <QFileIconProvider>
#include <QIcon>

namespace MODULEHost {

namespace {

// Built once: a tree of thousands of nodes shares each icon.
const QIcon &folderIcon()
{
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return icon;
}

const QIcon &deviceIcon()
{
    static const QIcon icon(QStringLiteral(":/images/device_icon2.png"));
    return icon;
}

const QIcon &channelIcon()
{
    static const QIcon icon(QStringLiteral(":/images/channel_icon2.png"));
    return icon;
}

} // namespace

TreeNodeItem::TreeNodeItem(QTreeWidget *view, int type) : QTreeWidgetItem(view, type)
{
    setData(0, NodeTypeRole, type);
}

TreeNodeItem::TreeNodeItem(QTreeWidgetItem *parent, int type) : QTreeWidgetItem(parent, type) {}

TreeNodeItem::~TreeNodeItem() = default;

void TreeNodeItem::setGuid(const QString &guid)
{
    setData(0, NodeGuidRole, guid);
}

QString TreeNodeItem::guid() const
{
    return data(0, NodeGuidRole).toString();
}

void TreeNodeItem::setName(const QString &name)
{
    setText(0, name);
}

QString TreeNodeItem::name() const
{
    return text(0);
}

void TreeNodeItem::initIcon() {}

GroupNodeItem::GroupNodeItem(QTreeWidget *view, int type) : TreeNodeItem(view, type) {}

AreaNodeItem::AreaNodeItem(QTreeWidget *view, int type) : GroupNodeItem(view, type)
{
    initIcon();
}

void AreaNodeItem::initIcon()
{
    setIcon(0, folderIcon());
}

DeviceNodeItem::DeviceNodeItem(QTreeWidget *view) : GroupNodeItem(view, DeviceNodeType)
{
    initIcon();
}

void DeviceNodeItem::initIcon()
{
    setIcon(0, deviceIcon());
}

ChannelNodeItem::ChannelNodeItem(QTreeWidgetItem *parent, int type) : TreeNodeItem(parent, type)
{
    setData(0, NodeTypeRole, type);
    initIcon();
}

ChannelNodeItem *ChannelNodeItem::create(const QString &guid, const QString &name, int number)
{
    auto *node = new ChannelNodeItem(nullptr);
    node->setName(name);
    node->setGuid(guid);
    node->setNodeNumber(number);
    return node;
}

void ChannelNodeItem::setNodeNumber(int number)
{
    setData(0, NodeNumberRole, number);
}

void ChannelNodeItem::initIcon()
{
    setIcon(0, channelIcon());
}

} // namespace MODULEHost
