#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>
#include <Pelko_electronicMap/electronicmapsignals.h>

#include <Pelko_commonUseLib/peerwait.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

class QWebFrame;

namespace COMMONUSELIB {
class WebView;
}

namespace PELKO_ELECTRONICMAP_MODULE {

class MapScriptBridge;
class MapWebPage;

// The base of the two e-map pages: a web view showing a page of the map
// server, loaded on the first show, with the "loading map..." wait under a
// flag of its own, and the script contract with that page.
//
// The operator may leave the wait: Cancel and Escape stop the load and the
// page goes on as after a failed load, told by loadHtmlCancelled() rather
// than as a failure; an Exit stops the load and nothing more. A load past
// its limit is a failure.
//
// The web view follows the address this page last built and nothing else:
// main-frame navigation to another origin and every new window are refused,
// plug-ins and Java are off. A derived page may enable the script object
// "mapPreview", which the page's script reaches only on that origin, in the
// main frame, again after each load.
class PELKO_ELECTRONICMAP_EXPORT ElectronicMapPage : public QWidget
{
    Q_OBJECT

public:
    // The functions of the map server's pages the client calls.
    enum class MapScript { LoadMarkers, MarkerAlarm, MarkerCancelAlarm, MarkerCenter, ShowMarker };

    explicit ElectronicMapPage(QWidget *parent = nullptr);
    ~ElectronicMapPage() override;

    // The load-finished connection is made by the constructor already.
    void init();
    COMMONUSELIB::WebView *webView() const { return m_webView; }

    // The address of a page at the server's root: scheme "http", the server's
    // ip only when it is IPv4 (written canonically), a port of 1 to 65535.
    // Invalid (empty) for any other server record.
    static QUrl mapPageUrl(const EleMapServerInfo &server, const QString &page);
    static QString previewPage() { return QStringLiteral("markerPreview.html"); }
    static QString locationPage() { return QStringLiteral("markerLocation.html"); }

    // How long "loading map..." waits for the end of the load (tests shorten it).
    void setLoadTimeoutMs(int ms) { m_loadTimeoutMs = ms; }

protected:
    virtual void loadAreaInfo();
    virtual void loadHtmlResult(bool ok);
    // The operator stopped the load: as a failed load, but without telling
    // of a failure. The base does nothing.
    virtual void loadHtmlCancelled();
    void showEvent(QShowEvent *event) override;

    // Loads that page of the current map server: the wait, then the load. An
    // address that cannot be built loads nothing and takes the failure path.
    void loadMapPage(const QString &page);
    // Calls the function in the page's main frame; every function but
    // loadMarkers gets the area guid as a script string literal.
    void callMapScript(MapScript function, const QString &areaGuid = QString());

    // Offers the script object "mapPreview" to the pages loaded from now on.
    void enableScriptBridge();
    // For the destructors, first of all: stops the load in progress, cuts the
    // page off from its web view and ends its wait without processing events,
    // so no load result or script call reaches a page being destroyed.
    void detachFromWebPage();
    // The script object's two calls, their arguments checked: a guid of 1 to
    // 64 characters; a list of at most 100000 entries, without empty or
    // longer ones.
    virtual void markerDblClickEvent(const QString &areaUid);
    virtual void markersLoadCompleted(const QStringList &list);

protected slots:
    // Shows "loading map..."; the derived pages load through loadMapPage.
    virtual void slotLoadHtml();

private slots:
    void slotLoadMapFinished(bool ok);

private:
    friend class MapScriptBridge;

    void onWindowObjectCleared();
    void onLoadWaitEnded(COMMONUSELIB::PeerWait::End end);
    // Ends the wait as answered, without processing events.
    void endLoadWait();
    void takeLoadResult(bool ok);

    COMMONUSELIB::WebView *m_webView = nullptr;
    MapWebPage *m_webPage = nullptr;
    bool m_firstShow = true;
    // The wait of the load in progress.
    COMMONUSELIB::PeerWait *m_loadWait = nullptr;
    // A load this page started and whose end has not been taken yet.
    bool m_loadPending = false;
    int m_loadTimeoutMs;
    bool m_bridgeEnabled = false;
    QPointer<MapScriptBridge> m_bridge;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
