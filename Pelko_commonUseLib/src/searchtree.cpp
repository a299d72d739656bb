/*
 * A search field with a button above a tree whose items the owner fills in through
 * getTreeWidget(). The button or the Return key filters the tree: items whose first column
 * contains the text stay, together with their ancestors and all their descendants, and the rest
 * are hidden. Nothing is removed, so emptying the field brings every item back at once, while
 * other edits wait for the next search.
 */
#include <Pelko_commonUseLib/searchtree.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace COMMONUSELIB {

namespace {

// The longest search text the field takes.
constexpr int kMaxSearchLength = 15;

// The tree of the form. A change of an item inside a collapsed branch shows
// nowhere, but the view would look the item up among all shown rows for
// each change; checking many areas at once (a box changes every channel)
// then grows with the square of the tree. Such changes only repaint.
class BranchAwareTreeWidget : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // The short cut needs both corners under the same collapsed parent. Top-level items have no
    // valid parent and take the normal way, as do items under an expanded parent, even if that one
    // lies in a collapsed branch.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles) override
    {
        const QModelIndex parent = topLeft.parent();
        if (parent.isValid() && parent == bottomRight.parent() && !isExpanded(parent)) {
            // The whole viewport is redrawn, since finding the changed rows is the cost being
            // avoided. Qt merges repeated update() calls into one paint.
            viewport()->update();
            return;
        }
        QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    }
};

} // namespace

// Holds plain pointers to widgets that the widget passed to setupUi() owns as their parent; they
// are null until setupUi() has run.
struct SearchTree::Form
{
    QLineEdit *searchEdit = nullptr;
    QPushButton *searchButton = nullptr;
    QTreeWidget *treeWidget = nullptr;

    void setupUi(QWidget *widget)
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("COMMONUSELIB__SearchTree"));
        widget->resize(246, 548);
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setWindowTitle(
            QCoreApplication::translate("COMMONUSELIB::SearchTree", "SearchTree"));
        auto *column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setSpacing(5);
        column->setContentsMargins(5, 5, 5, 5);
        auto *row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->setSpacing(1);
        row->setSizeConstraint(QLayout::SetMinimumSize);
        QFont font;
        font.setStyleStrategy(QFont::PreferAntialias);
        searchEdit = new QLineEdit(widget);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        searchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        searchEdit->setFixedHeight(25);
        searchEdit->setFont(font);
        searchEdit->setFocusPolicy(Qt::StrongFocus);
        searchEdit->setMaxLength(kMaxSearchLength);
        searchEdit->setFrame(true);
        row->addWidget(searchEdit);
        searchButton = new QPushButton(widget);
        searchButton->setObjectName(QStringLiteral("_searchButton"));
        searchButton->setFixedSize(25, 25);
        searchButton->setIconSize(QSize(25, 25));
        searchButton->setFont(font);
        // Inside a dialog a push button is auto-default and could be triggered by Enter; the
        // Return key is handled in eventFilter() instead.
        searchButton->setAutoDefault(false);
        searchButton->setDefault(false);
        row->addWidget(searchButton);
        column->addLayout(row);
        treeWidget = new BranchAwareTreeWidget(widget);
        treeWidget->setObjectName(QStringLiteral("treeWidget"));
        treeWidget->headerItem()->setText(0, QStringLiteral("1"));
        treeWidget->setHeaderHidden(true);
        treeWidget->setRootIsDecorated(true);
        treeWidget->setStyleSheet(QString());
        column->addWidget(treeWidget);
    }
};

SearchTree::SearchTree(QWidget *parent) : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    initSearchTree();
}

SearchTree::~SearchTree() = default;

void SearchTree::initSearchTree()
{
    // Needed for the Return key: without the filter only the button would start a search.
    m_form->searchEdit->installEventFilter(this);
    connect(m_form->searchButton, &QPushButton::clicked, this,
            &SearchTree::slotSearchButtonClicked);
    connect(m_form->searchEdit, &QLineEdit::textChanged, this,
            &SearchTree::slotSearchLineEdtTextChanged);
}

QTreeWidget *SearchTree::getTreeWidget()
{
    return m_form->treeWidget;
}

bool SearchTree::isSearchLineEtHasFocus()
{
    return m_form->searchEdit->hasFocus();
}

// Does nothing until the text has changed for the first time. The flag is not cleared here, so
// later calls search again even with unchanged text, which also covers items added since. Upper
// and lower case are treated alike.
void SearchTree::slotSearchButtonClicked()
{
    if (!m_textEdited)
        return;
    const QString needle = m_form->searchEdit->text().toLower();
    if (needle.isEmpty()) {
        showAllItems();
        return;
    }
    // Pre-order: a parent comes before its children, so the children of a
    // match are known to descend from one when their turn comes.
    QSet<QTreeWidgetItem *> underMatch;
    for (QTreeWidgetItemIterator it(m_form->treeWidget); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const bool matches = item->text(0).toLower().contains(needle);
        if (!matches && !underMatch.contains(item)) {
            // Hiding is provisional for a parent: if a descendant matches later in the walk, the
            // loop over the ancestors shows it again. With "cam", an item "Area" is hidden first
            // and comes back, expanded, when its child "cam1" is reached.
            item->setHidden(true);
            continue;
        }
        item->setHidden(false);
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent()) {
            up->setHidden(false);
            up->setExpanded(true);
        }
        // This also runs for items that are here only because an ancestor matched, so the mark
        // passes down level by level to the whole subtree. As each of those children opens its
        // ancestors, a matching branch ends up expanded.
        for (int i = 0; i < item->childCount(); ++i)
            underMatch.insert(item->child(i));
    }
}

// Only the hidden state is undone; branches that a search expanded stay open.
void SearchTree::showAllItems()
{
    for (QTreeWidgetItemIterator it(m_form->treeWidget, QTreeWidgetItemIterator::Hidden); *it; ++it)
        (*it)->setHidden(false);
}

bool SearchTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form->searchEdit && event->type() == QEvent::KeyRelease) {
        // Only the main Return key searches; the keypad Enter does not.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return)
            slotSearchButtonClicked();
        // Releases of all keys in the field are consumed here. Typing is not affected, since the
        // line edit inserts text on the key press.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchTree::slotSearchLineEdtTextChanged(const QString &text)
{
    // Set before the test, so clearing the field counts as an edit too.
    m_textEdited = true;
    if (text.isEmpty())
        showAllItems();
}

} // namespace COMMONUSELIB
