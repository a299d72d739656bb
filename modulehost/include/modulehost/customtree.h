#pragma once

#include <modulehost/modulehost_global.h>

#include <QAbstractItemView>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace UI_PARTS {
class CustomSearchEdit;
}

namespace MODULEHost {

class TopLevelIndex;
class TreeNodeMenu;

// The searchable tree frame of the workspace: a search field and button above
// one tree. Typing arms the search; Return or the button filters the tree so
// that the nodes whose names contain the text (in any case) show with their
// subtrees and expanded ancestors. An empty text shows every node again.
class MODULEHOST_EXPORT CustomTree : public QWidget
{
    Q_OBJECT

public:
    explicit CustomTree(QWidget *parent = nullptr);
    ~CustomTree() override;

    QTreeWidget *treeWidget() const { return _treeWidget; }
    QTreeWidgetItem *currentItem() const;
    // type() of the current item, -1 when there is none.
    int currentItemType() const;
    void setSelectionMode(QAbstractItemView::SelectionMode mode);
    TreeNodeMenu *nodeMenu() const { return menu; }
    // The first top-level node whose guid (NodeGuidRole) is `guid` and that
    // `accepts` (every node when null), or null; found through an index that
    // follows the tree's changes.
    QTreeWidgetItem *
    topLevelNode(const QString &guid,
                 const std::function<bool(const QTreeWidgetItem *)> &accepts = nullptr) const;

    // Whether the lower-cased name holds the key (already lower-case): the
    // search's test of every node.
    static bool nameHoldsKey(const QString &name, const QString &key);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slotSearchLineEdtTextChanged(const QString &text);
    void slotDoSearch();

protected:
    // Called with the lower-cased key before a search walks the tree, for
    // nodes that a tree makes only when they are wanted: it makes those that
    // the search would show, open or look into.
    virtual void aboutToSearch(const QString &key) { Q_UNUSED(key) }
    // Unhides every node, hidden ones included.
    void showAllItems();

private:
    UI_PARTS::CustomSearchEdit *_searchEdit;
    QPushButton *_searchButton;
    QTreeWidget *_treeWidget;
    TreeNodeMenu *menu;
    bool searchArmed = false;
    std::unique_ptr<TopLevelIndex> m_topLevelIndex;
};

} // namespace MODULEHost
