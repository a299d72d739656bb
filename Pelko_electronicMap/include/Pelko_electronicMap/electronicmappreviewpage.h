#pragma once

#include <Pelko_electronicMap/electronicmappage.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidgetItem;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_ELECTRONICMAP_MODULE {

class AreaTreeForMapPreview;
class AreaVideoViewDlg;

// The e-map preview tab: the map server's preview page beside the list of the
// areas that have markers on it. Marks the areas with unhandled alarms, opens
// an area's live video in pop-up dialogs (at most ten) and serves the alarm
// module's video linkage: centre the map on an alarm's area and open its
// video. Without a map server it shows the module's picture hint. Meets the
// alarm module only through the contact bridge. GUI thread only.
class PELKO_ELECTRONICMAP_EXPORT ElectronicMapPreviewPage : public ElectronicMapPage
{
    Q_OBJECT

public:
    explicit ElectronicMapPreviewPage(QWidget *parent = nullptr);
    ~ElectronicMapPreviewPage() override;

    void init();
    void connectSignalsWithSlots();
    void initPictureHint();
    void showPictureHint();
    void hidePictureHint();
    void clearPageInfo();
    void loadMarkers();
    void getAreaUnhandleAlarmCount();
    void markerCenter(const QString &areaGuid);
    void connectAreaVideo(const QString &areaGuid, const QString &deviceID);

    // How long a video linkage waits for the markers (tests shorten it).
    void setLinkageTimeoutMs(int ms) { m_linkageTimeoutMs = ms; }
    QStringList markerList() const { return m_markerList; }
    bool markersLoaded() const { return m_markersLoaded; }
    int openAreaDialogCount() const { return m_areaDialogs.size(); }

signals:
    void signalMarkersLoadFinished();

public slots:
    void slotVideoLinkage(QString strAreaGuid, QString strDeviceID, bool popupVideoViewDlg = true);
    void slotLoadHtml() override;
    void slotCheckLeftPanel(bool check);
    void slotAreaTreeItemDoubleClicked(QTreeWidgetItem *item, int column);
    void slotAreaNewAlarmComing(QString areaGuid, int unhandleAlarmCount);
    void slotAreaHandleAlarmCompleteComing(QString areaGuid, int unhandleAlarmCount);
    void slotAreaVideoViewDlgClosed(QString areaUid);
    void slotAreaUnhandleAlarmCountComing(QString areaGuid, int unhandleAlarmCount);
    void slotElectronicMapServerNoConfiguration();
    void slotElectronicMapServerEdit(EleMapServerInfo eleMapServerInfo);
    void markerDblClickEvent(const QString &areaUid) override;
    void markersLoadCompleted(const QStringList &list) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void loadAreaInfo() override;
    void loadHtmlResult(bool ok) override;
    // The picture hint, as after a failed load; the operator is told nothing.
    void loadHtmlCancelled() override;

private:
    // A video linkage asked before the markers of the loaded page came.
    struct PendingLinkage
    {
        QString areaGuid;
        QString deviceID;
        bool popup = true;
        QTimer *timer = nullptr;
    };

    void setupUi();
    // What the picture hint stands in for.
    QList<QWidget *> mapWidgets() const;
    void runLinkage(const QString &areaGuid, const QString &deviceID, bool popup);
    void runPendingLinkages();
    // Takes the linkage of that timer off the list; false when none waits on it.
    bool takePendingLinkage(QTimer *timer);
    // The server's guid, ip or port differ from those of the page loaded last.
    bool serverChangedSinceLoad() const;
    // A marker of the page whose area the area list may list.
    bool isListedMarker(const QString &areaGuid) const;
    void prompt(const QString &text);

    QHBoxLayout *m_layout = nullptr;
    QWidget *m_areaTreeTitleWid = nullptr;
    QLabel *m_areaTreeTitleLabel = nullptr;
    AreaTreeForMapPreview *m_areaTreeWidget = nullptr;
    QWidget *m_slicePanel = nullptr;
    QPushButton *m_hideLeftPanelBtn = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_slicePanel2 = nullptr;
    COMMONUSELIB::PictureHintWidget *m_pictureHint = nullptr;

    // Owned by the main window; a dialog it destroyed reads as null.
    QMap<QString, QPointer<AreaVideoViewDlg>> m_areaDialogs;
    bool m_serverEdited = false;
    QStringList m_markerList;
    bool m_markersLoaded = false;
    bool m_markersRequested = false;
    // Shown once with a server: the base has scheduled the first load.
    bool m_shownWithServer = false;
    // The server record of the last load, to see a server replaced meanwhile.
    EleMapServerInfo m_loadedServer;
    QList<PendingLinkage> m_pendingLinkages;
    int m_linkageTimeoutMs;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
