#include <Pelko_electronicMap/electronicmappage.h>

#include "mapwebpage_p.h"

#include <Pelko_electronicMap/elemapserversetup.h>

#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_commonUseLib/webview.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QTimer>
#include <QWebFrame>
#include <QWebSettings>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

Q_LOGGING_CATEGORY(lcMap, "pelko.electronicmap")

// The map server answers within the module's usual request limit, or not at all.
constexpr int LoadTimeoutMs = 15000;
// Area guids are short keys; a longer text is not one of them.
constexpr int MaxGuidLength = 64;
// More markers than any map holds: a larger answer is refused whole.
constexpr int MaxMarkers = 100000;
constexpr int FirstLoadDelayMs = 10;

const char *scriptName(ElectronicMapPage::MapScript function)
{
    switch (function) {
    case ElectronicMapPage::MapScript::LoadMarkers:
        return "loadMarkers";
    case ElectronicMapPage::MapScript::MarkerAlarm:
        return "markerAlarm";
    case ElectronicMapPage::MapScript::MarkerCancelAlarm:
        return "markerCancelAlarm";
    case ElectronicMapPage::MapScript::MarkerCenter:
        return "markerCenter";
    case ElectronicMapPage::MapScript::ShowMarker:
        return "showMarker";
    }
    return "";
}

bool isAreaGuid(const QString &text)
{
    return !text.isEmpty() && text.size() <= MaxGuidLength;
}

COMMONUSELIB::WaitDialog *waitDialog()
{
    return COMMONUSELIB::WaitDialog::getInstance();
}

} // namespace

MapWebPage::MapWebPage(QObject *parent) : QWebPage(parent)
{
    settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebSettings::JavaEnabled, false);
    settings()->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
}

bool MapWebPage::isOrigin(const QUrl &url) const
{
    return m_origin.isValid() && url.scheme() == QLatin1String("http") &&
           url.host() == m_origin.host() && url.port(80) == m_origin.port(80);
}

bool MapWebPage::acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request,
                                         NavigationType type)
{
    // No frame: the request is for a new window.
    if (!frame)
        return false;
    if (frame == mainFrame() && !isOrigin(request.url())) {
        qCInfo(lcMap) << "refused navigation to" << request.url().toDisplayString();
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

QWebPage *MapWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

MapScriptBridge::MapScriptBridge(ElectronicMapPage *page) : m_page(page) {}

void MapScriptBridge::markerDblClickEvent(const QString &areaUid)
{
    if (!isAreaGuid(areaUid)) {
        qCWarning(lcMap) << "ignored a marker double click with a guid of" << areaUid.size()
                         << "characters";
        return;
    }
    if (m_page)
        m_page->markerDblClickEvent(areaUid);
}

void MapScriptBridge::markersLoadCompleted(const QStringList &list)
{
    if (list.size() > MaxMarkers) {
        qCWarning(lcMap) << "ignored a marker list of" << list.size() << "entries";
        return;
    }
    QStringList markers;
    markers.reserve(list.size());
    for (const QString &guid : list) {
        if (isAreaGuid(guid))
            markers << guid;
    }
    if (markers.size() != list.size())
        qCWarning(lcMap) << "dropped" << list.size() - markers.size()
                         << "markers with an empty or too long guid";
    if (m_page)
        m_page->markersLoadCompleted(markers);
}

ElectronicMapPage::ElectronicMapPage(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags()), m_loadTimeoutMs(LoadTimeoutMs)
{
    m_webView = new COMMONUSELIB::WebView(this);
    m_webPage = new MapWebPage(m_webView);
    m_webView->setPage(m_webPage);
    connect(m_webView, &COMMONUSELIB::WebView::loadFinished, this,
            &ElectronicMapPage::slotLoadMapFinished);
    connect(m_webPage->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &ElectronicMapPage::onWindowObjectCleared);
    m_loadWait = new COMMONUSELIB::PeerWait(this);
    connect(m_loadWait, &COMMONUSELIB::PeerWait::ended, this, &ElectronicMapPage::onLoadWaitEnded);
}

ElectronicMapPage::~ElectronicMapPage()
{
    detachFromWebPage();
}

void ElectronicMapPage::detachFromWebPage()
{
    // Disconnected before the stop: a stopped load reports at once.
    m_webView->disconnect(this);
    m_webPage->mainFrame()->disconnect(this);
    m_bridgeEnabled = false;
    delete m_bridge;
    if (m_loadPending) {
        m_loadPending = false;
        m_webView->stop();
    }
    endLoadWait();
}

void ElectronicMapPage::init()
{
    connect(m_webView, &COMMONUSELIB::WebView::loadFinished, this,
            &ElectronicMapPage::slotLoadMapFinished, Qt::UniqueConnection);
}

QUrl ElectronicMapPage::mapPageUrl(const EleMapServerInfo &server, const QString &page)
{
    const QHostAddress address(server.ip);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || server.port < 1 ||
        server.port > 65535)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(server.port);
    url.setPath(QLatin1Char('/') + page);
    return url;
}

void ElectronicMapPage::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        QTimer::singleShot(FirstLoadDelayMs, this, &ElectronicMapPage::slotLoadHtml);
        m_firstShow = false;
    }
    QWidget::showEvent(event);
}

void ElectronicMapPage::slotLoadHtml()
{
    // A new load replaces the one in progress and its wait.
    endLoadWait();
    m_loadWait->begin(tr("loading map..."), m_loadTimeoutMs);
}

void ElectronicMapPage::loadMapPage(const QString &page)
{
    const QUrl url = mapPageUrl(EleMapServerSetup::instance()->serverInfo(), page);
    m_webPage->setOrigin(url);
    if (!url.isValid()) {
        qCWarning(lcMap) << "no valid address for the map server; nothing loaded";
        endLoadWait();
        m_loadPending = false;
        m_webView->stop();
        loadHtmlResult(false);
        return;
    }
    // The load this one replaces ends with a failure report of its own: drop it.
    endLoadWait();
    if (m_loadPending) {
        m_loadPending = false;
        m_webView->stop();
    }
    // Showing the wait lets events in: the page may go, or the operator
    // leave the wait, before the load begins.
    const QPointer<ElectronicMapPage> alive(this);
    ElectronicMapPage::slotLoadHtml();
    if (!alive)
        return;
    if (!m_loadWait->isRunning()) {
        if (m_loadWait->end() == COMMONUSELIB::PeerWait::Cancelled)
            loadHtmlCancelled();
        return;
    }
    m_loadPending = true;
    m_webView->load(url);
}

void ElectronicMapPage::slotLoadMapFinished(bool ok)
{
    // Only the end of a load this page started counts, once: not the stop of
    // a load that timed out, nor a navigation of the page's own.
    if (!m_loadPending)
        return;
    takeLoadResult(ok);
}

void ElectronicMapPage::takeLoadResult(bool ok)
{
    m_loadPending = false;
    endLoadWait();
    loadHtmlResult(ok);
    if (!ok)
        return;
    waitDialog()->setNotice(tr("loading area info..."));
    loadAreaInfo();
}

void ElectronicMapPage::onLoadWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    if (end == COMMONUSELIB::PeerWait::Answered || !m_loadPending)
        return;
    // Reported before the stop, which may report at once: then it is no
    // longer this page's load.
    m_loadPending = false;
    m_webView->stop();
    switch (end) {
    case COMMONUSELIB::PeerWait::TimedOut:
        qCWarning(lcMap) << "the map server did not answer within" << m_loadTimeoutMs << "ms";
        loadHtmlResult(false);
        break;
    case COMMONUSELIB::PeerWait::Cancelled:
        qCInfo(lcMap) << "the operator stopped the map's load";
        loadHtmlCancelled();
        break;
    default:
        // An Exit: nothing more.
        break;
    }
}

void ElectronicMapPage::endLoadWait()
{
    m_loadWait->finish();
}

void ElectronicMapPage::loadAreaInfo()
{
    endLoadWait();
}

void ElectronicMapPage::loadHtmlResult(bool) {}

void ElectronicMapPage::loadHtmlCancelled() {}

void ElectronicMapPage::callMapScript(MapScript function, const QString &areaGuid)
{
    const QString name = QLatin1String(scriptName(function));
    if (function == MapScript::LoadMarkers)
        m_webView->callJSFunction(name, {});
    else
        m_webView->callJSFunction(name, {COMMONUSELIB::WebView::jsString(areaGuid)});
}

void ElectronicMapPage::enableScriptBridge()
{
    m_bridgeEnabled = true;
}

void ElectronicMapPage::onWindowObjectCleared()
{
    QWebFrame *frame = m_webPage->mainFrame();
    if (!m_bridgeEnabled || !m_webPage->isOrigin(frame->url()))
        return;
    // A script may have deleted the object through its deleteLater slot.
    if (!m_bridge)
        m_bridge = new MapScriptBridge(this);
    frame->addToJavaScriptWindowObject(QStringLiteral("mapPreview"), m_bridge);
}

void ElectronicMapPage::markerDblClickEvent(const QString &) {}

void ElectronicMapPage::markersLoadCompleted(const QStringList &) {}

} // namespace PELKO_ELECTRONICMAP_MODULE
