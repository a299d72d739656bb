#include "toplevelindex_p.h"

#include <modulehost/treenodeitem.h>

#include <QAbstractItemModel>
#include <QTreeWidget>

namespace MODULEHost {

namespace {

QString guidOf(const QTreeWidgetItem *node)
{
    return node->data(0, NodeGuidRole).toString();
}

} // namespace

TopLevelIndex::TopLevelIndex(QTreeWidget *tree) : m_tree(tree)
{
    QAbstractItemModel *model = tree->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_connections,
                     [this](const QModelIndex &parent, int first, int last) {
                         if (parent.isValid())
                             return;
                         for (int row = first; row <= last; ++row)
                             add(m_tree->topLevelItem(row));
                     });
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_connections,
                     [this](const QModelIndex &parent, int first, int last) {
                         if (!parent.isValid())
                             remove(first, last);
                     });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &m_connections,
                     [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                            const QVector<int> &roles) {
                         if (!topLeft.parent().isValid() && topLeft.column() == 0 &&
                             (roles.isEmpty() || roles.contains(NodeGuidRole)))
                             reread(topLeft.row(), bottomRight.row());
                     });
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_connections,
                     [this] { clear(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_connections,
                     [this] { m_reordered = true; });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_connections,
                     [this] { m_reordered = true; });
    rebuild();
}

QTreeWidgetItem *TopLevelIndex::first(const QString &guid)
{
    if (m_reordered)
        rebuild();
    return m_first.value(guid);
}

void TopLevelIndex::clear()
{
    m_first.clear();
    m_count.clear();
    m_guidOf.clear();
    m_reordered = false;
}

void TopLevelIndex::rebuild()
{
    clear();
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row)
        add(m_tree->topLevelItem(row));
}

void TopLevelIndex::add(QTreeWidgetItem *node)
{
    const QString guid = guidOf(node);
    m_guidOf.insert(node, guid);
    int &count = m_count[guid];
    QTreeWidgetItem *&first = m_first[guid];
    // Only a guid that several nodes share costs a walk to learn which comes first.
    if (++count == 1 || m_tree->indexOfTopLevelItem(node) < m_tree->indexOfTopLevelItem(first))
        first = node;
}

void TopLevelIndex::remove(int first, int last)
{
    for (int row = first; row <= last; ++row)
        forget(m_tree->topLevelItem(row), first, last);
}

void TopLevelIndex::forget(QTreeWidgetItem *node, int skipFirst, int skipLast)
{
    const auto known = m_guidOf.find(node);
    if (known == m_guidOf.end())
        return;
    const QString guid = known.value();
    m_guidOf.erase(known);
    if (--m_count[guid] <= 0) {
        m_count.remove(guid);
        m_first.remove(guid);
    } else if (m_first.value(guid) == node) {
        m_first.insert(guid, scan(guid, skipFirst, skipLast));
    }
}

void TopLevelIndex::reread(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem *node = m_tree->topLevelItem(row);
        if (!node || m_guidOf.value(node) == guidOf(node))
            continue;
        // The node keeps its place: only its guid changed.
        forget(node, row, row);
        add(node);
    }
}

QTreeWidgetItem *TopLevelIndex::scan(const QString &guid, int skipFirst, int skipLast) const
{
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        if (row >= skipFirst && row <= skipLast)
            continue;
        QTreeWidgetItem *node = m_tree->topLevelItem(row);
        if (guidOf(node) == guid)
            return node;
    }
    return nullptr;
}

} // namespace MODULEHost
