/*
 * Drives the saved-view tree through its slots, menu actions and context menu, then checks what
 * reached the local store, the simulated player's call log and the modal dialogs. The store and
 * the PlayerViewCore singleton live for the whole run, so init() brings both back to a known
 * state: no views, four windows, an empty log. Tests store their views first and build the tree
 * afterwards, except where they check how a living tree follows changes. A ModalResponder has to
 * be in place before the action that opens a dialog, because that action does not return until the
 * dialog is answered.
 */
#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/treenodemenu.h>
#include <modulehost/viewdialogs.h>

#include "viewstore.h"

#include <streamview/streamview_sim.h>

#include <playercalllog.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

// The live view's tree of saved views against the data center on a local store.
class tst_PlayerViewTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PlayerSim_Reset();
        QVERIFY(m_store.open());
        // Proves that the store takes a view before the tests rely on it; init() wipes this one,
        // so no test sees it.
        QVERIFY(!m_store.addView(QStringLiteral("seed"), 4).isEmpty());
    }
    void init()
    {
        // The log is cleared last, so that nothing the split to four windows writes there is
        // counted by a test.
        QVERIFY(m_store.wipe());
        PlayerViewCore::instance()->spliteWindow(SPLIT_4);
        PlayerSim_ClearCallLog();
    }
    // Qt Test runs this after a failed check too, so no tree is left listening when the next
    // init() wipes the store.
    void cleanup() { tree.reset(); }
    void cleanupTestCase()
    {
        PlayerViewCore::release();
        m_store.close();
    }

    // The names go in as B, C, A, so the expected order cannot come from insertion order. A divide
    // of -1 stands for no current view, which holds until one is added or opened.
    void listsViewsInNameOrderWithNewViewLast()
    {
        for (const char *name : {"B", "C", "A"})
            QVERIFY(!m_store.addView(QLatin1String(name), 4).isEmpty());
        tree = std::make_unique<PlayerViewTree>();
        QCOMPARE(children(), QStringList({"A", "B", "C", "New View"}));
        QCOMPARE(tree->treeWidget()->topLevelItemCount(), 2);
        QVERIFY(tree->defaultViewNode()->isHidden());
        QCOMPARE(tree->rootNode()->data(0, NodeTypeRole).toInt(), int(ViewRootNodeType));
        QCOMPARE(tree->getCurrentViewInfo().divide, -1);

        // Added ones go to their place; an equal name after the existing one.
        const QString second = m_store.addView(QStringLiteral("B"), 9);
        // Adding a view also makes it current: AB is added last, and the check below finds it as
        // the current name.
        QVERIFY(!m_store.addView(QStringLiteral("AB"), 4).isEmpty());
        QCOMPARE(children(), QStringList({"A", "AB", "B", "B", "C", "New View"}));
        // In A, AB, B, B, C the index 3 is the later B; its guid shows that the new one went
        // behind the existing one.
        QCOMPARE(tree->rootNode()->child(3)->data(0, NodeGuidRole).toString(), second);
        QCOMPARE(tree->getCurrentViewInfo().name, QStringLiteral("AB"));

        // A rename keeps the node's place and makes the view current.
        QVERIFY(m_store.core()->EditView(second, QStringLiteral("Z"), 16));
        // Z stays between B and C, so the children are in name order only until a rename.
        QCOMPARE(children(), QStringList({"A", "AB", "B", "Z", "C", "New View"}));
        QCOMPARE(tree->rootNode()->child(3)->data(0, NodeDivideRole).toInt(), 16);
        QCOMPARE(tree->getCurrentViewInfo().guid, second);
    }

    void contextMenuOffersTheEntriesOfTheNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("root") << "Custom View" << QStringList{"New View"};
        QTest::newRow("saved view") << "Lobby" << QStringList{"Edit View", "Delete View"};
        // An empty list also fits a node that opens no menu at all, since nothing is then appended
        // to the shown entries.
        QTest::newRow("new view") << "New View" << QStringList();
    }
    void contextMenuOffersTheEntriesOfTheNode()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, entries);
        QVERIFY(!m_store.addView(QStringLiteral("Lobby"), 4).isEmpty());
        tree = std::make_unique<PlayerViewTree>();
        // visualItemRect() gives an empty rectangle for an item under a collapsed parent, so the
        // event would miss the child nodes.
        tree->rootNode()->setExpanded(true);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        QTreeWidget *view = tree->treeWidget();
        QTreeWidgetItem *item = find(node);
        view->setCurrentItem(item);
        QStringList shown;
        // Queued before the event is sent, because an open menu holds up sendEvent() in its own
        // event loop. The timer fires inside that loop, notes the entries and closes the popup,
        // which lets the test go on.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                for (QAction *action : popup->actions())
                    shown << action->text();
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, view->visualItemRect(item).center());
        QApplication::sendEvent(view->viewport(), &event);
        // If no menu opened, the timer is still pending; it runs here, while the captured list is
        // in scope.
        QCoreApplication::processEvents();
        QCOMPARE(shown, entries);
    }

    void doubleClickOnRootOrDefaultRunsNothing()
    {
        // The log was last cleared in init(), so building the tree must leave it empty as well.
        tree = std::make_unique<PlayerViewTree>();
        UI_PARTS::ModalResponder responder;
        tree->slotItemClicked(tree->rootNode(), 0);
        tree->slotItemClicked(tree->defaultViewNode(), 0);
        QCOMPARE(responder.count(), 0);
        QVERIFY(callLog(QString()).isEmpty());
    }

    void openingAViewSplitsAndConnectsEachChannelAtItsPosition()
    {
        const QString device =
            m_store.addDevice(QStringLiteral("DV1"), QStringLiteral("10.1.0.1"), 8);
        QVERIFY(m_store.placeInArea(device, 8));
        const QString view = m_store.addView(QStringLiteral("Yard"), 9);
        // Channel 3 goes to position 7 and channel 1 to position 2, so a mix-up of channel number,
        // position or order of adding would show in the log.
        QVERIFY(m_store.core()->AddViewChannel(view, m_store.channelGuid(device, 3), 7));
        QVERIFY(m_store.core()->AddViewChannel(view, m_store.channelGuid(device, 1), 2));
        const QString empty = m_store.addView(QStringLiteral("Empty"), 16);
        tree = std::make_unique<PlayerViewTree>();
        PlayerSim_ClearCallLog();
        UI_PARTS::ModalResponder responder;

        tree->slotItemClicked(tree->viewNode(view), 0);
        QCOMPARE(callLog(QStringLiteral("DividWindow")), QStringList{"DividWindow 9"});
        QStringList connects = callLog(QStringLiteral("Connect"));
        // The order in which the channels connect is left open; sorting makes the comparison
        // independent of it.
        connects.sort();
        QCOMPARE(connects, QStringList({"Connect DV1 1 window 2", "Connect DV1 3 window 7"}));
        QCOMPARE(PlayerViewCore::instance()->GetWindowNum(), 9);
        QCOMPARE(tree->getCurrentViewInfo().guid, view);
        QCOMPARE(tree->getCurrentViewInfo().name, QStringLiteral("Yard"));
        QCOMPARE(tree->getCurrentViewInfo().divide, 9);
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());

        // Opening another view first empties every window.
        PlayerSim_ClearCallLog();
        tree->slotItemClicked(tree->viewNode(empty), 0);
        // The count is that of the old layout: nine windows are emptied before the split to 16.
        // Emptying after the split would touch the new layout instead.
        QCOMPARE(callLog(QStringLiteral("CleanChnInfo")).size(), 9);
        QVERIFY(callLog(QStringLiteral("Connect")).isEmpty());
        QCOMPARE(PlayerViewCore::instance()->GetWindowNum(), 16);
        QCOMPARE(tree->getCurrentViewInfo().guid, empty);
    }

    void confirmedDeleteClearsTheCurrentView_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused by the store") << true;
    }
    // The view is opened first, so that there is a current view to lose. It is cleared in both
    // rows, even when the store refuses and the node and the stored view remain.
    void confirmedDeleteClearsTheCurrentView()
    {
        QFETCH(bool, refused);
        const QString view = m_store.addView(QStringLiteral("Lobby"), 4);
        tree = std::make_unique<PlayerViewTree>();
        tree->slotItemClicked(tree->viewNode(view), 0);
        if (refused)
            QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_view"), QStringLiteral("DELETE")));
        // The menu action has no argument for the view; it works on the tree's current item.
        tree->treeWidget()->setCurrentItem(tree->viewNode(view));
        UI_PARTS::ModalResponder responder;
        // Answer 1 confirms the question; the declined case pushes 2.
        responder.pushAnswer(1);
        tree->nodeMenu()->deleteViewAction()->trigger();

        const auto boxes = responder.requests(ModalRequest::MessageBox);
        QCOMPARE(boxes.first().title, QStringLiteral("Delete View"));
        QCOMPARE(boxes.first().text,
                 QStringLiteral("The operation will delete the view,continue?"));
        QCOMPARE(tree->getCurrentViewInfo().guid, QString());
        QCOMPARE(tree->getCurrentViewInfo().divide, -1);
        QCOMPARE(tree->viewNode(view) != nullptr, refused);
        QCOMPARE(m_store.storedViews().size(), refused ? 1 : 0);
        // A refused delete shows two boxes, first the question and then the error; a successful
        // one shows just the question.
        QCOMPARE(boxes.size(), refused ? 2 : 1);
        if (refused) {
            QCOMPARE(boxes.last().icon, QStringLiteral("error"));
            QCOMPARE(boxes.last().text, QStringLiteral("Delete view fail!"));
        }
    }

    // Calls the slot directly instead of triggering the action. The current view, its node and the
    // stored row must all outlast the answer 2.
    void declinedDeleteKeepsEverything()
    {
        const QString view = m_store.addView(QStringLiteral("Lobby"), 4);
        tree = std::make_unique<PlayerViewTree>();
        tree->slotItemClicked(tree->viewNode(view), 0);
        tree->treeWidget()->setCurrentItem(tree->viewNode(view));
        UI_PARTS::ModalResponder responder;
        responder.pushAnswer(2);
        tree->slotDelViewActionClicked();
        QCOMPARE(tree->getCurrentViewInfo().guid, view);
        QVERIFY(tree->viewNode(view));
        QCOMPARE(m_store.storedViews().size(), 1);
    }

    void editHandsTheViewToTheDialog_data()
    {
        QTest::addColumn<int>("divide");
        QTest::addColumn<int>("handed");
        QTest::newRow("nine") << 9 << 9;
        // A view stored with divide 0 reaches the dialog as 4, while 9 is passed on as it is.
        QTest::newRow("zero as four") << 0 << 4;
    }
    void editHandsTheViewToTheDialog()
    {
        QFETCH(int, divide);
        QFETCH(int, handed);
        const QString view = m_store.addView(QStringLiteral("Lobby"), divide);
        tree = std::make_unique<PlayerViewTree>();
        tree->treeWidget()->setCurrentItem(tree->viewNode(view));
        UI_PARTS::ModalResponder responder;
        UViewInfo seen;
        // Runs in place of a user while the dialog exists and copies its view out. If another kind
        // of dialog opened, the copy would stay blank and the guid check would fail. The returned
        // 0 equals QDialog::Rejected, so nothing is edited.
        responder.setDialogHandler([&seen](QDialog *dialog) {
            if (auto *edit = qobject_cast<EditViewDlg *>(dialog))
                seen = edit->viewInfo();
            return 0;
        });
        tree->nodeMenu()->editViewAction()->trigger();
        QCOMPARE(seen.guid, view);
        QCOMPARE(seen.name, QStringLiteral("Lobby"));
        QCOMPARE(seen.divide, handed);
    }

    void newViewEmptiesTheWindowsAndAddsThroughTheDialog()
    {
        tree = std::make_unique<PlayerViewTree>();
        // Moves away from the four windows of init(), so that the 16 stored with the new view can
        // only come from the present split. The log is not cleared afterwards, so the 16 cleaning
        // calls include any the split itself makes.
        PlayerViewCore::instance()->spliteWindow(SPLIT_16);
        UI_PARTS::ModalResponder responder;
        responder.setDialogHandler([](QDialog *dialog) {
            // The edit is found by its object name; renaming it in the dialog makes findChild()
            // return null here.
            dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText("Gate");
            // Confirms as the button would; the slot has to set the dialog's result, which is then
            // handed back as the answer.
            static_cast<AddViewDlg *>(dialog)->slotSureClicked();
            return dialog->result();
        });
        tree->slotItemClicked(tree->newViewNode(), 0);
        QCOMPARE(callLog(QStringLiteral("CleanChnInfo")).size(), 16);
        QCOMPARE(children(), QStringList({"Gate", "New View"}));
        QCOMPARE(tree->getCurrentViewInfo().name, QStringLiteral("Gate"));
        QCOMPARE(tree->getCurrentViewInfo().divide, 16);
    }

private:
    // Texts of the root's direct children from top to bottom, with the fixed New View entry
    // included.
    QStringList children() const
    {
        QStringList names;
        for (int i = 0; i < tree->rootNode()->childCount(); ++i)
            names << tree->rootNode()->child(i)->text(0);
        return names;
    }
    // The recursive flag is needed because the view nodes lie below the root. With equal names the
    // first match is returned, and null if there is none.
    QTreeWidgetItem *find(const QString &name) const
    {
        const auto found =
            tree->treeWidget()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    ViewStore m_store;
    // Declared after the store, so it is destroyed first even if cleanup() did not run.
    std::unique_ptr<PlayerViewTree> tree;
};

QTEST_MAIN(tst_PlayerViewTree)
#include "tst_playerviewtree.moc"
