/*
 * Loads the map pages from a fake map server and checks how a load starts, ends, is replaced or is
 * stopped, and what the served page's script can reach. A case stores a server record, has
 * EleMapServerSetup read it and then shows a page, because the first show starts the load.
 * TestMapPage records what the base class hands to its overrides, while the fake server records
 * requests and the calls made by the page's script. The wait dialog and the server setup are
 * process-wide, so they are released or checked between and within cases.
 */
#include <Pelko_electronicMap/electronicmappage.h>
#include <Pelko_electronicMap/electronicmappreviewpage.h>
#include <Pelko_electronicMap/electronicmapsetpage.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mapstore.h"

#include <FakeMapServer.h>
#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/serveroperwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_commonUseLib/webview.h>
#include <guihold.h>
#include <uiparts/modalresponder.h>
#include <waitinput.h>

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebFrame>
#include <QWebPage>

using namespace PELKO_ELECTRONICMAP_MODULE;

namespace {

// The path the base class is expected to request for previewPage(); the fake server has to serve
// its page under the same one.
const QString PreviewPath = QStringLiteral("/markerPreview.html");

// A page as the preview and set-up pages derive from the base: it loads the
// preview address and records what the base hands it.
class TestMapPage : public ElectronicMapPage
{
public:
    using ElectronicMapPage::callMapScript;
    using ElectronicMapPage::enableScriptBridge;

    // One entry for each load that ended, so its size is what the cases wait on and an extra entry
    // shows a load that reported twice.
    QList<bool> results;
    // Goes up when the base asks for the areas, which the cases expect after a successful load and
    // not after a failed one.
    int areaLoads = 0;
    // Holds what came through the bridge and its checks, so a refused guid shows as a missing
    // entry.
    QStringList doubleClicks;
    QList<QStringList> markerLists;

    QVariant evaluate(const QString &script)
    {
        // Runs in the main frame and returns the result directly, so no waiting is needed after a
        // call.
        return webView()->page()->mainFrame()->evaluateJavaScript(script);
    }
    // Starts another load as a refresh would, without hiding or showing the page.
    void reload() { slotLoadHtml(); }
    // "object" while the bridge is in place and "undefined" without it.
    QString scriptObjectType() { return evaluate(QStringLiteral("typeof mapPreview")).toString(); }

protected:
    void slotLoadHtml() override { loadMapPage(previewPage()); }
    void loadHtmlResult(bool ok) override { results << ok; }
    void loadAreaInfo() override
    {
        // Counts first and then lets the base do its usual work, so the page under test behaves as
        // it would without the count.
        ++areaLoads;
        ElectronicMapPage::loadAreaInfo();
    }
    void markerDblClickEvent(const QString &areaUid) override { doubleClicks << areaUid; }
    void markersLoadCompleted(const QStringList &list) override { markerLists << list; }
};

// The script calls a served page reported, as [name, arguments...].
QList<QJsonArray> reportedCalls(const FakeMapServer &server)
{
    // Each recorded call is JSON text, for example ["markerCenter","area-1"]: index 0 is the
    // function name and the arguments follow.
    QList<QJsonArray> calls;
    for (const QString &call : server.calls())
        calls << QJsonDocument::fromJson(call.toUtf8()).array();
    return calls;
}

// A page that reports what its own script sees of the script object.
QByteArray pageReportingBridge(const QString &body = QString())
{
    // The served page does the asking, so each frame or window reports its own view; evaluate()
    // could tell about the main frame only.
    return FakeMapServer::pageWithScript(
        QStringLiteral("reportCall('sees', [typeof window.mapPreview]);"), body);
}

bool waitShown()
{
    return COMMONUSELIB::WaitDialog::getInstance()->isVisible();
}

// Reports of "undefined" do not count, and no report at all gives false, so a page that was never
// loaded passes as one without the bridge.
bool seesBridge(const FakeMapServer &server)
{
    for (const QJsonArray &call : reportedCalls(server)) {
        if (call.at(0).toString() == QLatin1String("sees") &&
            call.at(1).toString() != QLatin1String("undefined"))
            return true;
    }
    return false;
}

} // namespace

class tst_ElectronicMapPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstShowLoadsOnceAndFillsAreas();
    void scriptCallsPassGuidsAsTheyStand_data();
    void scriptCallsPassGuidsAsTheyStand();
    void loadMarkersCarriesNoArgument();
    void bridgeOffersTheTwoCallsChecked();
    void bridgeNeverReachesAnotherOriginOrFrame_data();
    void bridgeNeverReachesAnotherOriginOrFrame();
    void bridgeReturnsAfterReloadAndAfterDeletion();
    void badAddressLoadsNothingAndFails_data();
    void badAddressLoadsNothingAndFails();
    void silentServerEndsTheWaitOnceWithFailure();
    void newLoadReplacesTheRunningOneAndEndsWithItsResult();
    void pageDestroyedWhileLoadingHearsNothingMore_data();
    void pageDestroyedWhileLoadingHearsNothingMore();
    void heldLoadWaitsWithCancelAndEndsAtOnce_data();
    void heldLoadWaitsWithCancelAndEndsAtOnce();

private:
    // Configures the map server record.
    bool configure(const QString &ip, int port);
    // A QVERIFY that fails in here leaves this helper but not the case that called it, which is
    // why callers test currentTestFailed() right afterwards.
    void loadPage(TestMapPage &page);

    MapStore m_store;
    // New for each case, so its lists of requests and calls start empty and exact comparisons
    // hold.
    std::unique_ptr<FakeMapServer> m_server;
    std::unique_ptr<UI_PARTS::ModalResponder> m_responder;
};

void tst_ElectronicMapPage::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_ElectronicMapPage::cleanupTestCase()
{
    EleMapServerSetup::release();
    COMMONUSELIB::WaitDialog::release();
    m_store.close();
}

void tst_ElectronicMapPage::init()
{
    // Drops the setup the previous case loaded; together with the wiped store this leaves no
    // server record behind.
    EleMapServerSetup::release();
    QVERIFY(m_store.wipe());
    m_responder = std::make_unique<UI_PARTS::ModalResponder>();
    m_server = std::make_unique<FakeMapServer>();
    QVERIFY(m_server->start());
    // The default page, which a case may replace under the same path before it shows its own page.
    m_server->setPage(PreviewPath, FakeMapServer::pageWithScript());
}

void tst_ElectronicMapPage::cleanup()
{
    // The Exit rows touch this process-wide deadline. Resetting it here rather than in the case
    // covers a case that fails half way, as cleanup() runs then too.
    COMMONUSELIB::ExitDeadline::resetForTesting();
    m_server.reset();
    m_responder.reset();
}

bool tst_ElectronicMapPage::configure(const QString &ip, int port)
{
    // An empty guid means the store refused the record, and then nothing is loaded.
    if (m_store.addMapServer(QStringLiteral("map"), ip, port).isEmpty())
        return false;
    // Storing the record is not enough: the pages take the address from this singleton, so it must
    // read the store again before a page is shown.
    EleMapServerSetup::instance()->loadServer();
    return true;
}

// Shows the page with the fake server configured and waits for its load.
void tst_ElectronicMapPage::loadPage(TestMapPage &page)
{
    // Has to come before show(), which starts the load with whatever server is set up by then.
    QVERIFY(configure(QStringLiteral("127.0.0.1"), m_server->port()));
    page.resize(400, 300);
    page.show();
    // The 20 seconds are an upper limit; the wait ends as soon as the first result is in.
    QTRY_COMPARE_WITH_TIMEOUT(page.results.size(), 1, 20000);
    QVERIFY(page.results[0]);
}

void tst_ElectronicMapPage::firstShowLoadsOnceAndFillsAreas()
{
    TestMapPage page;
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(page.areaLoads, 1);
    // The whole list is compared, so a second or a different request would fail here as well.
    QCOMPARE(m_server->requests(), QStringList{PreviewPath});
    QCOMPARE(page.webView()->url(), m_server->url(PreviewPath));
    // The wait ended with the load.
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    // Later shows load nothing by themselves.
    page.hide();
    page.show();
    // Gives an unwanted second load time to show itself; checked at once, the counts below would
    // hold even if one was on its way.
    QTest::qWait(100);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(page.results.size(), 1);
}

void tst_ElectronicMapPage::scriptCallsPassGuidsAsTheyStand_data()
{
    QTest::addColumn<QString>("guid");
    QTest::newRow("plain") << "7b1f0c2e-5d4a-4c1b-9f3e-2a6d8c0e1f42";
    // Pasted unescaped between the quotes of markerAlarm("..."), this would read
    // markerAlarm("area"); window.hacked = 1; ("") and run the assignment.
    QTest::newRow("double quote") << R"(area"); window.hacked = 1; (")";
    // Escaping the quote but not the backslash before it would give \\" in the script, an escaped
    // backslash followed by a quote that ends the string.
    QTest::newRow("backslash") << R"(area\"\\)";
    // A raw line break is not allowed inside a quoted script string, and the closing // would
    // comment out the rest of the line.
    QTest::newRow("line break") << "area\n); window.hacked = 1; //";
    // U+2028 may stand unescaped in JSON, but older script engines take it for a line end, so
    // quoting the guid as JSON alone does not cover it.
    QTest::newRow("line separator") << QStringLiteral("area") + QChar(0x2028) + "x";
}

void tst_ElectronicMapPage::scriptCallsPassGuidsAsTheyStand()
{
    QFETCH(QString, guid);
    TestMapPage page;
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    // Pairs each enum value with the function name the served page must report for it.
    const QList<QPair<ElectronicMapPage::MapScript, QString>> functions{
        {ElectronicMapPage::MapScript::MarkerAlarm, QStringLiteral("markerAlarm")},
        {ElectronicMapPage::MapScript::MarkerCancelAlarm, QStringLiteral("markerCancelAlarm")},
        {ElectronicMapPage::MapScript::MarkerCenter, QStringLiteral("markerCenter")},
        {ElectronicMapPage::MapScript::ShowMarker, QStringLiteral("showMarker")}};
    for (const auto &function : functions)
        page.callMapScript(function.first, guid);

    // Each call reported itself before callJSFunction returned.
    const QList<QJsonArray> calls = reportedCalls(*m_server);
    QCOMPARE(calls.size(), functions.size());
    for (int i = 0; i < functions.size(); ++i) {
        // The name and exactly one argument; a guid that broke out of its string would change the
        // count or the text.
        QCOMPARE(calls[i].size(), 2);
        QCOMPARE(calls[i].at(0).toString(), functions[i].second);
        QCOMPARE(calls[i].at(1).toString(), guid);
    }
    // The rows that try to set this variable must leave it unset, which shows the guid was passed
    // as data and not run.
    QCOMPARE(page.evaluate(QStringLiteral("typeof window.hacked")).toString(),
             QStringLiteral("undefined"));
}

void tst_ElectronicMapPage::loadMarkersCarriesNoArgument()
{
    TestMapPage page;
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    // The guid is given on purpose: this script takes none, so the reported call must consist of
    // the name alone.
    page.callMapScript(ElectronicMapPage::MapScript::LoadMarkers, QStringLiteral("ignored"));
    const QList<QJsonArray> calls = reportedCalls(*m_server);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0], QJsonArray{QStringLiteral("loadMarkers")});
}

void tst_ElectronicMapPage::bridgeOffersTheTwoCallsChecked()
{
    TestMapPage page;
    // Switched on before loadPage(), so the object is there during the first load.
    page.enableScriptBridge();
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(page.scriptObjectType(), QStringLiteral("object"));
    // None of the page's own slots is reachable, only the object's two.
    for (const char *name : {"slotLoadHtml", "slotLoadMapFinished", "loadHtmlResult",
                             "loadAreaInfo", "callMapScript", "setLoadTimeoutMs", "webView"})
        QCOMPARE(page.evaluate(QStringLiteral("typeof mapPreview.%1").arg(QLatin1String(name)))
                     .toString(),
                 QStringLiteral("undefined"));

    // 65 characters are too many for a guid here. Of the three calls below, only the one with
    // 'area-1' may reach the page.
    const QString longGuid(65, QLatin1Char('g'));
    page.evaluate(QStringLiteral("mapPreview.markerDblClickEvent('area-1');"
                                 "mapPreview.markerDblClickEvent('');"
                                 "mapPreview.markerDblClickEvent('%1');")
                      .arg(longGuid));
    QCOMPARE(page.doubleClicks, QStringList{QStringLiteral("area-1")});

    page.evaluate(
        QStringLiteral("mapPreview.markersLoadCompleted(['a', '', '%1', 'b'])").arg(longGuid));
    QCOMPARE(page.markerLists.size(), 1);
    // Unfit entries are dropped one by one and the rest keep their order: 'a', '', the long one
    // and 'b' leave a and b.
    QCOMPARE(page.markerLists[0], (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A list beyond any map is refused whole.
    page.evaluate(QStringLiteral("var many = []; for (var i = 0; i < 100001; ++i) many.push('m');"
                                 "mapPreview.markersLoadCompleted(many);"));
    // Still the one list from before: 100001 entries are not cut to fit but refused altogether.
    QCOMPARE(page.markerLists.size(), 1);
    // The variable is a global of the page and outlives the first evaluate(). One entry less makes
    // 100000, which is accepted in full and so marks the limit.
    page.evaluate(QStringLiteral("many.pop(); mapPreview.markersLoadCompleted(many);"));
    QCOMPARE(page.markerLists.size(), 2);
    QCOMPARE(page.markerLists[1].size(), 100000);
}

void tst_ElectronicMapPage::bridgeNeverReachesAnotherOriginOrFrame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("redirect to another origin") << "redirect";
    QTest::newRow("link to another origin") << "link";
    QTest::newRow("script navigation to another origin") << "location";
    QTest::newRow("child frame") << "frame";
    QTest::newRow("new window by script") << "open";
    QTest::newRow("new window by link") << "blank";
}

void tst_ElectronicMapPage::bridgeNeverReachesAnotherOriginOrFrame()
{
    QFETCH(QString, kind);
    // A second server listens on another port, which is enough to make it another origin.
    FakeMapServer other;
    QVERIFY(other.start());
    const QString otherPath = QStringLiteral("/other.html");
    other.setPage(otherPath, pageReportingBridge());
    const QUrl otherUrl = other.url(otherPath);
    // The same server's own page, for the child frame and the new windows.
    m_server->setPage(otherPath, pageReportingBridge());
    const QUrl ownUrl = m_server->url(otherPath);

    // The second placeholder takes extra attributes: nothing for a plain link, target='_blank' for
    // the one that asks for a new window.
    const QString link = QStringLiteral("<a id='go' href='%1'%2>go</a>");
    // Waits for onload because the link is not in the document until the body has been read.
    const QString click = QStringLiteral("window.onload = function () {"
                                         " document.getElementById('go').click(); };");
    if (kind == QLatin1String("redirect")) {
        m_server->setRedirect(PreviewPath, otherUrl);
    } else if (kind == QLatin1String("link")) {
        m_server->setPage(PreviewPath, FakeMapServer::pageWithScript(
                                           click, link.arg(otherUrl.toString(), QString())));
    } else if (kind == QLatin1String("location")) {
        m_server->setPage(PreviewPath, FakeMapServer::pageWithScript(
                                           QStringLiteral("window.onload = function () {"
                                                          " window.location.href = '%1'; };")
                                               .arg(otherUrl.toString())));
    } else if (kind == QLatin1String("frame")) {
        // Parent and child both report what they see, hence the two calls expected further down.
        m_server->setPage(PreviewPath, pageReportingBridge(QStringLiteral("<iframe src='%1'>"
                                                                          "</iframe>")
                                                               .arg(ownUrl.toString())));
    } else if (kind == QLatin1String("open")) {
        m_server->setPage(
            PreviewPath,
            pageReportingBridge(
                QStringLiteral("<script>window.open('%1');</script>").arg(ownUrl.toString())));
    } else {
        // The remaining row, "blank": the link leads to the same server, so refusing other origins
        // alone would not stop it.
        m_server->setPage(PreviewPath, FakeMapServer::pageWithScript(
                                           click, link.arg(ownUrl.toString(),
                                                           QStringLiteral(" target='_blank'"))));
    }

    TestMapPage page;
    page.enableScriptBridge();
    // loadPage() is not used because it demands success, and a refused redirect may end as a
    // failed load. Any result will do here.
    configure(QStringLiteral("127.0.0.1"), m_server->port());
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(!page.results.isEmpty(), 20000);
    if (kind == QLatin1String("frame")) {
        // The main frame has it; the child frame, of the same origin, does not.
        QTRY_COMPARE(m_server->calls().size(), 2);
        // The parent's script reports before the child page has been fetched, so its entry is the
        // first.
        QCOMPARE(reportedCalls(*m_server)[0],
                 (QJsonArray{QStringLiteral("sees"), QStringLiteral("object")}));
        QCOMPARE(reportedCalls(*m_server)[1],
                 (QJsonArray{QStringLiteral("sees"), QStringLiteral("undefined")}));
        return;
    }
    // Give a navigation or a new window the time to happen; none may come.
    QTest::qWait(500);
    // The other server may have been asked in the redirect row, but even then its page must not
    // have seen the object.
    QVERIFY(!seesBridge(other));
    // In the new-window rows this page was the target; no request for it means no window loaded
    // it.
    QVERIFY(!m_server->requests().contains(otherPath));
    if (kind != QLatin1String("redirect"))
        QVERIFY(other.requests().isEmpty());
    // The view stays on the map server's own page, or on nothing.
    const QUrl shown = page.webView()->page()->mainFrame()->url();
    // The port is what tells the two servers apart. An empty address is accepted too, as a load
    // that was refused shows nothing.
    QVERIFY2(shown.isEmpty() || shown.port() == m_server->port(), qPrintable(shown.toString()));
}

void tst_ElectronicMapPage::bridgeReturnsAfterReloadAndAfterDeletion()
{
    TestMapPage page;
    page.enableScriptBridge();
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(page.scriptObjectType(), QStringLiteral("object"));

    // A new document starts with a new script world, so the object has to be put in again for each
    // load.
    page.reload();
    QTRY_COMPARE_WITH_TIMEOUT(page.results.size(), 2, 20000);
    QCOMPARE(page.scriptObjectType(), QStringLiteral("object"));

    // A script deletes the object; the next load brings a new one.
    page.evaluate(QStringLiteral("mapPreview.deleteLater()"));
    // Deferred deletions normally wait for the event loop; this carries them out now, so the
    // object is really gone for the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.evaluate(QStringLiteral("mapPreview.markerDblClickEvent('area-1')"));
    // The call on the deleted object must come to nothing rather than reach the page.
    QVERIFY(page.doubleClicks.isEmpty());
    page.reload();
    QTRY_COMPARE_WITH_TIMEOUT(page.results.size(), 3, 20000);
    QCOMPARE(page.results, (QList<bool>{true, true, true}));
    // A different guid than before, so the entry can only come from the new object.
    page.evaluate(QStringLiteral("mapPreview.markerDblClickEvent('area-2')"));
    QCOMPARE(page.doubleClicks, QStringList{QStringLiteral("area-2")});
}

void tst_ElectronicMapPage::badAddressLoadsNothingAndFails_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    // The addresses in these rows are not plain dotted IPv4 addresses, not even the host name that
    // would lead to the same machine.
    QTest::newRow("host name") << "localhost" << 0;
    QTest::newRow("IPv6") << "::1" << 0;
    QTest::newRow("octet out of range") << "127.0.0.300" << 0;
    QTest::newRow("path in the ip") << "127.0.0.1/evil" << 0;
    QTest::newRow("empty ip") << "" << 0;
    // -100 is turned into port 0 by the case, since 0 in this column already means the fake
    // server's port.
    QTest::newRow("port 0") << "127.0.0.1" << -100;
    QTest::newRow("port 65536") << "127.0.0.1" << 65536;
}

void tst_ElectronicMapPage::badAddressLoadsNothingAndFails()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    // 0 stands for the fake server's own port; -100 for port 0.
    const int usedPort = port == 0 ? m_server->port() : port == -100 ? 0 : port;
    // The store takes every one of these records, so it is the page that has to turn the address
    // down.
    QVERIFY(configure(ip, usedPort));
    TestMapPage page;
    page.show();
    QTRY_COMPARE(page.results.size(), 1);
    // The failure is still reported, once, so the page does not stay waiting for a load that never
    // began.
    QCOMPARE(page.results[0], false);
    QCOMPARE(page.areaLoads, 0);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QTest::qWait(200);
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(page.webView()->url().isEmpty());
}

void tst_ElectronicMapPage::silentServerEndsTheWaitOnceWithFailure()
{
    // The server takes the request and does not answer, so nothing but the page's own limit can
    // end the load.
    m_server->setSilent(true);
    TestMapPage page;
    // Set before show(), because the load and its limit start there.
    page.setLoadTimeoutMs(300);
    QVERIFY(configure(QStringLiteral("127.0.0.1"), m_server->port()));
    QElapsedTimer clock;
    clock.start();
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(page.results.size(), 1, 10000);
    QCOMPARE(page.results[0], false);
    // Ended by its limit, not before.
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // The stopped load reports nothing more.
    QTest::qWait(500);
    // Stopping a running load can make the web view report a finish of its own; that must not
    // become a second result.
    QCOMPARE(page.results.size(), 1);
    QCOMPARE(page.areaLoads, 0);
}

void tst_ElectronicMapPage::newLoadReplacesTheRunningOneAndEndsWithItsResult()
{
    TestMapPage page;
    loadPage(page);
    if (QTest::currentTestFailed())
        return;
    // A refresh pressed while the page still loads: the first load's abort is
    // not the second's result.
    page.reload();
    // Comes while the first reload is still running. The results go from one to two and not to
    // three, since the replaced load reports nothing.
    page.reload();
    QTRY_COMPARE_WITH_TIMEOUT(page.results.size(), 2, 20000);
    QTest::qWait(100);
    QCOMPARE(page.results, (QList<bool>{true, true}));
    // One from loadPage() and one from the second reload.
    QCOMPARE(page.areaLoads, 2);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

void tst_ElectronicMapPage::pageDestroyedWhileLoadingHearsNothingMore_data()
{
    QTest::addColumn<int>("kind"); // 0 preview page, 1 set-up page
    QTest::addColumn<QString>("path");
    QTest::newRow("preview page") << 0 << PreviewPath;
    // No page needs to be served under this path, because the server stays silent; it is only
    // compared with the request.
    QTest::newRow("set-up page") << 1 << "/markerLocation.html";
}

void tst_ElectronicMapPage::pageDestroyedWhileLoadingHearsNothingMore()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    // The client ends, or restarts for another language, while the map
    // server has not answered yet.
    m_server->setSilent(true);
    QVERIFY(configure(QStringLiteral("127.0.0.1"), m_server->port()));
    // The workspace's tab, the page's only owner, goes with the main window.
    auto *tab = new QWidget;
    // Turns null when the page is destroyed, which shows below that deleting the tab took the page
    // with it.
    QPointer<ElectronicMapPage> page;
    if (kind == 0)
        page = new ElectronicMapPreviewPage(tab);
    else
        page = new ElectronicMapSetPage(tab);
    tab->resize(600, 400);
    tab->show();
    // Waits until the request has reached the server, so the page is destroyed in the middle of a
    // load and not before it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests(), QStringList{path}, 20000);
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    delete tab;
    QVERIFY(page.isNull());
    // Runs deferred deletions and then queued events, so a late report from the load would come
    // out before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The dialog is shared and outlives the page, so the page's end has to close it; otherwise it
    // would stay up with no load behind it.
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // No failure reported by, or about, the page that is gone.
    QCOMPARE(m_responder->count(UI_PARTS::ModalRequest::MessageBox), 0);
}

void tst_ElectronicMapPage::heldLoadWaitsWithCancelAndEndsAtOnce_data()
{
    QTest::addColumn<int>("kind"); // 0 preview page, 1 set-up page
    QTest::addColumn<QString>("end");
    // What the page shows after: the preview's picture hint and message box,
    // or the set-up page's bar hint.
    QTest::addColumn<QString>("told");
    // Seven ways to end the load for each of the two pages, fourteen rows in all.
    for (int kind : {0, 1}) {
        const char *page = kind == 0 ? "preview" : "set-up";
        const QString failed = kind == 0 ? QStringLiteral("electronic map load failed!")
                                         : QStringLiteral("load electronic map failed!");
        // A load the user stopped is not a failure: the preview says nothing, and the set-up page
        // says the map is not refreshed yet.
        const QString stopped =
            kind == 0 ? QString() : QStringLiteral("electronic map not refresh yet!");
        QTest::addRow("%s page, Cancel", page) << kind << "Cancel" << stopped;
        QTest::addRow("%s page, Escape", page) << kind << "Escape" << stopped;
        QTest::addRow("%s page, Escape on the wait", page)
            << kind << "Escape on the wait" << stopped;
        QTest::addRow("%s page, past its limit", page) << kind << "limit" << failed;
        // In the three Exit rows the text stays empty, and the case returns before it would
        // compare it.
        QTest::addRow("%s page, Exit", page) << kind << "Exit" << QString();
        QTest::addRow("%s page, close button", page) << kind << "close button" << QString();
        QTest::addRow("%s page, File > Exit", page) << kind << "File > Exit" << QString();
    }
}

// A map server that takes the connection and never answers: "loading map..."
// shows with Cancel and the GUI thread goes on. Cancel and Escape stop the
// load at once and leave the page as a failed load does, telling of no
// failure; past its limit the load is a failure and says so; an Exit (the
// main window's close button and File > Exit included) ends the wait and the
// application's loop at once and the page tells nothing. The input goes
// through the windows, and after Cancel or Escape the main window answers at
// once.
void tst_ElectronicMapPage::heldLoadWaitsWithCancelAndEndsAtOnce()
{
    QFETCH(int, kind);
    QFETCH(QString, end);
    QFETCH(QString, told);
    m_server->setSilent(true);
    QVERIFY(configure(QStringLiteral("127.0.0.1"), m_server->port()));
    // The client's main window, its Exit ending the application.
    PelkoTest::ExitRoute main;
    // Stands for the client's own Exit, so both the close button and the menu entry end the loop
    // started with exec() below.
    connect(main.exitAction, &QAction::triggered, &QCoreApplication::quit);
    // A plain button beside the page, clicked later to show that the main window takes input
    // again.
    auto *other = new QPushButton(QStringLiteral("other"), main.window.centralWidget());
    main.layout->addWidget(other);
    auto *tab = new QWidget(main.window.centralWidget());
    main.layout->addWidget(tab);
    // The two page types do not convert to each other, so one branch is cast to the base to give
    // the expression a common type.
    ElectronicMapPage *page =
        kind == 0 ? static_cast<ElectronicMapPage *>(new ElectronicMapPreviewPage(tab))
                  : new ElectronicMapSetPage(tab);
    // The limit row's own limit; the others end long before the usual one.
    constexpr int LimitMs = 1500;
    if (end == QLatin1String("limit"))
        page->setLoadTimeoutMs(LimitMs);
    tab->setMinimumSize(600, 400);
    QVERIFY(main.show());
    // From here on the load hangs at the server, so every row ends it from the same state.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 20000);
    QVERIFY(waitShown());
    QVERIFY(PelkoTest::waitCancelButton()->isVisible());
    QCOMPARE(m_responder->last().title, QStringLiteral("loading map..."));

    // Stays invalid until the input is sent; in the limit row it is never started, and the time is
    // taken from another clock.
    QElapsedTimer sinceEnd;
    const bool byRoute =
        end == QLatin1String("close button") || end == QLatin1String("File > Exit");
    if (end == QLatin1String("Exit") || byRoute) {
        // The page is the timer's context, so the call is dropped if the page goes first. It fires
        // inside exec(), while the locals it refers to still exist.
        QTimer::singleShot(1000, page, [&] {
            sinceEnd.start();
            if (byRoute)
                PelkoTest::leaveWait(end == QLatin1String("close button")
                                         ? PelkoTest::Leave::CloseButton
                                         : PelkoTest::Leave::FileExit,
                                     main);
            else
                QCoreApplication::exit(0);
        });
        // Returns only when the Exit ends the loop, so the time read next covers ending both the
        // wait and the loop.
        QCoreApplication::exec();
        const qint64 endedAfter = sinceEnd.elapsed();
        qInfo("%s: the Exit ended the wait and the loop in %lld ms", qPrintable(end), endedAfter);
        QVERIFY2(endedAfter < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(endedAfter)));
        QVERIFY(!waitShown());
        // Leaving is neither a failure nor a cancel, so no message box may appear on the way out.
        QCOMPARE(m_responder->count(UI_PARTS::ModalRequest::MessageBox), 0);
        return;
    }
    // The limit row sends no input and lets the 1500 ms run out by themselves.
    if (end != QLatin1String("limit")) {
        QTimer::singleShot(1000, page, [&] {
            sinceEnd.start();
            // As the window system hands the input over: to the window first.
            if (end == QLatin1String("Escape on the wait"))
                PelkoTest::keyThroughWindow(COMMONUSELIB::WaitDialog::getInstance(),
                                            Qt::Key_Escape);
            else
                PelkoTest::leaveWait(end == QLatin1String("Cancel") ? PelkoTest::Leave::Cancel
                                                                    : PelkoTest::Leave::Escape,
                                     main);
        });
    }
    QElapsedTimer clock;
    clock.start();
    // Keeps the event loop going until the wait is gone, for at most 20 seconds, and measures the
    // longest time the GUI thread was held. A negative value means the wait did not end.
    const qint64 held = PelkoTest::longestGuiHold([] { return !waitShown(); }, 20000, 10);
    const qint64 endedAfter = sinceEnd.isValid() ? sinceEnd.elapsed() : clock.elapsed();
    qInfo("%s: the wait ended %lld ms after it; the GUI thread held at most %lld ms",
          qPrintable(end), endedAfter, held);
    QVERIFY2(held >= 0, "the wait never ended");
    // Checked for every row: the load is waited for in the event loop, so the thread must not be
    // blocked even while the server is silent.
    QVERIFY2(held < 100, qPrintable(QString::number(held)));
    if (end != QLatin1String("limit")) {
        // Cancel and Escape have 100 ms to take the dialog away, far less than any load limit, so
        // the limit cannot be what ended it.
        QVERIFY2(endedAfter < 100, qPrintable(QString::number(endedAfter)));
        // The main window answers at once.
        QSignalSpy clicks(other, &QPushButton::clicked);
        QElapsedTimer sinceClick;
        sinceClick.start();
        PelkoTest::clickThroughWindow(other);
        QTRY_COMPARE(clicks.count(), 1);
        qInfo("%s: the main window answered %lld ms after the click", qPrintable(end),
              sinceClick.elapsed());
        QVERIFY2(sinceClick.elapsed() < 1000, qPrintable(QString::number(sinceClick.elapsed())));
    }

    if (kind == 0) {
        // The picture hint takes the place of the map after a stopped load as well as after a
        // failed one; the message box is what tells them apart.
        QTRY_VERIFY(page->findChild<COMMONUSELIB::PictureHintWidget *>()->isVisible());
        // Past the limit there is one box with the failure text; after Cancel or Escape there is
        // none.
        QCOMPARE(m_responder->count(UI_PARTS::ModalRequest::MessageBox), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QCOMPARE(m_responder->last().text, told);
    } else {
        const QStringList bar =
            page->findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"))
                ->getServerStatus();
        // value() gives an empty text for a missing entry, so a short list fails the comparison
        // instead of stopping the program.
        QCOMPARE(bar.value(0), QStringLiteral("0"));
        QCOMPARE(bar.value(1), told);
        // The set-up page tells of both outcomes in its bar, so even a failed load brings no box.
        QCOMPARE(m_responder->count(UI_PARTS::ModalRequest::MessageBox), 0);
    }
    // The stopped load reports nothing more.
    const int boxes = m_responder->count(UI_PARTS::ModalRequest::MessageBox);
    // Long enough for a late finish of the stopped load to raise a box, which the unchanged count
    // rules out.
    QTest::qWait(200);
    QCOMPARE(m_responder->count(UI_PARTS::ModalRequest::MessageBox), boxes);
}

QTEST_MAIN(tst_ElectronicMapPage)
#include "tst_electronicmappage.moc"
