#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace MODULEHost {

// The top-level nodes of a tree widget by their guid (NodeGuidRole in column
// 0), kept in step with the tree's model: nodes inserted or removed, a guid
// set or changed, the tree cleared. Only a re-order of the nodes makes it
// walk the tree again, at the next look-up. GUI thread only.
class TopLevelIndex
{
public:
    explicit TopLevelIndex(QTreeWidget *tree);
    TopLevelIndex(const TopLevelIndex &) = delete;
    TopLevelIndex &operator=(const TopLevelIndex &) = delete;

    // The first top-level node (in tree order) whose guid is `guid`, or null.
    QTreeWidgetItem *first(const QString &guid);

private:
    void clear();
    void rebuild();
    void add(QTreeWidgetItem *node);
    // Forgets the nodes of rows first..last, which are about to leave.
    void remove(int first, int last);
    void forget(QTreeWidgetItem *node, int skipFirst, int skipLast);
    void reread(int first, int last);
    // The first top-level node with the guid outside rows skipFirst..skipLast.
    QTreeWidgetItem *scan(const QString &guid, int skipFirst, int skipLast) const;

    QTreeWidget *m_tree;
    QHash<QString, QTreeWidgetItem *> m_first;
    QHash<QString, int> m_count;
    QHash<QTreeWidgetItem *, QString> m_guidOf;
    bool m_reordered = false;
    // The context of the model connections: they end with the index.
    QObject m_connections;
};

} // namespace MODULEHost
