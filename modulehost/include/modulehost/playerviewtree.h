#pragma once

#include <modulehost/customtree.h>

#include <pelkodatacenter/datarecords.h>

#include <QCollator>

namespace MODULEHost {

// Node types of the view tree that have no node class.
enum ViewTreeNodeType {
    NewViewNodeType = 5, // "New View", the last child of the root
};

// The saved views under the root "Custom View", in name order under the
// default locale's collation, kept in step with the data center's view
// signals. Remembers the live view's current view: the one last added,
// edited or opened (split count -1 when there is none).
class MODULEHOST_EXPORT ShortCutViewTree : public CustomTree
{
    Q_OBJECT

public:
    explicit ShortCutViewTree(QWidget *parent = nullptr);
    ~ShortCutViewTree() override;

    QTreeWidgetItem *rootNode() const { return m_rootNode; }
    // The saved-view node with the guid, or null.
    QTreeWidgetItem *viewNode(const QString &guid) const;

public slots:
    void slotAddViewNode(const UViewInfo &view);
    void slotDelViewNode(const QString &guid);
    void slotEditViewName(const UViewInfo &view);
    UViewInfo getCurrentViewInfo() const { return currentView; }

protected:
    virtual void initTree();
    void clearCurrentView();
    static bool isViewNode(const QTreeWidgetItem *item);

    UViewInfo currentView;

private:
    void initViewTree();

    QTreeWidgetItem *m_rootNode = nullptr;
    QCollator m_collator;
};

// The live view's view tree: adds the "New View" node, the context-menu
// actions (new, edit, delete) and opening a view by double click.
class MODULEHOST_EXPORT PlayerViewTree : public ShortCutViewTree
{
    Q_OBJECT

public:
    explicit PlayerViewTree(QWidget *parent = nullptr);
    ~PlayerViewTree() override;

    QTreeWidgetItem *defaultViewNode() const { return m_defaultViewNode; }
    QTreeWidgetItem *newViewNode() const { return m_newViewNode; }

public slots:
    void slotItemClicked(QTreeWidgetItem *item, int column);
    void slotAddViewActionClicked();
    void slotDelViewActionClicked();
    void slotEditViewActionClicked();
    void slotClearViewSource();

protected:
    void initTree() override;

private:
    void openView(QTreeWidgetItem *item);
    void initPlayerTree();

    QTreeWidgetItem *m_defaultViewNode = nullptr;
    QTreeWidgetItem *m_newViewNode = nullptr;
};

} // namespace MODULEHost
