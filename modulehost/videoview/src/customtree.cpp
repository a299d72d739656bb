#include <modulehost/customtree.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>

#include "toplevelindex_p.h"

#include <uiparts/customsearchedit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace MODULEHost {

namespace {

// Longest search text the field takes.
constexpr int SearchMaxLength = 15;

void setHiddenIfChanged(QTreeWidgetItem *item, bool hidden)
{
    // Each change relayouts the view: skip the ones that change nothing.
    if (item->isHidden() != hidden)
        item->setHidden(hidden);
}

} // namespace

CustomTree::CustomTree(QWidget *parent)
    : QWidget(parent), _searchEdit(new UI_PARTS::CustomSearchEdit(this)),
      _searchButton(new QPushButton(this)), _treeWidget(new QTreeWidget(this))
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

void CustomTree::slotDoSearch()
{
    if (!searchArmed)
        return;
    const QString key = _searchEdit->text().toLower();
    if (key.isEmpty()) {
        showAllItems();
        return;
    }
    aboutToSearch();
    // Pre-order, hidden nodes included: a parent comes before its children, so
    // the children of a match can be kept visible as the walk reaches them.
    QSet<QTreeWidgetItem *> keep;
    for (QTreeWidgetItemIterator it(_treeWidget); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (keep.contains(item) || item->text(0).toLower().contains(key)) {
            setHiddenIfChanged(item, false);
            showParentItems(item);
            for (int i = 0; i < item->childCount(); ++i)
                keep.insert(item->child(i));
        } else {
            setHiddenIfChanged(item, true);
        }
    }
}

void CustomTree::showAllItems()
{
    for (QTreeWidgetItemIterator it(_treeWidget); *it; ++it)
        setHiddenIfChanged(*it, false);
}

void CustomTree::showParentItems(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent()) {
        setHiddenIfChanged(parent, false);
        if (!parent->isExpanded())
            parent->setExpanded(true);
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
