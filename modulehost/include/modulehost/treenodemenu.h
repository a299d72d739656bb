#pragma once

#include <modulehost/modulehost_global.h>

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;

namespace MODULEHost {

// The context menu of a workspace tree: its entries follow the types of the
// selected nodes. The actions are left unconnected; the tree that offers them
// connects them.
class MODULEHOST_EXPORT TreeNodeMenu : public QObject
{
    Q_OBJECT

public:
    explicit TreeNodeMenu(QTreeWidget *tree);
    ~TreeNodeMenu() override;

    QMenu *menu() const { return m_menu; }
    QAction *newViewAction() const { return m_newViewAction; }
    QAction *deleteViewAction() const { return m_deleteViewAction; }
    QAction *editViewAction() const { return m_editViewAction; }

public slots:
    // pos in the tree's viewport coordinates; the menu opens only on a node.
    void showMenuSlot(const QPoint &pos);

private:
    QTreeWidget *m_tree;
    QMenu *m_menu;
    QAction *m_newViewAction;
    QAction *m_deleteViewAction;
    QAction *m_editViewAction;
};

} // namespace MODULEHost
