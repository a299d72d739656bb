#include <modulehost/customtree.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>

#include "toplevelindex_p.h"

#include <uiparts/customsearchedit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace MODULEHost {

namespace {

// Longest search text the field takes.
constexpr int SearchMaxLength = 15;

// The inner tree, with the view's own delayed relayout at hand: a search
// opens and hides many nodes, and a shown view lays itself out anew at each
// node opened, unless a relayout is already due.
class SearchedTreeWidget : public QTreeWidget
{
public:
    using QAbstractItemView::scheduleDelayedItemsLayout;
    using QTreeWidget::QTreeWidget;
};

void setHiddenIfChanged(QTreeWidgetItem *item, bool hidden)
{
    // Each change relayouts the view and costs it a persistent index: skip
    // the ones that change nothing.
    if (item->isHidden() != hidden)
        item->setHidden(hidden);
}

void expandIfCollapsed(QTreeWidgetItem *item)
{
    if (!item->isExpanded())
        item->setExpanded(true);
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Whether ASCII `text` lower-cased holds `key` (lower-case ASCII), without a
// lower-cased copy of the text.
bool asciiLowerContains(QStringView text, QStringView key)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype at = 0; at + key.size() <= text.size(); ++at) {
        qsizetype i = 0;
        while (i < key.size() && lower(text[at + i].unicode()) == key[i].unicode())
            ++i;
        if (i == key.size())
            return true;
    }
    return false;
}

// Makes the node and everything below it show; every node of it that has
// children opens, as the children of a match count as matches themselves.
void showSubtree(QTreeWidgetItem *node)
{
    setHiddenIfChanged(node, false);
    if (node->childCount() == 0)
        return;
    expandIfCollapsed(node);
    for (int i = 0; i < node->childCount(); ++i)
        showSubtree(node->child(i));
}

// Whether a node below this one has a name that holds the key.
bool holdsMatch(const QTreeWidgetItem *node, const QString &key)
{
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        if (CustomTree::nameHoldsKey(child->text(0), key) || holdsMatch(child, key))
            return true;
    }
    return false;
}

// A node whose name holds the key shows with all below it. A node with such
// a node below it shows and opens, and its children are filtered in turn.
// Any other node hides, and the nodes below it are left as they are: hidden
// with it, they show again only through a later search, which filters them
// anew, or through clearing, which shows every node.
void filterNode(QTreeWidgetItem *node, const QString &key)
{
    if (CustomTree::nameHoldsKey(node->text(0), key)) {
        showSubtree(node);
        return;
    }
    if (!holdsMatch(node, key)) {
        setHiddenIfChanged(node, true);
        return;
    }
    setHiddenIfChanged(node, false);
    expandIfCollapsed(node);
    for (int i = 0; i < node->childCount(); ++i)
        filterNode(node->child(i), key);
}

} // namespace

CustomTree::CustomTree(QWidget *parent)
    : QWidget(parent), _searchEdit(new UI_PARTS::CustomSearchEdit(this)),
      _searchButton(new QPushButton(this)), _treeWidget(new SearchedTreeWidget(this))
{
    setObjectName(QStringLiteral("MODULEHost__CustomTree"));
    resize(346, 212);

    _searchEdit->setObjectName(QStringLiteral("_searchEdit"));
    _searchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _searchEdit->setFixedHeight(25);
    _searchEdit->setMaxLength(SearchMaxLength);
    _searchEdit->setFrame(true);
    QFont font = _searchEdit->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    _searchEdit->setFont(font);

    _searchButton->setObjectName(QStringLiteral("_searchButton"));
    _searchButton->setFixedSize(25, 25);
    _searchButton->setIconSize(QSize(25, 25));
    // In a dialog the button would become the default one, which any Return
    // or keypad Enter of the dialog clicks: a search of this tree started
    // from another field, by the keypad's Enter, or twice for one Return.
    _searchButton->setAutoDefault(false);

    _treeWidget->setObjectName(QStringLiteral("_treeWidget"));
    _treeWidget->setColumnCount(1);
    _treeWidget->setHeaderHidden(true);
    _treeWidget->setRootIsDecorated(true);

    auto *search = new QHBoxLayout;
    search->setObjectName(QStringLiteral("horizontalLayout"));
    search->setSpacing(0);
    search->setSizeConstraint(QLayout::SetMinimumSize);
    search->addWidget(_searchEdit);
    search->addWidget(_searchButton);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(search);
    layout->addWidget(_treeWidget);

    _searchButton->installEventFilter(this);
    _searchEdit->installEventFilter(this);
    connect(_searchButton, &QPushButton::clicked, this, &CustomTree::slotDoSearch);
    _treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    menu = new TreeNodeMenu(_treeWidget);
    connect(_treeWidget, &QTreeWidget::customContextMenuRequested, menu,
            &TreeNodeMenu::showMenuSlot);
    connect(_searchEdit, &QLineEdit::textChanged, this, &CustomTree::slotSearchLineEdtTextChanged);
    searchArmed = false;
    m_topLevelIndex = std::make_unique<TopLevelIndex>(_treeWidget);
}

CustomTree::~CustomTree() = default;

QTreeWidgetItem *
CustomTree::topLevelNode(const QString &guid,
                         const std::function<bool(const QTreeWidgetItem *)> &accepts) const
{
    QTreeWidgetItem *first = m_topLevelIndex->first(guid);
    if (!first || !accepts || accepts(first))
        return first;
    // Rare: another kind of node comes first with the guid; walk on from it.
    for (int i = _treeWidget->indexOfTopLevelItem(first) + 1; i < _treeWidget->topLevelItemCount();
         ++i) {
        QTreeWidgetItem *node = _treeWidget->topLevelItem(i);
        if (node->data(0, NodeGuidRole).toString() == guid && accepts(node))
            return node;
    }
    return nullptr;
}

QTreeWidgetItem *CustomTree::currentItem() const
{
    return _treeWidget->currentItem();
}

int CustomTree::currentItemType() const
{
    const QTreeWidgetItem *item = _treeWidget->currentItem();
    return item ? item->type() : -1;
}

void CustomTree::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    _treeWidget->setSelectionMode(mode);
}

void CustomTree::slotSearchLineEdtTextChanged(const QString &text)
{
    searchArmed = true;
    if (text.isEmpty())
        showAllItems();
}

bool CustomTree::nameHoldsKey(const QString &name, const QString &key)
{
    // Names and keys of plain ASCII, the usual case, are compared in place:
    // a lower-cased copy of every name made most of a search's time.
    if (isAscii(key) && isAscii(name))
        return asciiLowerContains(name, key);
    return name.toLower().contains(key);
}

void CustomTree::slotDoSearch()
{
    if (!searchArmed)
        return;
    const QString key = _searchEdit->text().toLower();
    if (key.isEmpty()) {
        showAllItems();
        return;
    }
    aboutToSearch(key);
    // One layout after the search, not one per area opened.
    static_cast<SearchedTreeWidget *>(_treeWidget)->scheduleDelayedItemsLayout();
    for (int i = 0; i < _treeWidget->topLevelItemCount(); ++i)
        filterNode(_treeWidget->topLevelItem(i), key);
}

void CustomTree::showAllItems()
{
    // Level by level from the top: once the hidden top-level nodes show,
    // the view holds no hidden row in the usual case, and asking each node
    // below whether it is hidden costs it almost nothing.
    QList<QTreeWidgetItem *> level;
    for (int i = 0; i < _treeWidget->topLevelItemCount(); ++i)
        level << _treeWidget->topLevelItem(i);
    while (!level.isEmpty()) {
        QList<QTreeWidgetItem *> below;
        for (QTreeWidgetItem *item : qAsConst(level)) {
            setHiddenIfChanged(item, false);
            for (int i = 0; i < item->childCount(); ++i)
                below << item->child(i);
        }
        level.swap(below);
    }
}

bool CustomTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _searchButton && event->type() == QEvent::FocusOut) {
        _searchEdit->setStyleSheet(QStringLiteral("color:rgb(100,100,100);"));
    } else if (watched == _searchEdit && event->type() == QEvent::KeyRelease) {
        // Only the main Return key searches; the keypad's Enter does not.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            slotDoSearch();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace MODULEHost
