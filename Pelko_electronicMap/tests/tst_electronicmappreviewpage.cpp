/*
 * Tests how an electronic map preview page loads a map page from a local fake server, takes in the
 * markers the map reports, and reacts to alarms, linkages and double clicks. The fixture provides
 * a store, a fake server and a responder that records message boxes; a test sets the served page
 * first, then shows the preview page, then drives it through ContactSignals or through script run
 * in the loaded page. Results are read back from three places: the calls the served page reported
 * to the server, the boxes the responder recorded, and the page's own marker list and dialog
 * count. A served page that never answers leaves the moment of the answer to the test, which then
 * plays it by calling markersLoadCompleted itself.
 */
#include <Pelko_electronicMap/areavideoviewdlg.h>
#include <Pelko_electronicMap/electronicmappreviewpage.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mappagetest.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_commonUseLib/webview.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QLabel>
#include <QWebFrame>
#include <QWebPage>

using namespace PELKO_ELECTRONICMAP_MODULE;
using PELKO_CONTACTBRIDGE::ContactSignals;
using UI_PARTS::ModalRequest;

namespace {

// Must match the path the page requests, since the tests count requests under it and replace what
// is served there.
const QString PreviewPath = QStringLiteral("/markerPreview.html");
// The page answers loadMarkers with these; "ghost" is in no cache.
const QString Markers = QStringLiteral(R"(["a1", "a3", "ghost"])");

// How the served page answers loadMarkers.
enum class Answer { AtOnce, Later, Never };

// Builds the served page by wrapping its loadMarkers. The wrapper still calls the function it
// replaces, so the call is reported whatever the answer, and showLoaded can wait for it in each
// mode.
QByteArray previewPage(Answer answer)
{
    switch (answer) {
    case Answer::AtOnce:
        // The %1 takes the marker list as it stands, because a JSON array is also a valid
        // JavaScript array literal. The answer arrives while the page's own loadMarkers call is
        // still running.
        return FakeMapServer::pageWithScript(
            QStringLiteral("var asked = loadMarkers; loadMarkers = function () { asked(); "
                           "mapPreview.markersLoadCompleted(%1); };")
                .arg(Markers));
    case Answer::Later:
        // The 50 ms delay makes the answer arrive after the loadMarkers call has returned, the
        // opposite order to AtOnce.
        return FakeMapServer::pageWithScript(
            QStringLiteral(
                "var asked = loadMarkers; loadMarkers = function () { asked(); "
                "setTimeout(function () { mapPreview.markersLoadCompleted(%1); }, 50); };")
                .arg(Markers));
    case Answer::Never:
        // The unwrapped page reports the call but sends no markers, so the test decides when they
        // come.
        break;
    }
    return FakeMapServer::pageWithScript();
}

// Runs the script synchronously in the loaded page, so whatever mapPreview does in response has
// started before this returns. The page must be loaded first, or mapPreview is not there to call.
QVariant evaluate(ElectronicMapPreviewPage &page, const QString &script)
{
    return page.webView()->page()->mainFrame()->evaluateJavaScript(script);
}

// Looked up by class and object name, so renaming the child breaks the tests; the callers use the
// result without a null check.
QWidget *pictureHint(QWidget &page)
{
    return page.findChild<COMMONUSELIB::PictureHintWidget *>(QStringLiteral("pictureHint"));
}

} // namespace

// Lets Answer travel through QTest::addColumn and QFETCH. The macro specializes a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class tst_ElectronicMapPreviewPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsCachedMarkedAreasThenAsksEachCountOnce_data();
    void listsCachedMarkedAreasThenAsksEachCountOnce();
    void alarmSignalsMarkTheArea_data();
    void alarmSignalsMarkTheArea();
    void linkageAskedEarlyCompletesWithTheMarkersNewestFirst();
    void linkageNeverAnsweredEndsWithAPrompt();
    void linkagesPendingWhileABoxIsHeldEachActOnce_data();
    void linkagesPendingWhileABoxIsHeldEachActOnce();
    void linkageToAnAreaWithoutMarkerPromptsAtOnce();
    void markerDoubleClicksOpenAtMostTenDialogs();
    void markerDoubleClickOutsideListOrCacheOpensNothing_data();
    void markerDoubleClickOutsideListOrCacheOpensNothing();
    void failedLoadShowsTheHintAndSaysSo_data();
    void failedLoadShowsTheHintAndSaysSo();
    void serverReplacedMeanwhileLoadsAtTheNextShow();
    void f5ReloadsAndTheNextLinkageWaitsForTheNewMarkers();

private:
    bool configure(const FakeMapServer &server);
    // Shows the page and waits for its load and its call of loadMarkers.
    void showLoaded(ElectronicMapPreviewPage &page);
    int prompts(const QString &text) const;

    // Declared before the references below because they bind to its members, and members are
    // initialized in declaration order. The references are to the smart pointers themselves, so
    // they follow whatever server and responder the fixture holds for the current case.
    MapPageFixture m_fixture;
    MapStore &m_store = m_fixture.store;
    std::unique_ptr<FakeMapServer> &m_server = m_fixture.server;
    std::unique_ptr<UI_PARTS::ModalResponder> &m_responder = m_fixture.responder;
};

void tst_ElectronicMapPreviewPage::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void tst_ElectronicMapPreviewPage::cleanupTestCase()
{
    m_fixture.close();
}

// Runs before each data row, not just each test function. With the markers a1, a3 and ghost it
// gives one area of each kind: a1 and a3 are cached and marked, a2 is cached without a marker, and
// ghost is marked without being cached.
void tst_ElectronicMapPreviewPage::init()
{
    QVERIFY(m_fixture.startCase({QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")},
                                PreviewPath, previewPage(Answer::AtOnce)));
}

void tst_ElectronicMapPreviewPage::cleanup()
{
    m_fixture.endCase();
}

// An empty result from the store means the server was not added. The setup singleton is told to
// load afterwards, so that it picks up the new entry before a page is shown.
bool tst_ElectronicMapPreviewPage::configure(const FakeMapServer &server)
{
    if (m_store.addMapServer(QStringLiteral("map"), QStringLiteral("127.0.0.1"), server.port())
            .isEmpty())
        return false;
    EleMapServerSetup::instance()->loadServer();
    return true;
}

// The page to be served must be set before this call, since showing the page starts the load. The
// wait ends when loadMarkers is reported, not when it is answered, so tests that need the markers
// also wait for markersLoaded.
void tst_ElectronicMapPreviewPage::showLoaded(ElectronicMapPreviewPage &page)
{
    QVERIFY(configure(*m_server));
    page.resize(900, 600);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(reportedCalls(*m_server).contains(QStringLiteral("loadMarkers()")),
                             20000);
    QVERIFY(!pictureHint(page)->isVisible());
}

// Counts boxes titled "Prompt" with exactly this text. Boxes with another title or text do not
// show up here, which is why tests also check the responder's total.
int tst_ElectronicMapPreviewPage::prompts(const QString &text) const
{
    int count = 0;
    for (const ModalRequest &box : m_responder->requests(ModalRequest::MessageBox))
        count += box.title == QLatin1String("Prompt") && box.text == text;
    return count;
}

void tst_ElectronicMapPreviewPage::listsCachedMarkedAreasThenAsksEachCountOnce_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("answered at once") << Answer::AtOnce;
    QTest::newRow("answered later") << Answer::Later;
}

void tst_ElectronicMapPreviewPage::listsCachedMarkedAreasThenAsksEachCountOnce()
{
    QFETCH(Answer, answer);
    m_server->setPage(PreviewPath, previewPage(answer));
    // Both spies are in place before the page is shown, because with AtOnce the answer comes
    // during the load and a later spy would miss its signals.
    QSignalSpy counts(ContactSignals::instance(), &ContactSignals::signalGetAreaUnhandleAlarmCount);
    ElectronicMapPreviewPage page;
    QSignalSpy finished(&page, &ElectronicMapPreviewPage::signalMarkersLoadFinished);
    showLoaded(page);
    QTRY_VERIFY(page.markersLoaded());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(page.markerList(), (QStringList{"a1", "a3", "ghost"}));
    // Cached areas with a marker only: not a2 (no marker), not ghost (no area).
    QCOMPARE(listedAreas(page), (QStringList{"a1", "a3"}));
    // Three markers give two requests: ghost has no cached area to ask about.
    QCOMPARE(counts.count(), 2);
    QCOMPARE(counts[0][0].toString(), QStringLiteral("a1"));
    QCOMPARE(counts[1][0].toString(), QStringLiteral("a3"));

    // A second answer to the same request is ignored.
    evaluate(page, QStringLiteral(R"(mapPreview.markersLoadCompleted(["a2"]))"));
    // Leaves time for an effect that is delayed rather than immediate, so the unchanged values
    // below mean something.
    QTest::qWait(100);
    QCOMPARE(page.markerList(), (QStringList{"a1", "a3", "ghost"}));
    QCOMPARE(listedAreas(page), (QStringList{"a1", "a3"}));
    QCOMPARE(counts.count(), 2);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
}

// An empty expected value means the map gets no call. A new alarm marks the area even with count
// 0, while a handled alarm cancels the mark only when none is left: 2 left gives no call, 0 left
// gives markerCancelAlarm. A count answer does one or the other, 3 marking and 0 cancelling.
void tst_ElectronicMapPreviewPage::alarmSignalsMarkTheArea_data()
{
    QTest::addColumn<int>("kind"); // 0 new alarm, 1 handled, 2 count answer
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new alarm, count 0") << 0 << 0 << "markerAlarm(a2)";
    QTest::newRow("new alarm, count 4") << 0 << 4 << "markerAlarm(a2)";
    QTest::newRow("handled, 2 left") << 1 << 2 << "";
    QTest::newRow("handled, none left") << 1 << 0 << "markerCancelAlarm(a2)";
    QTest::newRow("count 3") << 2 << 3 << "markerAlarm(a2)";
    QTest::newRow("count 0") << 2 << 0 << "markerCancelAlarm(a2)";
}

void tst_ElectronicMapPreviewPage::alarmSignalsMarkTheArea()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QString, expected);
    ElectronicMapPreviewPage page;
    showLoaded(page);
    QTRY_VERIFY(page.markersLoaded());
    // Position in the call log before the signal; the slice taken from here on holds just what the
    // signal caused. It relies on reportedCalls having one entry for each entry of calls().
    const int before = m_server->calls().size();
    // An area the map has no marker for gets the call too: the map decides.
    ContactSignals *bridge = ContactSignals::instance();
    if (kind == 0)
        bridge->sendAreaNewAlarmComing(QStringLiteral("a2"), count);
    else if (kind == 1)
        bridge->sendAreaHandleAlarmCompleteComing(QStringLiteral("a2"), count);
    else
        bridge->sendAreaUnhandleAlarmCountComing(QStringLiteral("a2"), count);
    QCOMPARE(reportedCalls(*m_server).mid(before),
             expected.isEmpty() ? QStringList() : QStringList{expected});
}

void tst_ElectronicMapPreviewPage::linkageAskedEarlyCompletesWithTheMarkersNewestFirst()
{
    m_server->setPage(PreviewPath, previewPage(Answer::Never));
    ElectronicMapPreviewPage page;
    showLoaded(page);
    const int before = m_server->calls().size();
    ContactSignals *bridge = ContactSignals::instance();
    bridge->sendShowAlarmMapVideoPage(QStringLiteral("a1"), QString(), false);
    bridge->sendShowAlarmMapVideoPage(QStringLiteral("a3"), QStringLiteral("dev-7"), true);
    // Gives a linkage that wrongly acts before the markers are known time to reach the server.
    QTest::qWait(50);
    QCOMPARE(m_server->calls().size(), before);

    evaluate(page, QStringLiteral("mapPreview.markersLoadCompleted(%1)").arg(Markers));
    // a1 was asked first and a3 second, so newest first gives a3, then a1.
    QCOMPARE(reportedCalls(*m_server).mid(before),
             (QStringList{"markerCenter(a3)", "markerCenter(a1)"}));
    // Only the second asked for video, of its device.
    QCOMPARE(page.openAreaDialogCount(), 1);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);

    // Answered linkages do not time out later.
    page.setLinkageTimeoutMs(50);
    // Four times the shortened time-out, enough for a leftover timer to raise its prompt.
    QTest::qWait(200);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
}

void tst_ElectronicMapPreviewPage::linkageNeverAnsweredEndsWithAPrompt()
{
    m_server->setPage(PreviewPath, previewPage(Answer::Never));
    ElectronicMapPreviewPage page;
    // Set before the linkage is sent, so that its wait is the short one.
    page.setLinkageTimeoutMs(300);
    showLoaded(page);
    const int before = m_server->calls().size();
    ContactSignals::instance()->sendShowAlarmMapVideoPage(QStringLiteral("a1"), QString(), true);
    QTRY_COMPARE(prompts(QStringLiteral("Unable to locate the region linkage")), 1);

    // Dropped: the markers arriving afterwards do not complete it.
    evaluate(page, QStringLiteral("mapPreview.markersLoadCompleted(%1)").arg(Markers));
    // The markers themselves are accepted as usual; only the linkage is gone. It had asked for
    // video, so one that survived would show both as a markerCenter call and as an open dialog.
    QVERIFY(page.markersLoaded());
    QCOMPARE(reportedCalls(*m_server).mid(before), QStringList());
    QCOMPARE(page.openAreaDialogCount(), 0);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
}

// In the first row a2 has no marker, so the newer linkage ends in a box and the older one then
// centres a1 and opens the single dialog. In the second, z1 to z10 are already open and z11 would
// be the eleventh; the older linkage asks for no video, so the count stays at ten.
void tst_ElectronicMapPreviewPage::linkagesPendingWhileABoxIsHeldEachActOnce_data()
{
    QTest::addColumn<int>("openFirst");  // area dialogs opened before
    QTest::addColumn<QString>("newest"); // the newer linkage's area; it runs first
    QTest::addColumn<QString>("box");    // what the newer one says
    QTest::addColumn<bool>("olderPopup");
    QTest::addColumn<int>("dialogsAfter");
    QTest::newRow("newest area without marker")
        << 0 << "a2"
        << "Unable to locate the region linkage" << true << 1;
    QTest::newRow("newest finds ten dialogs open") << 10 << "z11"
                                                   << "The max popup dialog is ten!" << false << 10;
}

void tst_ElectronicMapPreviewPage::linkagesPendingWhileABoxIsHeldEachActOnce()
{
    QFETCH(int, openFirst);
    QFETCH(QString, newest);
    QFETCH(QString, box);
    QFETCH(bool, olderPopup);
    QFETCH(int, dialogsAfter);
    QStringList areas{QStringLiteral("a1"), QStringLiteral("a2")};
    QStringList markers{QStringLiteral("a1")};
    for (int i = 1; i <= 11; ++i)
        markers << QStringLiteral("z%1").arg(i);
    // The markers are a1 and z1 to z11. Dropping the first keeps a1 from being listed twice, so 13
    // areas are cached: a1, a2 and the eleven z areas.
    cacheAreas(areas + markers.mid(1));
    const QString answer = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(markers)).toJson(QJsonDocument::Compact));
    m_server->setPage(PreviewPath, previewPage(Answer::Never));
    ElectronicMapPreviewPage page;
    showLoaded(page);
    if (openFirst > 0) {
        evaluate(page, QStringLiteral("mapPreview.markersLoadCompleted(%1)").arg(answer));
        for (int i = 1; i <= openFirst; ++i)
            page.markerDblClickEvent(QStringLiteral("z%1").arg(i));
        QCOMPARE(page.openAreaDialogCount(), openFirst);
        // The page asks again; the answer is what the linkages wait for.
        page.loadMarkers();
    }
    // Holds in both rows: either no answer has come yet, or asking again has cleared the earlier
    // one. Without this the linkages would run at once instead of waiting.
    QVERIFY(!page.markersLoaded());
    const int before = m_server->calls().size();

    // The older linkage times out long before the newer one's box ends.
    const int timeoutMs = 20;
    // With 20 ms here and the box released after 200 ms, the older linkage's time-out falls due
    // while the newer one's box is still open. That overlap is what could make a linkage act
    // twice, once from the time-out and once from the markers.
    page.setLinkageTimeoutMs(timeoutMs);
    ContactSignals *bridge = ContactSignals::instance();
    bridge->sendShowAlarmMapVideoPage(QStringLiteral("a1"), QString(), olderPopup);
    bridge->sendShowAlarmMapVideoPage(newest, QString(), true);
    // Switched on only now, after the dialogs were opened, and before the answer that raises the
    // box.
    m_responder->setHoldBoxes(true);
    QTimer release;
    connect(&release, &QTimer::timeout, this,
            [&] { m_responder->releaseBox(COMMONUSELIB::MessageBox::Ok); });
    // Has to run before the answer is played, because evaluate does not return while the box is
    // held; the timer fires from the box's event loop. It repeats, so a second, unexpected box
    // would be released too and show up in the count instead of hanging the test.
    release.start(10 * timeoutMs);
    evaluate(page, QStringLiteral("mapPreview.markersLoadCompleted(%1)").arg(answer));
    release.stop();
    // What a late time-out would have left to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // processEvents does not deliver deferred deletes, which is why those are sent by type first.
    QCoreApplication::processEvents();

    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
    QCOMPARE(prompts(box), 1);
    const QStringList calls = reportedCalls(*m_server).mid(before);
    QCOMPARE(calls.count(QStringLiteral("markerCenter(a1)")), 1);
    // z11 has a marker, so the map is centred on it even though its dialog is refused; a2 has none
    // and gets no call.
    QCOMPARE(calls.count(QStringLiteral("markerCenter(%1)").arg(newest)), openFirst > 0 ? 1 : 0);
    QCOMPARE(page.openAreaDialogCount(), dialogsAfter);
}

void tst_ElectronicMapPreviewPage::linkageToAnAreaWithoutMarkerPromptsAtOnce()
{
    ElectronicMapPreviewPage page;
    showLoaded(page);
    QTRY_VERIFY(page.markersLoaded());
    const int before = m_server->calls().size();
    ContactSignals::instance()->sendShowAlarmMapVideoPage(QStringLiteral("a2"), QString(), true);
    // Compared without waiting: once the markers are known, a missing one is reported while the
    // signal is being sent, with no time-out involved.
    QCOMPARE(prompts(QStringLiteral("Unable to locate the region linkage")), 1);
    QCOMPARE(m_server->calls().size(), before);
    QCOMPARE(page.openAreaDialogCount(), 0);
}

void tst_ElectronicMapPreviewPage::markerDoubleClicksOpenAtMostTenDialogs()
{
    QStringList guids;
    for (int i = 1; i <= 11; ++i)
        guids << QStringLiteral("z%1").arg(i);
    cacheAreas(guids);
    m_server->setPage(PreviewPath, previewPage(Answer::Never));
    ElectronicMapPreviewPage page;
    showLoaded(page);
    evaluate(
        page,
        QStringLiteral("mapPreview.markersLoadCompleted(%1)")
            .arg(QString::fromUtf8(
                QJsonDocument(QJsonArray::fromStringList(guids)).toJson(QJsonDocument::Compact))));
    QVERIFY(page.markersLoaded());
    // Goes through mapPreview as the map's own script would, not straight to the page's method.
    const auto doubleClick = [&](const QString &guid) {
        evaluate(page, QStringLiteral("mapPreview.markerDblClickEvent('%1')").arg(guid));
    };
    for (int i = 0; i < 10; ++i)
        doubleClick(guids[i]);
    QCOMPARE(page.openAreaDialogCount(), 10);
    // The same area again raises its dialog instead of opening another.
    doubleClick(guids[0]);
    QCOMPARE(page.openAreaDialogCount(), 10);
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);

    doubleClick(guids[10]);
    QCOMPARE(page.openAreaDialogCount(), 10);
    QCOMPARE(prompts(QStringLiteral("The max popup dialog is ten!")), 1);

    // Closing one makes room; its title is the area's name.
    QList<AreaVideoViewDlg *> open;
    // Dialogs are top-level widgets, so they are found through the application. The type and
    // visibility checks leave out the page itself and dialogs that are hidden but not yet
    // destroyed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<AreaVideoViewDlg *>(widget); dialog && dialog->isVisible())
            open << dialog;
    }
    QCOMPARE(open.size(), 10);
    QPointer<AreaVideoViewDlg> closed = open.first();
    closed->close();
    // The QPointer turns null when the dialog is destroyed, so this waits for deletion and not
    // just for hiding; the count is read after that.
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(page.openAreaDialogCount(), 9);
    doubleClick(guids[10]);
    QCOMPARE(page.openAreaDialogCount(), 10);
    // z11 was refused before, so a title with its name can only come from the dialog opened after
    // one was closed.
    bool titled = false;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *label = widget->findChild<QLabel *>(QStringLiteral("_titleLabel")))
            titled = titled || label->text() == QLatin1String("Area z11");
    }
    QVERIFY(titled);
}

// An area needs both a marker and a cache entry to open; the rows lack the second, the first, and
// both.
void tst_ElectronicMapPreviewPage::markerDoubleClickOutsideListOrCacheOpensNothing_data()
{
    QTest::addColumn<QString>("guid");
    QTest::newRow("marker without cached area") << "ghost";
    QTest::newRow("cached area without marker") << "a2";
    QTest::newRow("neither") << "nowhere";
}

void tst_ElectronicMapPreviewPage::markerDoubleClickOutsideListOrCacheOpensNothing()
{
    QFETCH(QString, guid);
    ElectronicMapPreviewPage page;
    showLoaded(page);
    QTRY_VERIFY(page.markersLoaded());
    evaluate(page, QStringLiteral("mapPreview.markerDblClickEvent('%1')").arg(guid));
    QCOMPARE(page.openAreaDialogCount(), 0);
    // Unlike a linkage to an area without a marker, such a double click is ignored without a
    // prompt.
    QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
    // A listed one does open.
    evaluate(page, QStringLiteral("mapPreview.markerDblClickEvent('a1')"));
    // Shows that the script route works, so the zero above is not just a call that never arrived.
    QCOMPARE(page.openAreaDialogCount(), 1);
}

void tst_ElectronicMapPreviewPage::failedLoadShowsTheHintAndSaysSo_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("closedPort");
    QTest::newRow("nobody listening") << "127.0.0.1" << true;
    QTest::newRow("address that is no IPv4") << "300.1.1.1" << false;
}

void tst_ElectronicMapPreviewPage::failedLoadShowsTheHintAndSaysSo()
{
    QFETCH(QString, ip);
    QFETCH(bool, closedPort);
    int port = 80;
    if (closedPort) {
        // Started only to be given a free port. It is destroyed at the end of this block, which
        // leaves the port with no listener for the load to reach.
        FakeMapServer gone;
        QVERIFY(gone.start());
        port = gone.port();
    }
    QVERIFY(!m_store.addMapServer(QStringLiteral("map"), ip, port).isEmpty());
    EleMapServerSetup::instance()->loadServer();
    ElectronicMapPreviewPage page;
    page.show();
    // showLoaded cannot be used here, as it waits for a loadMarkers call that a failed load never
    // makes.
    QTRY_COMPARE_WITH_TIMEOUT(prompts(QStringLiteral("electronic map load failed!")), 1, 20000);
    QVERIFY(pictureHint(page)->isVisible());
    QVERIFY(!page.findChild<QWidget *>(QStringLiteral("areaTreeWidget"))->isVisible());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

void tst_ElectronicMapPreviewPage::serverReplacedMeanwhileLoadsAtTheNextShow()
{
    ElectronicMapPreviewPage page;
    showLoaded(page);
    page.hide();
    // Done while the page is hidden, so the change is noticed at the next show, which then has no
    // server to load from and falls back to the hint.
    QVERIFY(EleMapServerSetup::instance()->deleteServer());
    page.show();
    QTRY_VERIFY(pictureHint(page)->isVisible());
    page.hide();

    FakeMapServer other;
    QVERIFY(other.start());
    other.setPage(PreviewPath, previewPage(Answer::AtOnce));
    QVERIFY(configure(other));
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(other.requests().count(PreviewPath), 1, 20000);
    QTRY_VERIFY(page.markersLoaded());
    QVERIFY(!pictureHint(page)->isVisible());
    QCOMPARE(page.webView()->url(), other.url(PreviewPath));
    // Still the one request from the first load: the later shows did not go back to the old
    // server.
    QCOMPARE(m_server->requests().count(PreviewPath), 1);

    // The same server again: a show only asks for the markers.
    page.hide();
    page.show();
    // Leaves time for an unwanted second load to reach the server before the requests are counted.
    // The two loadMarkers calls are one from the load and one from this show.
    QTest::qWait(100);
    QCOMPARE(other.requests().count(PreviewPath), 1);
    QCOMPARE(reportedCalls(other).count(QStringLiteral("loadMarkers()")), 2);
}

void tst_ElectronicMapPreviewPage::f5ReloadsAndTheNextLinkageWaitsForTheNewMarkers()
{
    ElectronicMapPreviewPage page;
    showLoaded(page);
    QTRY_VERIFY(page.markersLoaded());
    // Changes only what the next load gets; the page already shown keeps its markers until F5.
    m_server->setPage(PreviewPath, previewPage(Answer::Never));
    QTest::keyClick(&page, Qt::Key_F5);
    // Checked right after the key press: the old markers stop counting when the reload starts, not
    // when the new page has arrived.
    QVERIFY(!page.markersLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().count(PreviewPath), 2, 20000);
    // Waits for the reloaded page's own loadMarkers call, so that it lies before the position
    // taken next and is not mistaken for the linkage's doing.
    QTRY_COMPARE(reportedCalls(*m_server).count(QStringLiteral("loadMarkers()")), 2);

    const int before = m_server->calls().size();
    ContactSignals::instance()->sendShowAlarmMapVideoPage(QStringLiteral("a1"), QString(), false);
    QCOMPARE(m_server->calls().size(), before);
    evaluate(page, QStringLiteral("mapPreview.markersLoadCompleted(%1)").arg(Markers));
    QCOMPARE(reportedCalls(*m_server).mid(before), QStringList{"markerCenter(a1)"});
}

// Creates the QApplication the widgets need and runs the private slots. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_ElectronicMapPreviewPage)
#include "tst_electronicmappreviewpage.moc"
