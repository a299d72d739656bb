/*
 * Covers two widgets: ServerOperWidget, a strip with the state and buttons of one server, and
 * ServerSelWidget, a row of buttons that picks one of several servers. The strip's buttons only
 * emit signals, and its owner reports the outcome back through setters. The selector emits
 * signalServerSelChanged while the old choice still stands and changes it afterwards, so a
 * listener can read the previous server and may even delete the new one. SelectorFixture logs each
 * emission together with the guid read during it.
 */
#include <Pelko_commonUseLib/serveroperwidget.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using COMMONUSELIB::ServerOperWidget;
using COMMONUSELIB::ServerSelWidget;

namespace {

QPushButton *connectButton(ServerOperWidget *strip)
{
    return strip->findChild<QPushButton *>(QStringLiteral("connectServerBtn"));
}

// The icon is set as an image in the label's style sheet, so the tests compare that text and not a
// pixmap.
QString iconStyle(ServerOperWidget *strip)
{
    return strip->findChild<QLabel *>(QStringLiteral("iconLabel"))->styleSheet();
}

// The server buttons of a selector, left to right.
QList<QPushButton *> serverButtons(ServerSelWidget *selector)
{
    QWidget *row = selector->findChild<QWidget *>(QStringLiteral("serverSelBtsWt"));
    QList<QPushButton *> buttons;
    // findChildren() follows the order of the child objects, not that on screen, hence the sort by
    // x. The x values mean something only once the row has been laid out, so the selector must
    // have been shown.
    QList<QPair<int, QPushButton *>> placed;
    for (QPushButton *button : row->findChildren<QPushButton *>())
        placed << qMakePair(button->x(), button);
    std::sort(placed.begin(), placed.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : placed)
        buttons << entry.second;
    return buttons;
}

// A shown selector holding servers A and B; records what its signal told
// and what getCurServerGuid() read while it was emitted.
class SelectorFixture
{
public:
    // The connection is made after the servers are added, so the log starts with the first
    // selection. The slot runs inside the emission, which is what makes the "read" part show the
    // old state. Choosing "gb" first logs ">gb (read )", with both the previous and the read guid
    // empty.
    SelectorFixture()
    {
        selector.addServer(QStringLiteral("ga"), QStringLiteral("A"));
        selector.addServer(QStringLiteral("gb"), QStringLiteral("B"));
        selector.resize(504, 40);
        selector.show();
        QObject::connect(&selector, &ServerSelWidget::signalServerSelChanged,
                         [this](const QString &previous, const QString &current) {
                             log << QStringLiteral("%1>%2 (read %3)")
                                        .arg(previous, current, selector.getCurServerGuid());
                         });
    }
    // Looks the buttons up anew on each call, so an index shifts after a deletion: once "ga" has
    // gone, 0 is B. Null when out of range.
    QPushButton *button(int index) { return serverButtons(&selector).value(index); }
    ServerSelWidget selector;
    QStringList log;
};

} // namespace

class TestServerWidgets : public QObject
{
    Q_OBJECT

private slots:
    void describesTheServer();
    void startsNotConnected();
    void connectClickOnlyReports();
    void ownerShowsTheOutcome();
    void uncheckableConnectButtonReportsFalse();
    void firstSelectionHasNoPrevious();
    void emitsPreviousAndCurrentBeforeChanging();
    void deletingAnotherServerKeepsTheCurrentOne();
    void deletingTheCurrentServerClearsIt();
    void serverDeletedWhileItsSelectionIsHeardIsNotCurrent();
    void selectsOnlyInsideTheList();
};

void TestServerWidgets::describesTheServer()
{
    ServerOperWidget strip;
    // A colon parts name and address; two spaces part address and port.
    QCOMPARE(strip.generateServerDescribe(QStringLiteral("Main"), QStringLiteral("10.0.0.5"), 6000),
             QStringLiteral("Main:10.0.0.5  6000"));
}

void TestServerWidgets::startsNotConnected()
{
    ServerOperWidget strip;
    // The three entries are the state as "0" or "1", the connection hint and the other hint.
    QCOMPARE(
        strip.getServerStatus(),
        (QStringList{QStringLiteral("0"), QStringLiteral("Server not connect yet!"), QString()}));
    QCOMPARE(iconStyle(&strip), QStringLiteral("image: url(:/serverSetup/serverDisconnect)"));
    QCOMPARE(connectButton(&strip)->toolTip(), QStringLiteral("Connect server"));
    QVERIFY(
        strip.findChild<QWidget *>(QStringLiteral("widget"))->property("pelko_blueStrip").toBool());
    QVERIFY(connectButton(&strip)->property("pelko_connectServer").toBool());
    // A style sheet naming a missing resource fails no comparison, so the images are loaded here
    // to prove that they are built in.
    QVERIFY(!QPixmap(QStringLiteral(":/serverSetup/serverConnect")).isNull());
    QVERIFY(!QPixmap(QStringLiteral(":/serverSetup/serverDisconnect")).isNull());
}

void TestServerWidgets::connectClickOnlyReports()
{
    ServerOperWidget strip;
    QSignalSpy clicked(&strip, &ServerOperWidget::signalConnectServerBtClicked);
    QSignalSpy edit(&strip, &ServerOperWidget::signalEditServerBtClicked);
    QSignalSpy remove(&strip, &ServerOperWidget::signalDeleteServerBtClicked);
    QTest::mouseClick(connectButton(&strip), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The button is checkable, so the first click reports true. The icon still shows the
    // disconnected state, because the click is only a wish until the owner calls
    // setServerConnectOk().
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QCOMPARE(iconStyle(&strip), QStringLiteral("image: url(:/serverSetup/serverDisconnect)"));
    QTest::mouseClick(strip.findChild<QPushButton *>(QStringLiteral("editServerBtn")),
                      Qt::LeftButton);
    QTest::mouseClick(strip.findChild<QPushButton *>(QStringLiteral("deleteServerBtn")),
                      Qt::LeftButton);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(remove.count(), 1);
}

void TestServerWidgets::ownerShowsTheOutcome()
{
    ServerOperWidget strip;
    // First the text for connected, then the one for not connected. The tool tip on show stays as
    // it was until setServerConnectOk() picks one of them.
    strip.setConnectServerBtToolTip(QStringLiteral("Stop"), QStringLiteral("Start"));
    QCOMPARE(connectButton(&strip)->toolTip(), QStringLiteral("Connect server"));
    strip.setServerConnectOk(true);
    QVERIFY(strip.isServerConnectOK());
    QCOMPARE(iconStyle(&strip), QStringLiteral("image: url(:/serverSetup/serverConnect)"));
    QCOMPARE(connectButton(&strip)->toolTip(), QStringLiteral("Stop"));
    strip.setConnectServerHint(QStringLiteral("Main:10.0.0.5  6000"));
    strip.setOtherHint(QStringLiteral("3 walls"));
    QCOMPARE(strip.getServerStatus(),
             (QStringList{QStringLiteral("1"), QStringLiteral("Main:10.0.0.5  6000"),
                          QStringLiteral("3 walls")}));
    strip.setServerConnectOk(false);
    QCOMPARE(connectButton(&strip)->toolTip(), QStringLiteral("Start"));
    // Takes the name of a dynamic property and sets it to true on the button.
    strip.setConnectServerBtProperty("pelko_refreshgPage");
    QVERIFY(connectButton(&strip)->property("pelko_refreshgPage").toBool());
}

void TestServerWidgets::uncheckableConnectButtonReportsFalse()
{
    ServerOperWidget strip;
    // A checkable button would report true and then false for the two clicks; now both report
    // false.
    strip.setConnectServerBtUncheckable();
    QSignalSpy clicked(&strip, &ServerOperWidget::signalConnectServerBtClicked);
    QTest::mouseClick(connectButton(&strip), Qt::LeftButton);
    QTest::mouseClick(connectButton(&strip), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
}

void TestServerWidgets::firstSelectionHasNoPrevious()
{
    SelectorFixture f;
    QCOMPARE(f.selector.getServerCount(), 2);
    QCOMPARE(f.button(0)->text(), QStringLiteral("A"));
    QCOMPARE(f.selector.getCurServerGuid(), QString());
    f.selector.setCurSelServerBtToLast();
    QCOMPARE(f.log, QStringList{QStringLiteral(">gb (read )")});
    QVERIFY(f.button(1)->isChecked());
    QCOMPARE(f.selector.getCurServerGuid(), QStringLiteral("gb"));
}

void TestServerWidgets::emitsPreviousAndCurrentBeforeChanging()
{
    SelectorFixture f;
    f.selector.setCurSelServerBtToFirst();
    // Removes the entry of the first selection, so that the log holds just the change made by the
    // click.
    f.log.clear();
    QTest::mouseClick(f.button(1), Qt::LeftButton);
    QCOMPARE(f.log, QStringList{QStringLiteral("ga>gb (read ga)")});
    QVERIFY(!f.button(0)->isChecked());
    QVERIFY(f.button(1)->isChecked());
    // Clicking the current server again changes nothing and keeps it checked.
    QTest::mouseClick(f.button(1), Qt::LeftButton);
    // Still one entry: the repeated click emitted nothing.
    QCOMPARE(f.log.size(), 1);
    QVERIFY(f.button(1)->isChecked());
}

void TestServerWidgets::deletingAnotherServerKeepsTheCurrentOne()
{
    SelectorFixture f;
    f.selector.addServer(QStringLiteral("gc"), QStringLiteral("C"));
    f.selector.setCurSelServerBtToFirst();
    f.selector.deleteServer(QStringLiteral("gb"));
    QCOMPARE(f.selector.getServerCount(), 2);
    QCOMPARE(f.selector.getCurServerGuid(), QStringLiteral("ga"));
    // With "gb" gone, "gc" moves from index 2 to 1, and setCurSelServerBt(1) below must reach it
    // by the new index.
    QCOMPARE(f.selector.getServerIndex(QStringLiteral("gc")), 1);
    // An unknown guid is ignored.
    f.selector.deleteServer(QStringLiteral("unknown"));
    QCOMPARE(f.selector.getServerCount(), 2);
    f.log.clear();
    f.selector.setCurSelServerBt(1);
    QCOMPARE(f.log, QStringList{QStringLiteral("ga>gc (read ga)")});
}

void TestServerWidgets::deletingTheCurrentServerClearsIt()
{
    SelectorFixture f;
    f.selector.setCurSelServerBtToFirst();
    // The pointer turns null by itself when the button is destroyed.
    QPointer<QPushButton> deleted = f.button(0);
    f.selector.deleteServer(QStringLiteral("ga"));
    QCOMPARE(f.selector.getCurServerGuid(), QString());
    // Allows for a button that is deleted later from the event loop. Until it is gone, button(0)
    // could still find it instead of B.
    QTRY_VERIFY(deleted.isNull());
    f.log.clear();
    QTest::mouseClick(f.button(0), Qt::LeftButton);
    QCOMPARE(f.log, QStringList{QStringLiteral(">gb (read )")});
}

void TestServerWidgets::serverDeletedWhileItsSelectionIsHeardIsNotCurrent()
{
    SelectorFixture f;
    f.selector.setCurSelServerBtToFirst();
    // The page that hears the change waits for the server, and the server is
    // deleted during that wait.
    QObject::connect(&f.selector, &ServerSelWidget::signalServerSelChanged, &f.selector,
                     [&f](const QString &, const QString &current) {
                         // Runs during the emission, before "gb" has become current. After the
                         // handler returns, the selector must not store the guid of a server that
                         // no longer exists. The check on "gb" lets the later choice of "ga" pass.
                         if (current == QStringLiteral("gb"))
                             f.selector.deleteServer(current);
                     });
    QPointer<QPushButton> deleted = f.button(1);
    QTest::mouseClick(f.button(1), Qt::LeftButton);
    QCOMPARE(f.selector.getCurServerGuid(), QString());
    QTRY_VERIFY(deleted.isNull());
    // The next choice has no previous server: the deleted one is not touched.
    f.log.clear();
    QTest::mouseClick(f.button(0), Qt::LeftButton);
    QCOMPARE(f.log, QStringList{QStringLiteral(">ga (read )")});
    QVERIFY(f.button(0)->isChecked());
}

void TestServerWidgets::selectsOnlyInsideTheList()
{
    SelectorFixture f;
    // With two servers only 0 and 1 are valid; an index past the end or below zero neither selects
    // nor emits.
    f.selector.setCurSelServerBt(5);
    f.selector.setCurSelServerBt(-1);
    QVERIFY(f.log.isEmpty());
    QCOMPARE(f.selector.getCurServerGuid(), QString());
    f.selector.updateServerName(QStringLiteral("gb"), QStringLiteral("Backup"));
    QCOMPARE(f.button(1)->text(), QStringLiteral("Backup"));
    QSignalSpy add(&f.selector, &ServerSelWidget::signalAddServerBtClicked);
    QTest::mouseClick(f.selector.findChild<QPushButton *>(QStringLiteral("addServerBt")),
                      Qt::LeftButton);
    QCOMPARE(add.count(), 1);
}

QTEST_MAIN(TestServerWidgets)
#include "tst_serverwidgets.moc"
