/*
 * Drives an ElectronicMapSetPage through adding, editing, deleting and refreshing its map server,
 * with a fake map server and a store behind it. One fixture is opened for the whole run, then
 * started and ended around each case. Dialogs are answered by a handler or by answers pushed
 * beforehand, and these must be in place before the signal that raises the dialog, because the
 * checks follow at once. Results are read from the picture hint, the server bar's texts, the area
 * list and the requests the fake server noted. Cases that need a loaded map begin with
 * addAndLoad().
 */
#include <Pelko_electronicMap/electronicmapsetpage.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mappagetest.h"

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_commonUseLib/webview.h>
#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace PELKO_ELECTRONICMAP_MODULE;
using UI_PARTS::ModalRequest;

namespace {

// Given to the fixture for each case, and also the one request the fake server must have noted
// after a refresh.
const QString LocationPath = QStringLiteral("/markerLocation.html");

COMMONUSELIB::PictureHintWidget *pictureHint(QWidget &page)
{
    // Found by type and object name. A renamed widget gives null here, and the callers use the
    // result without a check.
    return page.findChild<COMMONUSELIB::PictureHintWidget *>(QStringLiteral("pictureHint"));
}

ElectronicMapServerOperWidget *serverBar(QWidget &page)
{
    return page.findChild<ElectronicMapServerOperWidget *>(QStringLiteral("serverOperWidget"));
}

// The bar's connection hint.
QString barHint(QWidget &page)
{
    // value() gives an empty string when the list is shorter, so a missing text fails the
    // comparison instead of stopping the run. Entry 2 of the same list names the server.
    return serverBar(page)->getServerStatus().value(1);
}

// Fills the server dialog with the values and saves it. A message box shown
// while the handler is set is noted in `boxes` as "title: text" and answered
// with its first button (Ok).
std::function<int(QDialog *)> fillServerDialog(const QString &name, int port,
                                               QStringList *boxes = nullptr)
{
    // `boxes` is captured as a pointer, so the list must outlive the handler that holds it.
    return [name, port, boxes](QDialog *dialog) {
        // One handler gets both kinds of dialog, so message boxes are sorted out first: they have
        // none of the fields filled in below.
        if (auto *box = qobject_cast<COMMONUSELIB::MessageBox *>(dialog)) {
            if (boxes)
                *boxes << box->findChild<QLabel *>(QStringLiteral("title"))->text() +
                              QStringLiteral(": ") +
                              box->findChild<QLabel *>(QStringLiteral("text"))->text();
            box->findChild<QPushButton *>(QStringLiteral("firstbutton"))->click();
            return box->result();
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(name);
        dialog->findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
            ->setIp(QStringLiteral("127.0.0.1"));
        dialog->findChild<QLineEdit *>(QStringLiteral("serverPort"))
            ->setText(QString::number(port));
        // Saving goes through the real button, so the dialog's own checks run and result() tells
        // whether it accepted the values.
        dialog->findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
        return dialog->result();
    };
}

} // namespace

class tst_ElectronicMapSetPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addLeavesThePageUnloadedUntilRefresh();
    void editEmptiesListAndMapAndDeleteReturnsToTheHint();
    void refusedChangeSaysSoAtOnce_data();
    void refusedChangeSaysSoAtOnce();
    void failedRefreshKeepsTheListAndSaysSoInTheBar();
    void areaDoubleClickShowsItsMarkerButTheRootSendsNothing();
    void otherServerTypesAreIgnored();

private:
    // A page whose server was added through its dialog and loaded.
    void addAndLoad(ElectronicMapSetPage &page);

    // Must stay the first member: members are initialised in the order they are declared, and the
    // three references below bind to parts of this one.
    MapPageFixture m_fixture;
    MapStore &m_store = m_fixture.store;
    // Refers to the unique_ptr and not to the object in it, so it still reaches the right server
    // if the fixture puts another one there.
    std::unique_ptr<FakeMapServer> &m_server = m_fixture.server;
    std::unique_ptr<UI_PARTS::ModalResponder> &m_responder = m_fixture.responder;
};

void tst_ElectronicMapSetPage::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void tst_ElectronicMapSetPage::cleanupTestCase()
{
    m_fixture.close();
}

void tst_ElectronicMapSetPage::init()
{
    // The areas are given as b2, b1 on purpose: a list that reads b1, b2 later shows that the page
    // sorts by name.
    QVERIFY(m_fixture.startCase({QStringLiteral("b2"), QStringLiteral("b1")}, LocationPath,
                                FakeMapServer::pageWithScript()));
}

void tst_ElectronicMapSetPage::cleanup()
{
    m_fixture.endCase();
}

void tst_ElectronicMapSetPage::addAndLoad(ElectronicMapSetPage &page)
{
    page.resize(900, 600);
    page.show();
    QVERIFY(pictureHint(page)->isVisible());
    // The first show's load, 10 ms later, finds no server yet.
    QTest::qWait(100);
    // Set before the signal below, since the dialog is raised and answered while that signal is
    // being handled; hasServer() is checked right after it.
    m_responder->setDialogHandler(fillServerDialog(QStringLiteral("Map"), m_server->port()));
    emit pictureHint(page)->addServerBtClicked();
    QVERIFY(EleMapServerSetup::instance()->hasServer());
    QVERIFY(!pictureHint(page)->isVisible());
    // Adding a server does not load the map. This refresh does, and it ends later through the
    // event loop, hence the wait of up to 20 seconds for the hint.
    emit serverBar(page)->signalConnectServerBtClicked(false);
    QTRY_COMPARE_WITH_TIMEOUT(barHint(page), QStringLiteral("load electronic map success!"), 20000);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

void tst_ElectronicMapSetPage::addLeavesThePageUnloadedUntilRefresh()
{
    ElectronicMapSetPage page;
    page.resize(900, 600);
    page.show();
    QVERIFY(pictureHint(page)->isVisible());
    // The first show without a server loads nothing.
    QTest::qWait(100);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    m_responder->setDialogHandler(fillServerDialog(QStringLiteral("Map"), m_server->port()));
    page.slotAddServerBtClicked();
    QVERIFY(!pictureHint(page)->isVisible());
    QCOMPARE(barHint(page), QStringLiteral("electronic map not refresh yet!"));
    // Entry 2 reads name, colon, ip, two spaces and port, so the spacing in this text matters.
    QCOMPARE(serverBar(page)->getServerStatus().value(2),
             QStringLiteral("Map:127.0.0.1  %1").arg(m_server->port()));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QTest::qWait(100);
    // The 100 ms above are longer than the 10 ms after which a first show loads, so a load started
    // by the add would have left a request here.
    QVERIFY(m_server->requests().isEmpty());

    emit serverBar(page)->signalConnectServerBtClicked(false);
    // Compared without waiting: the bar must change while the signal is handled, before any answer
    // of the server can be processed.
    QCOMPARE(barHint(page), QStringLiteral("electronic map refreshing..."));
    QTRY_COMPARE_WITH_TIMEOUT(barHint(page), QStringLiteral("load electronic map success!"), 20000);
    // Compares the whole list, so a second load of the page would fail the case as well.
    QCOMPARE(m_server->requests(), QStringList{LocationPath});
    // Every cached area, by name.
    QCOMPARE(listedAreas(page), (QStringList{"b1", "b2"}));
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
}

void tst_ElectronicMapSetPage::editEmptiesListAndMapAndDeleteReturnsToTheHint()
{
    ElectronicMapSetPage page;
    addAndLoad(page);
    QCOMPARE(listedAreas(page).size(), 2);

    // Only the name changes; list and map are emptied all the same.
    m_responder->setDialogHandler(fillServerDialog(QStringLiteral("Renamed"), m_server->port()));
    // The handler has saved the dialog by the time this returns, so the checks below need no
    // waiting.
    emit serverBar(page)->signalEditServerBtClicked();
    QCOMPARE(EleMapServerSetup::instance()->serverInfo().name, QStringLiteral("Renamed"));
    QCOMPARE(barHint(page), QStringLiteral("electronic map not refresh yet!"));
    QVERIFY(listedAreas(page).isEmpty());
    QVERIFY(page.webView()->url().isEmpty());
    QVERIFY(!pictureHint(page)->isVisible());

    // Not confirmed: nothing happens.
    m_responder->setDialogHandler(nullptr);
    // The handler set above answers a message box with Ok, so it is cleared before Cancel is
    // pushed for the delete prompt.
    m_responder->pushAnswer(COMMONUSELIB::MessageBox::Cancel);
    emit serverBar(page)->signalDeleteServerBtClicked();
    QVERIFY(EleMapServerSetup::instance()->hasServer());
    QVERIFY(!pictureHint(page)->isVisible());

    m_responder->pushAnswer(COMMONUSELIB::MessageBox::Ok);
    emit serverBar(page)->signalDeleteServerBtClicked();
    // Two prompts have been noted by now, the cancelled one and this one, so the last is taken.
    QCOMPARE(m_responder->requests(ModalRequest::MessageBox).last().text,
             QStringLiteral("Make sure to delete the electronic map server?"));
    QVERIFY(!EleMapServerSetup::instance()->hasServer());
    QVERIFY(pictureHint(page)->isVisible());
    // isHidden() speaks of the bar itself, whereas !isVisible() would also hold if just a parent
    // were hidden.
    QVERIFY(serverBar(page)->isHidden());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

void tst_ElectronicMapSetPage::refusedChangeSaysSoAtOnce_data()
{
    // The operation is both the SQL statement the store is told to refuse and the choice of the
    // page action that sends it.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "INSERT"
                         << "Add EleMap server failed!";
    QTest::newRow("edit") << "UPDATE"
                          << "Edit EleMap server failed!";
    QTest::newRow("delete") << "DELETE"
                            << "Delete EleMap server failed!";
}

void tst_ElectronicMapSetPage::refusedChangeSaysSoAtOnce()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    if (operation == QLatin1String("INSERT")) {
        // The store makes its server table with the first server.
        QVERIFY(m_store.core()->DeleteServer(
            m_store.addMapServer(QStringLiteral("gone"), QStringLiteral("127.0.0.1"), 80),
            EMapServer));
    }
    ElectronicMapSetPage page;
    if (operation != QLatin1String("INSERT"))
        addAndLoad(page);
    else
        page.show();
    // A failed check in addAndLoad() returns from that helper alone, so the flag is asked here to
    // end the case too.
    if (QTest::currentTestFailed())
        return;
    // Taken before the refusal: empty for an add, b1 and b2 for an edit or a delete.
    const QStringList listed = listedAreas(page);
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));
    // The server dialog is filled and saved the first time; shown again, what
    // it holds is noted ("name ip port") and it is cancelled.
    QStringList steps;
    bool filled = false;
    const auto fill = fillServerDialog(QStringLiteral("Other"), m_server->port(), &steps);
    m_responder->setDialogHandler([&](QDialog *dialog) {
        // For an add, the server dialog comes first and is filled and saved, `filled` turning
        // true; the refusal's box is noted and answered with Ok; the dialog shown again falls
        // through to the lines below. A delete raises message boxes alone, so `filled` stays
        // false.
        if (qobject_cast<COMMONUSELIB::MessageBox *>(dialog) || !filled) {
            filled = filled || !qobject_cast<COMMONUSELIB::MessageBox *>(dialog);
            return fill(dialog);
        }
        steps << QStringLiteral("again: %1 %2 %3")
                     .arg(dialog->findChild<QLineEdit *>(QStringLiteral("serverName"))->text(),
                          dialog
                              ->findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
                              ->getIp(),
                          dialog->findChild<QLineEdit *>(QStringLiteral("serverPort"))->text());
        // Cancelling ends the round. Saving again would be refused again and bring the dialog back
        // once more.
        dialog->findChild<QPushButton *>(QStringLiteral("cancleBt"))->click();
        return dialog->result();
    });
    if (operation == QLatin1String("INSERT"))
        page.slotAddServerBtClicked();
    else if (operation == QLatin1String("UPDATE"))
        emit serverBar(page)->signalEditServerBtClicked();
    else
        emit serverBar(page)->signalDeleteServerBtClicked();

    // The wait ended with the refusal, not by its time-out.
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QStringList expected{QStringLiteral("Prompt: ") + message};
    // A refused add or edit keeps what the operator typed.
    if (operation != QLatin1String("DELETE"))
        expected << QStringLiteral("again: Other 127.0.0.1 %1").arg(m_server->port());
    else
        expected.prepend(QStringLiteral("Prompt: Make sure to delete the electronic map server?"));
    // Compares order as well as content: for a delete the question comes before the refusal, for
    // the others the refusal comes before the dialog shown again.
    QCOMPARE(steps, expected);
    // The page keeps its state.
    QCOMPARE(listedAreas(page), listed);
    // Without a server the hint was up before the refused add and must still be; with one it stays
    // away.
    QCOMPARE(pictureHint(page)->isVisible(), operation == QLatin1String("INSERT"));
}

void tst_ElectronicMapSetPage::failedRefreshKeepsTheListAndSaysSoInTheBar()
{
    ElectronicMapSetPage page;
    addAndLoad(page);
    // Shortened after the first load, which keeps the normal limit. A silent server then makes the
    // refresh fail after 300 ms, well within the default wait of QTRY_COMPARE.
    page.setLoadTimeoutMs(300);
    m_server->setSilent(true);
    emit serverBar(page)->signalConnectServerBtClicked(false);
    QTRY_COMPARE(barHint(page), QStringLiteral("load electronic map failed!"));
    QCOMPARE(listedAreas(page).size(), 2);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
}

void tst_ElectronicMapSetPage::areaDoubleClickShowsItsMarkerButTheRootSendsNothing()
{
    ElectronicMapSetPage page;
    addAndLoad(page);
    auto *tree = page.findChild<AreaTreeForMap *>(QStringLiteral("areaTreeWidget"));
    // The root is the tree's single entry looked at here; the areas are its children, sorted by
    // name, so child 0 is b1 and child 1 is b2.
    QTreeWidgetItem *root = tree->getTreeWidget()->topLevelItem(0);
    emit tree->getTreeWidget()->itemDoubleClicked(root, 0);
    // Checked before the second double click, so that a call made for the root cannot be taken for
    // the area's.
    QVERIFY(m_server->calls().isEmpty());
    emit tree->getTreeWidget()->itemDoubleClicked(root->child(1), 0);
    QCOMPARE(reportedCalls(*m_server), QStringList{"showMarker(b2)"});
}

void tst_ElectronicMapSetPage::otherServerTypesAreIgnored()
{
    ElectronicMapSetPage page;
    addAndLoad(page);
    // Added straight to the data center while the page is loaded. A page that took it for a map
    // server would change its hint or empty its list, as it does after an edit.
    QVERIFY(m_store.core()->AddServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"),
                                      QString(), QString(), 4445, AlarmServer));
    QCOMPARE(barHint(page), QStringLiteral("load electronic map success!"));
    QCOMPARE(listedAreas(page).size(), 2);
}

QTEST_MAIN(tst_ElectronicMapSetPage)
#include "tst_electronicmapsetpage.moc"
