#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace MODULEHost {

TreeNodeMenu::TreeNodeMenu(QTreeWidget *tree)
    : QObject(tree), m_tree(tree), m_menu(new QMenu(tree)),
      m_newViewAction(new QAction(tr("New View"), tree)),
      m_deleteViewAction(new QAction(tr("Delete View"), tree)),
      m_editViewAction(new QAction(tr("Edit View"), tree))
{
}

TreeNodeMenu::~TreeNodeMenu() = default;

void TreeNodeMenu::showMenuSlot(const QPoint &pos)
{
    m_menu->clear();
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        const int type = index.data(NodeTypeRole).toInt();
        if (type == ViewRootNodeType) {
            m_menu->addAction(m_newViewAction);
        } else if (type == SavedViewNodeType && m_tree->topLevelItemCount() > 1) {
            m_menu->addAction(m_editViewAction);
            m_menu->addAction(m_deleteViewAction);
        }
    }
    // The selection chooses the entries; the point only decides whether the
    // menu opens.
    if (!m_tree->indexAt(pos).isValid() || m_menu->actions().isEmpty())
        return;
    m_menu->exec(m_tree->viewport()->mapToGlobal(pos));
    m_menu->clear();
}

} // namespace MODULEHost
