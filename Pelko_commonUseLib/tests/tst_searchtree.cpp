/*
 * Checks the filter of a SearchTree: a click on the button or a released Return key hides each
 * item that is neither a match, an ancestor of one nor inside a matching subtree. TreeFixture
 * builds a tree of nine items and search() types and clicks as a user would. visible() flattens
 * the items left into one comma-separated string, so that a whole tree state is compared at once.
 */
#include <Pelko_commonUseLib/searchtree.h>

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using COMMONUSELIB::SearchTree;

namespace {

// Found by object name, as is the button. If the name changes in the widget, this returns null and
// the tests crash on it.
QLineEdit *searchEdit(SearchTree *tree)
{
    return tree->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
}

QPushButton *searchButton(SearchTree *tree)
{
    return tree->findChild<QPushButton *>(QStringLiteral("_searchButton"));
}

// A tree of two levels and one deeper branch:
//   Gate: front camera 2, back door
//   Yard: pole 1
//   Camera hall: lobby, stairs: stair cam
class TreeFixture
{
public:
    TreeFixture()
    {
        // Items created with a parent belong to it, so the tree widget deletes them and nothing is
        // freed here.
        QTreeWidget *t = tree.getTreeWidget();
        auto *gate = new QTreeWidgetItem(t, {QStringLiteral("Gate")});
        new QTreeWidgetItem(gate, {QStringLiteral("front camera 2")});
        new QTreeWidgetItem(gate, {QStringLiteral("back door")});
        auto *yard = new QTreeWidgetItem(t, {QStringLiteral("Yard")});
        new QTreeWidgetItem(yard, {QStringLiteral("pole 1")});
        auto *hall = new QTreeWidgetItem(t, {QStringLiteral("Camera hall")});
        new QTreeWidgetItem(hall, {QStringLiteral("lobby")});
        auto *stairs = new QTreeWidgetItem(hall, {QStringLiteral("stairs")});
        new QTreeWidgetItem(stairs, {QStringLiteral("stair cam")});
    }
    // The names of the items that are not hidden, in tree order.
    QString visible()
    {
        QStringList names;
        // Tests the hidden state only: children of a collapsed item are listed as well.
        for (QTreeWidgetItemIterator it(tree.getTreeWidget(), QTreeWidgetItemIterator::NotHidden);
             *it; ++it)
            names << (*it)->text(0);
        return names.join(QLatin1Char(','));
    }
    // The recursive flag is needed to reach nested items. Yields null when no item has this exact
    // text.
    QTreeWidgetItem *item(const QString &name)
    {
        return tree.getTreeWidget()
            ->findItems(name, Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    }
    // Setting a text does not filter yet; the click does.
    void search(const QString &text)
    {
        searchEdit(&tree)->setText(text);
        QTest::mouseClick(searchButton(&tree), Qt::LeftButton);
    }
    SearchTree tree;
};

} // namespace

class TestSearchTree : public QObject
{
    Q_OBJECT

private slots:
    void keepsMatchesAncestorsAndSubtrees_data();
    void keepsMatchesAncestorsAndSubtrees();
    void showsAndExpandsAncestorsOfAMatch();
    void returnReleasedSearchesKeypadEnterDoesNot();
    void clearingShowsEverythingWithoutAClick();
    void clickBeforeAnyTypingChangesNothing();
    void takesAtMostFifteenCharacters();
};

void TestSearchTree::keepsMatchesAncestorsAndSubtrees_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("visible");
    // "front camera 2" matches, so Gate stays without "back door". "Camera hall" matches by itself
    // and so keeps its whole subtree, "lobby" included.
    QTest::newRow("CAM, any case") << "CAM"
                                   << "Gate,front camera 2,Camera hall,lobby,stairs,stair cam";
    QTest::newRow("inside a word") << "era 2"
                                   << "Gate,front camera 2";
    // Only "stair cam" contains this text; both its ancestors stay, but "lobby" goes.
    QTest::newRow("a match deep down") << "stair c"
                                       << "Camera hall,stairs,stair cam";
    QTest::newRow("a parent keeps its subtree") << "yard"
                                                << "Yard,pole 1";
    QTest::newRow("nothing matches") << "zzz"
                                     << "";
    // The text must occur as one piece; the initials of "front camera 2" do not count.
    QTest::newRow("no match on initials") << "fc2"
                                          << "";
}

void TestSearchTree::keepsMatchesAncestorsAndSubtrees()
{
    QFETCH(QString, text);
    QFETCH(QString, visible);
    TreeFixture f;
    f.search(text);
    QCOMPARE(f.visible(), visible);
}

void TestSearchTree::showsAndExpandsAncestorsOfAMatch()
{
    TreeFixture f;
    f.search(QStringLiteral("lobby")); // hides Gate and Yard
    f.search(QStringLiteral("front"));
    QVERIFY(!f.item(QStringLiteral("Gate"))->isHidden());
    // Gate was hidden by the first search, so the second must show it again and also open it, or
    // the match would stay out of sight.
    QVERIFY(f.item(QStringLiteral("Gate"))->isExpanded());
    QVERIFY(f.item(QStringLiteral("Camera hall"))->isHidden());
}

void TestSearchTree::returnReleasedSearchesKeypadEnterDoesNot()
{
    TreeFixture f;
    searchEdit(&f.tree)->setText(QStringLiteral("pole"));
    QTest::keyRelease(searchEdit(&f.tree), Qt::Key_Enter, Qt::KeypadModifier);
    // Eight commas mean nine names, so nothing was filtered. Only releases are sent here, without
    // a press, since the search hangs on the release.
    QCOMPARE(f.visible().count(QLatin1Char(',')), 8);
    QTest::keyRelease(searchEdit(&f.tree), Qt::Key_Return);
    QCOMPARE(f.visible(), QStringLiteral("Yard,pole 1"));
}

void TestSearchTree::clearingShowsEverythingWithoutAClick()
{
    TreeFixture f;
    const QString all = f.visible();
    f.search(QStringLiteral("lobby"));
    QVERIFY(f.visible() != all);
    // Emptying the field brings back all items through the text change alone.
    searchEdit(&f.tree)->clear();
    QCOMPARE(f.visible(), all);
}

void TestSearchTree::clickBeforeAnyTypingChangesNothing()
{
    TreeFixture f;
    // Hidden by hand, so that a click which ran a search for the empty text would give itself away
    // by showing the item again.
    f.item(QStringLiteral("Yard"))->setHidden(true);
    QTest::mouseClick(searchButton(&f.tree), Qt::LeftButton);
    QVERIFY(f.item(QStringLiteral("Yard"))->isHidden());
}

void TestSearchTree::takesAtMostFifteenCharacters()
{
    SearchTree tree;
    QCOMPARE(tree.objectName(), QStringLiteral("COMMONUSELIB__SearchTree"));
    // Types 18 characters, of which the first 15 are kept. They are typed as key events, the way a
    // user enters them.
    QTest::keyClicks(searchEdit(&tree), QStringLiteral("0123456789abcdefgh"));
    QCOMPARE(searchEdit(&tree)->text(), QStringLiteral("0123456789abcde"));
}

QTEST_MAIN(TestSearchTree)
#include "tst_searchtree.moc"
