/*
 * Drives the searchable tree through its own edit field, button and viewport, then reads the
 * result back from the items' hidden and expanded flags. Before each test a small tree with a
 * known node order is built, and the helpers at the end turn its state into name lists in that
 * order, which the expected lists rely on. The search tests separate two kinds of state: hiding,
 * which is worked out again for each search, and expansion, which stays from one search to the
 * next. Further tests cover the lookup of top-level nodes by guid and the context menu, both on
 * trees they fill themselves.
 */
#include <modulehost/customtree.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace MODULEHost;

namespace {

// The parent item owns the new node and appends it after its existing children, so the order of
// calls is the order in which names() lists them.
ChannelNodeItem *channel(QTreeWidgetItem *parent, const QString &name)
{
    auto *node = new ChannelNodeItem(parent);
    node->setName(name);
    return node;
}

} // namespace

class tst_CustomTree : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each data row as well as each plain test, so hidden flags and
    // expansions left by one row do not reach the next. It builds fourteen nodes; adding, renaming
    // or moving one changes the expected lists below.
    void init()
    {
        tree = std::make_unique<CustomTree>();
        QTreeWidget *view = tree->treeWidget();
        auto *north = new AreaNodeItem(view);
        north->setName(QStringLiteral("North Gate"));
        channel(north, QStringLiteral("Door A"));
        channel(north, QStringLiteral("Yard"));
        auto *south = new AreaNodeItem(view);
        south->setName(QStringLiteral("South"));
        channel(south, QStringLiteral("Lobby"));
        // Lower case and placed under another area, so that one key can match both an area and a
        // channel elsewhere.
        channel(south, QStringLiteral("north wing"));
        auto *server = new DeviceNodeItem(view);
        server->setName(QStringLiteral("Server Room"));
        channel(server, QStringLiteral("Rack"));
        // A deeper tree: an area of recorders with their channels.
        auto *site = new AreaNodeItem(view);
        site->setName(QStringLiteral("Site"));
        // A plain node given the device type, since here the recorder is a child and not a
        // top-level node. It answers type(), but stores nothing under NodeTypeRole.
        auto *first = new TreeNodeItem(site, DeviceNodeType);
        first->setName(QStringLiteral("Recorder 1"));
        channel(first, QStringLiteral("Cam A"));
        channel(first, QStringLiteral("Cam B"));
        auto *second = new TreeNodeItem(site, DeviceNodeType);
        second->setName(QStringLiteral("Recorder 2"));
        channel(second, QStringLiteral("Cam C"));
    }

    void cleanup() { tree.reset(); }

    void nodesCarryTheirTypeAndIcon()
    {
        QTreeWidget *view = tree->treeWidget();
        const QList<QPair<QString, int>> expected{{"North Gate", AreaNodeType},
                                                  {"Door A", ChannelNodeType},
                                                  {"Server Room", DeviceNodeType},
                                                  {"Rack", ChannelNodeType}};
        for (const auto &entry : expected) {
            QTreeWidgetItem *node = find(entry.first);
            QCOMPARE(node->type(), entry.second);
            // type() is fixed at construction while the role is stored as item data, so the two
            // could drift apart and are checked separately.
            QCOMPARE(node->data(0, NodeTypeRole).toInt(), entry.second);
            QVERIFY2(!node->icon(0).isNull(), qPrintable(entry.first));
        }
        // A plain child node stores no type: it reads as 0.
        auto *plain = new TreeNodeItem(view->topLevelItem(0), 9);
        QCOMPARE(plain->type(), 9);
        QCOMPARE(plain->data(0, NodeTypeRole).toInt(), 0);
        plain->setGuid(QStringLiteral("g-1"));
        QCOMPARE(plain->guid(), QStringLiteral("g-1"));
    }

    void searchShowsMatchesWithSubtreesAndAncestors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("expanded");
        // The channels kept for their area count as matches: the area opens.
        QTest::newRow("area keeps its channels")
            << "gate" << QStringList{"North Gate", "Door A", "Yard"} << QStringList{"North Gate"};
        // North Gate matches by itself and keeps both channels. South does not match, but its
        // channel "north wing" does, so South stays and opens while Lobby is hidden.
        QTest::newRow("mixed case, a channel opens its area")
            << "NoRtH" << QStringList{"North Gate", "Door A", "Yard", "South", "north wing"}
            << QStringList{"North Gate", "South"};
        QTest::newRow("channel of a device")
            << "rack" << QStringList{"Server Room", "Rack"} << QStringList{"Server Room"};
        QTest::newRow("no match hides all") << "zzz" << QStringList() << QStringList();
    }

    void searchShowsMatchesWithSubtreesAndAncestors()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, expanded);
        QTest::keyClicks(edit(), key);
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(names(false), visible);
        QCOMPARE(expandedNames(), expanded);

        // The button searches as Return does.
        edit()->setText(key + QLatin1Char('x'));
        QTest::mouseClick(tree->findChild<QPushButton *>("_searchButton"), Qt::LeftButton);
        QCOMPARE(names(false), QStringList());

        // Clearing shows every node at once; expansions stay.
        edit()->clear();
        // names(true) ignores hiding, so equal lists mean that no node is hidden any more.
        QCOMPARE(names(true), names(false));
        QCOMPARE(expandedNames(), expanded);
    }

    // Until something is typed, the button must leave the tree alone: the node hidden by hand
    // stays hidden and the others stay visible.
    void searchIsDisarmedBeforeTyping()
    {
        find("Lobby")->setHidden(true);
        QTest::mouseClick(tree->findChild<QPushButton *>("_searchButton"), Qt::LeftButton);
        QVERIFY(find("Lobby")->isHidden());
        QVERIFY(!find("Yard")->isHidden());
    }

    void clearingShowsNodesHiddenForOtherReasonsToo()
    {
        find("Lobby")->setHidden(true);
        // The typed letter gives clear() something to remove; clearing an empty QLineEdit changes
        // no text and so sends no textChanged.
        QTest::keyClicks(edit(), "x");
        edit()->clear();
        QVERIFY(!find("Lobby")->isHidden());
    }

    void onlyTheMainReturnKeySearches()
    {
        QTest::keyClicks(edit(), "yard");
        // The keypad key must leave the typed text unsearched. The same text is then searched by
        // Return, which shows that the key made the difference and not the text.
        QTest::keyClick(edit(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(names(false), names(true));
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(names(false), (QStringList{"North Gate", "Yard"}));
    }

    // Expansions add up over the searches of a row. After "lobby" and then "yard", South is hidden
    // but still listed as expanded, because expandedNames() does not look at hiding.
    void eachSearchFiltersTheWholeTreeAnew_data()
    {
        QTest::addColumn<QStringList>("keys"); // searched in turn; "" clears the field
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("expanded");
        const QStringList all{"North Gate", "Door A",      "Yard",       "South", "Lobby",
                              "north wing", "Server Room", "Rack",       "Site",  "Recorder 1",
                              "Cam A",      "Cam B",       "Recorder 2", "Cam C"};
        QTest::newRow("a channel inside an area that does not match")
            << QStringList{"lobby"} << QStringList{"South", "Lobby"} << QStringList{"South"};
        QTest::newRow("a narrow search, then cleared")
            << QStringList{"lobby", ""} << all << QStringList{"South"};
        QTest::newRow("another area's channel after a channel")
            << QStringList{"lobby", "yard"} << QStringList{"North Gate", "Yard"}
            << QStringList{"North Gate", "South"};
        // "gate" shows all of North Gate. "lobby" must then take the whole area away again, though
        // it remains expanded.
        QTest::newRow("a channel after its area showed them all")
            << QStringList{"gate", "lobby"} << QStringList{"South", "Lobby"}
            << QStringList{"North Gate", "South"};
        QTest::newRow("an area after one of its channels")
            << QStringList{"lobby", "south"} << QStringList{"South", "Lobby", "north wing"}
            << QStringList{"South"};
        QTest::newRow("a channel two levels down")
            << QStringList{"cam c"} << QStringList{"Site", "Recorder 2", "Cam C"}
            << QStringList{"Site", "Recorder 2"};
        QTest::newRow("a recorder keeps its channels")
            << QStringList{"recorder 1"} << QStringList{"Site", "Recorder 1", "Cam A", "Cam B"}
            << QStringList{"Site", "Recorder 1"};
        // "cam" matches neither Site nor a recorder, only the three channels, so the nodes above
        // them show and open because of what they hold. Recorder 1, left out by "cam c", has to
        // come back.
        QTest::newRow("wider after narrower, two levels down")
            << QStringList{"cam c", "cam"}
            << QStringList{"Site", "Recorder 1", "Cam A", "Cam B", "Recorder 2", "Cam C"}
            << QStringList{"Site", "Recorder 1", "Recorder 2"};
        QTest::newRow("nothing, then one area")
            << QStringList{"zzz", "north gate"} << QStringList{"North Gate", "Door A", "Yard"}
            << QStringList{"North Gate"};
    }

    void eachSearchFiltersTheWholeTreeAnew()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, expanded);
        for (const QString &key : keys) {
            // Without this the keys would run together as "lobbyyard". For the empty key, Return
            // is pressed on an empty field and must leave every node showing.
            edit()->clear();
            QTest::keyClicks(edit(), key);
            QTest::keyClick(edit(), Qt::Key_Return);
        }
        QCOMPARE(names(false), visible);
        QCOMPARE(expandedNames(), expanded);
    }

    // The checks here read isHidden() of single nodes instead of using names(), because the point
    // is each node's own flag and not whether the operator sees it.
    void hiddenNodesKeepWhatIsBelowThemAsItWas()
    {
        // A channel hidden by a search under an area that shows...
        QTest::keyClicks(edit(), "lobby");
        QTest::keyClick(edit(), Qt::Key_Return);
        QVERIFY(find("north wing")->isHidden());
        QVERIFY(!find("Lobby")->isHidden());
        // ...stays so while a later search hides its area; the nodes below a
        // hidden one are not hidden one by one.
        edit()->setText(QStringLiteral("yard"));
        QTest::keyClick(edit(), Qt::Key_Return);
        QVERIFY(find("South")->isHidden());
        QVERIFY(find("north wing")->isHidden());
        QVERIFY(!find("Lobby")->isHidden());
        // Both are top-level nodes with nothing matching "yard" below them, so hiding the top node
        // is enough to remove the subtree from view.
        for (const char *name : {"Server Room", "Site"}) {
            QTreeWidgetItem *node = find(name);
            QVERIFY(node->isHidden());
            for (const QTreeWidgetItem *below : descendants(node))
                QVERIFY2(!below->isHidden(), qPrintable(below->text(0)));
        }
        // Clearing shows all of them again.
        edit()->clear();
        QCOMPARE(names(false), names(true));
        QVERIFY(!find("north wing")->isHidden());
    }

    // The keys are in lower case already, so the name is the side that has to be folded.
    void namesMatchTheirLowerCasedText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("holds");
        QTest::newRow("plain") << "Cam 12-3"
                               << "cam 12" << true;
        QTest::newRow("upper-case name") << "LOBBY EAST"
                                         << "by e" << true;
        // Agrees up to "cam 1" and differs in the next character, so a comparison that stops early
        // would fail here.
        QTest::newRow("near miss") << "Cam 12-3"
                                   << "cam 13" << false;
        QTest::newRow("key longer than name") << "Cam"
                                              << "camera" << false;
        // Needs folding beyond ASCII, since the first letter is an accented capital.
        QTest::newRow("accented") << QString::fromUtf8("ÄUSSERES TOR") << QString::fromUtf8("äuss")
                                  << true;
        // A sign that lower-cases to a plain letter matches as that letter.
        QTest::newRow("kelvin sign") << QChar(0x212A) + QStringLiteral("EY ROOM") << "key" << true;
        // The sharp s lower-cases to itself and is not expanded to two letters, so "ss" is not
        // found.
        QTest::newRow("sharp s is no ss") << QString::fromUtf8("Straße") << "ss" << false;
    }

    void namesMatchTheirLowerCasedText()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(bool, holds);
        QCOMPARE(CustomTree::nameHoldsKey(name, key), holds);
        // Ties the result to plain toLower() and contains(), so a faster way of matching has to
        // agree with it on each row.
        QCOMPARE(CustomTree::nameHoldsKey(name, key), name.toLower().contains(key));
    }

    void searchTextIsLimitedTo15Characters()
    {
        // Twenty letters are typed and a to o stay: further keys are dropped and do not push out
        // earlier ones.
        QTest::keyClicks(edit(), QStringLiteral("abcdefghijklmnopqrst"));
        QCOMPARE(edit()->text(), QStringLiteral("abcdefghijklmno"));
    }

    void searchButtonLosingFocusGreysTheField()
    {
        // Sent by hand, so the test needs neither a shown window nor real focus.
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(tree->findChild<QPushButton *>("_searchButton"), &focusOut);
        QCOMPARE(edit()->styleSheet(), QStringLiteral("color:rgb(100,100,100);"));
    }

    void currentItemTypeFollowsTheCurrentNode()
    {
        // With no current node the type reads as -1, which is distinct from the 0 of a node that
        // stores no type.
        QCOMPARE(tree->currentItemType(), -1);
        QCOMPARE(tree->currentItem(), nullptr);
        tree->treeWidget()->setCurrentItem(find("Server Room"));
        QCOMPARE(tree->currentItemType(), int(DeviceNodeType));
    }

    void topLevelNodeOfAGuidFollowsTheTree()
    {
        // A tree of its own, so the fixture's nodes cannot take part in the lookups.
        CustomTree guids;
        QTreeWidget *view = guids.treeWidget();
        // Creates the item without a parent, so the guid is set before it joins the tree and it
        // can go in at a chosen position; without one it is appended. The view owns it from then
        // on.
        const auto node = [view](const char *guid, int at = -1) {
            auto *item = new AreaNodeItem;
            item->setGuid(QString::fromLatin1(guid));
            view->insertTopLevelItem(at < 0 ? view->topLevelItemCount() : at, item);
            return static_cast<QTreeWidgetItem *>(item);
        };
        QTreeWidgetItem *first = node("g1");
        QTreeWidgetItem *second = node("g2");
        QTreeWidgetItem *third = node("g1");
        // A guid set after the node joined the tree counts too.
        auto *late = new DeviceNodeItem(view);
        late->setGuid(QStringLiteral("g4"));
        QCOMPARE(guids.topLevelNode(QStringLiteral("g1")), first);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g2")), second);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g4")), static_cast<QTreeWidgetItem *>(late));
        QCOMPARE(guids.topLevelNode(QStringLiteral("none")), nullptr);
        // The first in tree order wins, however the nodes came in.
        QTreeWidgetItem *front = node("g1", 0);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g1")), front);
        // Deleting an item takes it out of its tree by itself, whereas the next removal takes it
        // out first and deletes it afterwards. The lookup has to notice both and must not return a
        // dead pointer.
        delete front;
        QCOMPARE(guids.topLevelNode(QStringLiteral("g1")), first);
        delete view->takeTopLevelItem(view->indexOfTopLevelItem(first));
        QCOMPARE(guids.topLevelNode(QStringLiteral("g1")), third);
        // A node whose guid changes is found under its new one only.
        third->setData(0, NodeGuidRole, QStringLiteral("g3"));
        QCOMPARE(guids.topLevelNode(QStringLiteral("g1")), nullptr);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g3")), third);
        // A node the caller does not accept is passed over.
        QTreeWidgetItem *another = node("g2");
        // Both nodes now carry "g2" and second stands first, so without the condition second would
        // be returned.
        QCOMPARE(
            guids.topLevelNode(QStringLiteral("g2"),
                               [second](const QTreeWidgetItem *item) { return item != second; }),
            another);
        // A re-order, then clearing the tree.
        second->setText(0, QStringLiteral("b"));
        another->setText(0, QStringLiteral("a"));
        // Puts another, named "a", ahead of second, named "b", so the first match for "g2" changes
        // although no node came or went.
        view->sortItems(0, Qt::AscendingOrder);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g2")), another);
        // This deletes the items, so the pointers held above must not be used from here on.
        view->clear();
        QCOMPARE(guids.topLevelNode(QStringLiteral("g2")), nullptr);
        QCOMPARE(guids.topLevelNode(QStringLiteral("g3")), nullptr);
    }

    void contextMenuEntriesFollowTheSelection_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("onNode");
        QTest::addColumn<bool>("secondTopLevel");
        QTest::addColumn<QStringList>("entries"); // empty: no menu opens
        QTest::newRow("view root") << "Custom View" << true << false << QStringList{"New View"};
        // This row and the next differ in secondTopLevel alone: the same node offers its entries
        // with two top-level nodes in the tree and none with one.
        QTest::newRow("saved view")
            << "Lobby view" << true << true << QStringList{"Edit View", "Delete View"};
        QTest::newRow("saved view, single top-level node")
            << "Lobby view" << true << false << QStringList();
        QTest::newRow("view root, empty space") << "Custom View" << false << false << QStringList();
        QTest::newRow("area") << "Area" << true << true << QStringList();
    }

    void contextMenuEntriesFollowTheSelection()
    {
        QFETCH(QString, selected);
        QFETCH(bool, onNode);
        QFETCH(bool, secondTopLevel);
        QFETCH(QStringList, entries);
        QTreeWidget *view = tree->treeWidget();
        view->clear();
        auto *root = new TreeNodeItem(view, ViewRootNodeType);
        root->setName(QStringLiteral("Custom View"));
        auto *saved = new TreeNodeItem(root, SavedViewNodeType);
        saved->setName(QStringLiteral("Lobby view"));
        // A plain TreeNodeItem stores no type under this role, so the saved view's type is set by
        // hand.
        saved->setData(0, NodeTypeRole, SavedViewNodeType);
        auto *area = new AreaNodeItem(nullptr);
        area->setName(QStringLiteral("Area"));
        root->addChild(area);
        if (secondTopLevel)
            new AreaNodeItem(view);
        // A child of a collapsed node has no visible rectangle, so the position taken below would
        // not lie on it.
        root->setExpanded(true);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        QTreeWidgetItem *node = find(selected);
        view->setCurrentItem(node);
        // The empty spot is 5 pixels in from the left and bottom edges of the viewport, below the
        // few rows of this tree.
        const QPoint pos = onNode ? view->visualItemRect(node).center()
                                  : QPoint(5, view->viewport()->height() - 5);
        // Checks the premise of the row: the position must hit a node, or miss them all, before
        // the event is sent.
        QCOMPARE(view->indexAt(pos).isValid(), onNode);

        QStringList shown;
        // Queued before the event because a menu running its own event loop would hold up
        // sendEvent(). The timer then fires inside that loop, notes the entries and closes the
        // popup, which lets the call return.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                for (QAction *action : popup->actions())
                    shown << action->text();
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos);
        // Goes to the viewport, since pos is in viewport coordinates.
        QApplication::sendEvent(view->viewport(), &event);
        // If no menu opened, the timer is still pending and fires here while shown exists; it
        // finds no popup and leaves the list empty.
        QCoreApplication::processEvents();
        QCOMPARE(shown, entries);
    }

private:
    QLineEdit *edit() const { return tree->findChild<QLineEdit *>("_searchEdit"); }

    // Looks through all levels for the exact name, case included. Gives null when there is none,
    // and most callers use the result directly, so they must ask for a name that is in the tree.
    QTreeWidgetItem *find(const QString &name) const
    {
        const auto found =
            tree->treeWidget()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Collects the nodes below in pre-order, without the given node; a leaf gives an empty list,
    // which ends the recursion.
    static QList<QTreeWidgetItem *> descendants(QTreeWidgetItem *node)
    {
        QList<QTreeWidgetItem *> result;
        for (int i = 0; i < node->childCount(); ++i)
            result << node->child(i) << descendants(node->child(i));
        return result;
    }

    // Whether the operator sees the node: neither it nor a node above it is
    // hidden.
    static bool isShown(const QTreeWidgetItem *node)
    {
        // isHidden() tells about the item's own flag, so the walk has to go up through the
        // parents.
        for (; node; node = node->parent()) {
            if (node->isHidden())
                return false;
        }
        return true;
    }

    // Names in pre-order: of every node, or only of those that show.
    QStringList names(bool all) const
    {
        QStringList result;
        // Without filter flags the iterator visits hidden and collapsed nodes too, and yields null
        // at the end.
        for (QTreeWidgetItemIterator it(tree->treeWidget()); *it; ++it) {
            if (all || isShown(*it))
                result << (*it)->text(0);
        }
        return result;
    }

    QStringList expandedNames() const
    {
        QStringList result;
        for (QTreeWidgetItemIterator it(tree->treeWidget()); *it; ++it) {
            if ((*it)->isExpanded())
                result << (*it)->text(0);
        }
        return result;
    }

    // The tree has no parent widget, so this pointer owns it; cleanup() destroys it together with
    // its items.
    std::unique_ptr<CustomTree> tree;
};

QTEST_MAIN(tst_CustomTree)
#include "tst_customtree.moc"
