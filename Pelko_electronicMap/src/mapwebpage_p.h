#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebPage>

namespace PELKO_ELECTRONICMAP_MODULE {

class ElectronicMapPage;

// The web page of the e-map view: stays on the origin of the address the page
// last built, opens no window, runs no plug-in.
class MapWebPage : public QWebPage
{
    Q_OBJECT

public:
    explicit MapWebPage(QObject *parent);

    void setOrigin(const QUrl &url) { m_origin = url; }
    // Scheme "http" with the host and port of the origin.
    bool isOrigin(const QUrl &url) const;

protected:
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request,
                                 NavigationType type) override;
    QWebPage *createWindow(WebWindowType type) override;

private:
    QUrl m_origin;
};

// The script object "mapPreview": its two slots are all a page can call. They
// check their arguments and hand them to the page.
class MapScriptBridge : public QObject
{
    Q_OBJECT

public:
    explicit MapScriptBridge(ElectronicMapPage *page);

public slots:
    void markerDblClickEvent(const QString &areaUid);
    void markersLoadCompleted(const QStringList &list);

private:
    QPointer<ElectronicMapPage> m_page;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
