#pragma once

#include <modulehost/modulehost_global.h>

#include <QObject>
#include <QTreeWidgetItem>

namespace MODULEHost {

// Item data of the workspace trees, always in column 0 of a node.
enum TreeNodeRole {
    NodeTypeRole = Qt::UserRole + 99,    // TreeNodeType; a node without it reads as 0
    NodeGuidRole = Qt::UserRole + 100,   // guid of the area, device, channel or view
    NodeNumberRole = Qt::UserRole + 101, // channel number of a channel node
    NodeDivideRole = Qt::UserRole + 102, // split-window count of a saved view
};

// Node types; the QTreeWidgetItem type of every node class equals its type here.
enum TreeNodeType {
    DeviceNodeType = 0,
    AreaNodeType = 1,
    ChannelNodeType = 2,
    ViewRootNodeType = 4, // "Custom View", the root of the live view's view tree
    SavedViewNodeType = 6,
};

// A node of a workspace tree: a QObject (without parent) and a tree item at once.
// The tree owns it; deleting a node deletes its child nodes.
class MODULEHOST_EXPORT TreeNodeItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    // A top-level node of the view when one is given; stores the type in NodeTypeRole.
    TreeNodeItem(QTreeWidget *view, int type);
    // A child appended to the parent; stores no role.
    TreeNodeItem(QTreeWidgetItem *parent, int type);
    ~TreeNodeItem() override;

    void setGuid(const QString &guid);
    QString guid() const;
    void setName(const QString &name);
    QString name() const;

protected:
    // Sets the node's icon; the plain node has none.
    virtual void initIcon();
};

class MODULEHOST_EXPORT GroupNodeItem : public TreeNodeItem
{
    Q_OBJECT

public:
    GroupNodeItem(QTreeWidget *view, int type);
};

// An area, with the system's folder icon. Without a view the caller inserts it.
class MODULEHOST_EXPORT AreaNodeItem : public GroupNodeItem
{
    Q_OBJECT

public:
    explicit AreaNodeItem(QTreeWidget *view = nullptr, int type = AreaNodeType);

protected:
    void initIcon() override;
};

class MODULEHOST_EXPORT DeviceNodeItem : public GroupNodeItem
{
    Q_OBJECT

public:
    explicit DeviceNodeItem(QTreeWidget *view);

protected:
    void initIcon() override;
};

// A channel appended under its parent node.
class MODULEHOST_EXPORT ChannelNodeItem : public TreeNodeItem
{
    Q_OBJECT

public:
    ChannelNodeItem(QTreeWidgetItem *parent, int type = ChannelNodeType);

    // A channel node outside any tree, for a parent to adopt (with others, in
    // one insert).
    static ChannelNodeItem *create(const QString &guid, const QString &name, int number);

    void setNodeNumber(int number);

protected:
    void initIcon() override;
};

} // namespace MODULEHost
