/*
 * Shows a web map of areas beside a tree of those areas and opens live video for them. A
 * successful load makes the page ask the map script for its markers; the returned list filters the
 * tree, triggers the alarm count requests and releases the linkages that were waiting for it. A
 * picture hint takes the place of map and tree until a load succeeds. Alarm signals from the
 * contact bridge become script calls that mark or clear a marker. Video dialogs are kept by area
 * guid, so a second request for an area raises the dialog already open.
 */
#include <Pelko_electronicMap/electronicmappreviewpage.h>

#include <Pelko_electronicMap/areatreeformap.h>
#include <Pelko_electronicMap/areavideoviewdlg.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mappagelayout_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/webview.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

Q_LOGGING_CATEGORY(lcPreview, "pelko.electronicmap.preview")

// A linkage whose area never shows up on the map ends after the module's
// usual request limit instead of waiting for ever.
constexpr int LinkageTimeoutMs = 15000;
// Live video of more areas at once overloads the decoder and the screen.
constexpr int MaxAreaDialogs = 10;
constexpr int NoServerDelayMs = 10;

// Guid, address and port must all match: a server added again under a new guid counts as another
// one even at the same address.
bool sameServer(const EleMapServerInfo &a, const EleMapServerInfo &b)
{
    return a.guid == b.guid && a.ip == b.ip && a.port == b.port;
}

} // namespace

ElectronicMapPreviewPage::ElectronicMapPreviewPage(QWidget *parent)
    : ElectronicMapPage(parent), m_linkageTimeoutMs(LinkageTimeoutMs)
{
    // Must come first: init fills the stack and connects the button and tree that are created
    // here.
    setupUi();
    init();
}

ElectronicMapPreviewPage::~ElectronicMapPreviewPage()
{
    // Cuts the web page off while the members of this class still exist; the base destructor does
    // the same, but only after they are gone.
    detachFromWebPage();
    // The open area dialogs belong to the main window and stay open; one
    // without a main window has no other owner.
    for (const QPointer<AreaVideoViewDlg> &dialog : qAsConst(m_areaDialogs)) {
        if (dialog && !dialog->parent())
            delete dialog;
    }
}

void ElectronicMapPreviewPage::setupUi()
{
    setObjectName(QStringLiteral("PELKO_ELECTRONICMAP_MODULE__ElectronicMapPreviewPage"));
    setWindowTitle(QStringLiteral("ElectronicMapPreviewPage"));
    resize(817, 601);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    // The preview opens live video: the role's video areas only.
    const MapPageAreaColumn column = buildAreaColumn(this, DATACore::AreaList::RoleVideoAreas);
    m_areaTreeTitleWid = column.titleWidget;
    m_areaTreeTitleLabel = column.titleLabel;
    m_areaTreeWidget = column.tree;
    m_layout->addLayout(column.layout);

    m_slicePanel = new QWidget(this);
    m_slicePanel->setObjectName(QStringLiteral("_slicePanel"));
    m_slicePanel->setFixedWidth(5);
    auto *sliceLayout = new QVBoxLayout(m_slicePanel);
    sliceLayout->setContentsMargins(0, 0, 0, 0);
    m_hideLeftPanelBtn = new QPushButton(m_slicePanel);
    m_hideLeftPanelBtn->setObjectName(QStringLiteral("_hideLeftPanelBtn"));
    m_hideLeftPanelBtn->setFixedSize(5, 13);
    m_hideLeftPanelBtn->setCursor(Qt::PointingHandCursor);
    m_hideLeftPanelBtn->setCheckable(true);
    // Checked means that the left column is shown. hidePictureHint reads this state when the map
    // appears.
    m_hideLeftPanelBtn->setChecked(true);
    sliceLayout->addWidget(m_hideLeftPanelBtn, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_slicePanel);

    m_stackedWidget = buildMapStack(this);
    m_layout->addWidget(m_stackedWidget);

    m_slicePanel2 = new QWidget(this);
    m_slicePanel2->setObjectName(QStringLiteral("_slicePanel2"));
    m_slicePanel2->setFixedWidth(5);
    m_layout->addWidget(m_slicePanel2);
}

void ElectronicMapPreviewPage::init()
{
    ElectronicMapPage::init();
    m_areaTreeTitleWid->setProperty("tabChileTitleWidget", true);
    m_areaTreeTitleLabel->setProperty("tabChileTitleLabel", true);
    // The base creates the web view as a direct child of the page; inserting it hands it over to
    // the stack.
    m_stackedWidget->insertWidget(0, webView());
    m_stackedWidget->setCurrentIndex(0);
    // Has to be on before the first load: the base adds the script object when the window object
    // is cleared, and skips that while the bridge is off. Without the object the script could not
    // return its markers.
    enableScriptBridge();
    initPictureHint();
    connectSignalsWithSlots();
    showPictureHint();
}

void ElectronicMapPreviewPage::initPictureHint()
{
    m_pictureHint = createMapPictureHint(this);
    m_pictureHint->hideAddButton();
    // The hint shares the layout with the map widgets; showPictureHint and hidePictureHint swap
    // the two.
    m_layout->addWidget(m_pictureHint);
}

void ElectronicMapPreviewPage::connectSignalsWithSlots()
{
    connect(m_hideLeftPanelBtn, &QPushButton::clicked, this,
            &ElectronicMapPreviewPage::slotCheckLeftPanel);
    connect(m_areaTreeWidget->getTreeWidget(), &QTreeWidget::itemDoubleClicked, this,
            &ElectronicMapPreviewPage::slotAreaTreeItemDoubleClicked);
    PELKO_CONTACTBRIDGE::ContactSignals *bridge = PELKO_CONTACTBRIDGE::ContactSignals::instance();
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalAreaNewAlarmComing, this,
            &ElectronicMapPreviewPage::slotAreaNewAlarmComing);
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalAreaHandleAlarmCompleteComing, this,
            &ElectronicMapPreviewPage::slotAreaHandleAlarmCompleteComing);
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalAreaUnhanleAlarmCountComing, this,
            &ElectronicMapPreviewPage::slotAreaUnhandleAlarmCountComing);
    connect(ElectronicMapSignals::instance(), &ElectronicMapSignals::signalElectronicMapServerEdit,
            this, &ElectronicMapPreviewPage::slotElectronicMapServerEdit);
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalAlarmMapVideoPage, this,
            &ElectronicMapPreviewPage::slotVideoLinkage);
}

// The widgets that give way to the picture hint together. One added to the map view must be listed
// here too, or it stays visible beside the hint.
QList<QWidget *> ElectronicMapPreviewPage::mapWidgets() const
{
    return {m_areaTreeTitleLabel, m_areaTreeTitleWid, m_areaTreeWidget,
            m_slicePanel,         m_slicePanel2,      m_stackedWidget};
}

void ElectronicMapPreviewPage::showPictureHint()
{
    setWidgetsVisible(mapWidgets(), false);
    m_pictureHint->show();
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ElectronicMapPreviewPage::hidePictureHint()
{
    // This also shows the tree and its title when the operator has folded them away; the call at
    // the end hides them again.
    setWidgetsVisible(mapWidgets(), true);
    m_pictureHint->hide();
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The left column follows the panel button.
    slotCheckLeftPanel(m_hideLeftPanelBtn->isChecked());
}

void ElectronicMapPreviewPage::slotElectronicMapServerNoConfiguration()
{
    showPictureHint();
}

void ElectronicMapPreviewPage::slotCheckLeftPanel(bool check)
{
    m_areaTreeTitleWid->setVisible(check);
    m_areaTreeWidget->setVisible(check);
}

void ElectronicMapPreviewPage::clearPageInfo()
{
    m_areaTreeWidget->slotClearArea();
    webView()->setHtml(QString(), QUrl());
}

void ElectronicMapPreviewPage::markerCenter(const QString &areaGuid)
{
    callMapScript(MapScript::MarkerCenter, areaGuid);
}

// Starts a round trip: the script answers through the bridge, in markersLoadCompleted. Until then
// m_markersLoaded is false, so new linkages queue. m_markersRequested admits the next list only;
// later ones are ignored until another request. Both flags are set before the call, in case the
// script answers during it.
void ElectronicMapPreviewPage::loadMarkers()
{
    m_markersLoaded = false;
    m_markersRequested = true;
    callMapScript(MapScript::LoadMarkers);
}

// Asks for the areas in the tree, so it has to run after loadAreaInfo has refilled it.
void ElectronicMapPreviewPage::getAreaUnhandleAlarmCount()
{
    PELKO_CONTACTBRIDGE::ContactSignals *bridge = PELKO_CONTACTBRIDGE::ContactSignals::instance();
    for (const QString &guid : m_areaTreeWidget->getAllAreaUids())
        bridge->sendGetAreaUnhandleAlarmCount(guid);
}

// With a server there are three cases. The first show leaves the load to the base, which starts it
// from a timer. A later show with the same server only asks for the markers again. A later show
// after an edit or a change of server reloads the whole page. For example, a show without a
// server, then two with server A, give the hint, a load, and a marker request.
void ElectronicMapPreviewPage::showEvent(QShowEvent *event)
{
    if (!EleMapServerSetup::instance()->hasServer()) {
        // The first show with a server later still loads the page.
        QTimer::singleShot(NoServerDelayMs, this,
                           &ElectronicMapPreviewPage::slotElectronicMapServerNoConfiguration);
        QWidget::showEvent(event);
        return;
    }
    // Read before m_shownWithServer is set below; otherwise the first show would pass for a later
    // one.
    const bool shownBefore = m_shownWithServer;
    // A server deleted and added again, or moved, is loaded like an edited one.
    const bool reload = shownBefore && (m_serverEdited || serverChangedSinceLoad());
    if (shownBefore && !reload)
        loadMarkers();
    ElectronicMapPage::showEvent(event);
    m_shownWithServer = true;
    if (reload) {
        slotLoadHtml();
        m_serverEdited = false;
    }
}

// Compares the server noted by slotLoadHtml with the current one, so it also finds changes that
// came without an edit signal: a port going from 8080 to 8081 is enough. While the noted guid is
// empty, as before the first load, nothing counts as changed.
bool ElectronicMapPreviewPage::serverChangedSinceLoad() const
{
    return !m_loadedServer.guid.isEmpty() &&
           !sameServer(m_loadedServer, EleMapServerSetup::instance()->serverInfo());
}

// Only notes the edit; the reload waits for the next showEvent. Before the first show with a
// server no note is needed, as that show loads the current values anyway.
void ElectronicMapPreviewPage::slotElectronicMapServerEdit(EleMapServerInfo eleMapServerInfo)
{
    // The reload reads the holder, which has the new values already.
    Q_UNUSED(eleMapServerInfo)
    if (m_shownWithServer)
        m_serverEdited = true;
}

void ElectronicMapPreviewPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5)
        slotLoadHtml();
    QWidget::keyPressEvent(event);
}

void ElectronicMapPreviewPage::slotLoadHtml()
{
    // The markers of the page being replaced no longer count.
    m_markersLoaded = false;
    // Noted when the load starts, whatever its outcome, as the reference for
    // serverChangedSinceLoad.
    m_loadedServer = EleMapServerSetup::instance()->serverInfo();
    loadMapPage(previewPage());
}

// A load reported as good still counts as failed when the view has no URL. On failure the hint
// goes up before the prompt, so it is already in place while the box is open.
void ElectronicMapPreviewPage::loadHtmlResult(bool ok)
{
    qCDebug(lcPreview) << "Load html finished";
    if (ok && !webView()->url().isEmpty()) {
        hidePictureHint();
        loadMarkers();
        return;
    }
    showPictureHint();
    prompt(tr("electronic map load failed!"));
}

// The operator ended the load on purpose, so the hint returns without the failure prompt.
void ElectronicMapPreviewPage::loadHtmlCancelled()
{
    showPictureHint();
}

void ElectronicMapPreviewPage::markersLoadCompleted(const QStringList &list)
{
    if (!m_markersRequested) {
        qCInfo(lcPreview) << "ignored a marker list nobody asked for";
        return;
    }
    // The order matters from here on. loadAreaInfo filters by this list, and the alarm counts are
    // requested for the tree it builds. m_markersLoaded is set before the linkages run, so one
    // arriving while a prompt is open runs at once instead of queueing.
    m_markerList = list;
    loadAreaInfo();
    m_markersLoaded = true;
    m_markersRequested = false;
    emit signalMarkersLoadFinished();
    getAreaUnhandleAlarmCount();
    runPendingLinkages();
}

// Rebuilds the tree from the areas that are both listed and on the map: listed A, B and C with
// markers B, C and X leave B and C. Each new marker list brings another call, so the tree is
// cleared before it is filled.
void ElectronicMapPreviewPage::loadAreaInfo()
{
    const QSet<QString> markers(m_markerList.cbegin(), m_markerList.cend());
    QList<RegionInfo> areas =
        DATACore::UserManagerCore::instance()->listedAreas(m_areaTreeWidget->areaList());
    areas.erase(
        std::remove_if(areas.begin(), areas.end(),
                       [&](const RegionInfo &area) { return !markers.contains(area.guid); }),
        areas.end());
    m_areaTreeWidget->slotClearArea();
    m_areaTreeWidget->addAreas(areas);
    m_areaTreeWidget->slotExpandRootItem();
    // The base part ends the load wait, so it comes after the tree is complete.
    ElectronicMapPage::loadAreaInfo();
}

void ElectronicMapPreviewPage::slotAreaTreeItemDoubleClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item || item->type() == AreaTreeForMap::RootItem)
        return;
    // The guid is stored in column 0, whichever column was clicked.
    markerCenter(item->data(0, Qt::UserRole).toString());
}

void ElectronicMapPreviewPage::slotAreaNewAlarmComing(QString areaGuid, int unhandleAlarmCount)
{
    // A new alarm marks the area whatever the count; only the other two alarm slots decide by it.
    Q_UNUSED(unhandleAlarmCount)
    callMapScript(MapScript::MarkerAlarm, areaGuid);
}

void ElectronicMapPreviewPage::slotAreaHandleAlarmCompleteComing(QString areaGuid,
                                                                 int unhandleAlarmCount)
{
    // Alarms still unhandled keep the mark.
    if (unhandleAlarmCount == 0)
        callMapScript(MapScript::MarkerCancelAlarm, areaGuid);
}

// Works in both directions, so a mark that no longer applies is removed: a count of 3 marks the
// area, 0 clears it.
void ElectronicMapPreviewPage::slotAreaUnhandleAlarmCountComing(QString areaGuid,
                                                                int unhandleAlarmCount)
{
    callMapScript(unhandleAlarmCount != 0 ? MapScript::MarkerAlarm : MapScript::MarkerCancelAlarm,
                  areaGuid);
}

// A linkage may arrive before the map has its markers. It then waits with a timer of its own, and
// whichever comes first, the marker list or the timeout, takes it out of the queue, so it is
// handled once.
void ElectronicMapPreviewPage::slotVideoLinkage(QString strAreaGuid, QString strDeviceID,
                                                bool popupVideoViewDlg)
{
    if (m_markersLoaded) {
        runLinkage(strAreaGuid, strDeviceID, popupVideoViewDlg);
        return;
    }
    // Kept until the markers of the page come, or the time runs out; no
    // nested event loop, so nothing else waits meanwhile.
    PendingLinkage linkage{strAreaGuid, strDeviceID, popupVideoViewDlg, new QTimer(this)};
    QTimer *timer = linkage.timer;
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // Only a linkage still pending times out; its box may run events.
        if (takePendingLinkage(timer))
            prompt(tr("Unable to locate the region linkage"));
    });
    m_pendingLinkages.append(linkage);
    timer->start(m_linkageTimeoutMs);
}

// Finds the linkage by its timer, because two waiting linkages may name the same area and device.
// The result tells the caller whether the linkage was still waiting.
bool ElectronicMapPreviewPage::takePendingLinkage(QTimer *timer)
{
    for (int i = 0; i < m_pendingLinkages.size(); ++i) {
        if (m_pendingLinkages[i].timer == timer) {
            m_pendingLinkages.removeAt(i);
            // Called from the timer's own timeout signal, so the timer must outlive this call.
            timer->deleteLater();
            return true;
        }
    }
    return false;
}

void ElectronicMapPreviewPage::runPendingLinkages()
{
    // Every linkage stops waiting before any runs: a box of one runs events,
    // in which no other may time out.
    QList<PendingLinkage> pending;
    // The member list is empty from here on, so a linkage queued while a box runs events does not
    // change the list being walked.
    pending.swap(m_pendingLinkages);
    for (const PendingLinkage &linkage : qAsConst(pending))
        delete linkage.timer;
    // Runs the newest first: linkages queued as A, B, C run as C, B, A, and the map ends up
    // centred on A if that area is listed.
    for (auto it = pending.crbegin(); it != pending.crend(); ++it)
        runLinkage(it->areaGuid, it->deviceID, it->popup);
}

// Without popup the map is only centred. An area that is not listed gets the prompt and leaves the
// map where it is.
void ElectronicMapPreviewPage::runLinkage(const QString &areaGuid, const QString &deviceID,
                                          bool popup)
{
    if (!isListedMarker(areaGuid)) {
        prompt(tr("Unable to locate the region linkage"));
        return;
    }
    markerCenter(areaGuid);
    if (popup)
        connectAreaVideo(areaGuid, deviceID);
}

bool ElectronicMapPreviewPage::isListedMarker(const QString &areaGuid) const
{
    // A marker of an area the page does not list (another role's, or one
    // the data center does not know) is not the page's: nothing centres on
    // it, links to it or opens its video.
    return m_markerList.contains(areaGuid) && DATACore::UserManagerCore::instance()->isAreaListed(
                                                  m_areaTreeWidget->areaList(), areaGuid);
}

void ElectronicMapPreviewPage::markerDblClickEvent(const QString &areaUid)
{
    // The page's script is outside input.
    if (!isListedMarker(areaUid)) {
        qCInfo(lcPreview) << "ignored a double click on a marker of an area not listed";
        return;
    }
    // The empty device makes the dialog link the whole area.
    connectAreaVideo(areaUid, QString());
}

void ElectronicMapPreviewPage::connectAreaVideo(const QString &areaGuid, const QString &deviceID)
{
    const QString name = m_areaTreeWidget->getAreaName(areaGuid);
    // An area without an entry and one whose dialog has already been destroyed both give null
    // here; the insert further down then replaces the old entry.
    if (AreaVideoViewDlg *open = m_areaDialogs.value(areaGuid).data()) {
        const QRect desktop = QApplication::desktop()->screenGeometry(open);
        open->move(int((desktop.width() - open->width()) * 0.5),
                   int((desktop.height() - open->height()) * 0.5));
        open->raise();
        return;
    }
    // Checked after the lookup, so at ten entries an area already open can still be raised, while
    // an eleventh area gets the prompt.
    if (m_areaDialogs.size() >= MaxAreaDialogs) {
        prompt(tr("The max popup dialog is ten!"));
        return;
    }
    QWidget *mainWindow = PARSERCFG::SystemConfig::instance()->getMainWindow();
    auto *dialog = new AreaVideoViewDlg(QString(), mainWindow);
    // Set while the dialog is still hidden, so the values are only stored and the panel is linked
    // once, by the timer that show() starts.
    if (!deviceID.isEmpty())
        dialog->setAreaUidAndDeviceID(areaGuid, deviceID);
    else
        dialog->setAreaUid(areaGuid);
    dialog->setTitle(name);
    dialog->show();
    // The key must be the guid given to the dialog, as its closing signal brings that guid back to
    // find the entry.
    m_areaDialogs.insert(areaGuid, dialog);
    connect(dialog, &AreaVideoViewDlg::signalAreaVideoViewDlgClosed, this,
            &ElectronicMapPreviewPage::slotAreaVideoViewDlgClosed);
    if (mainWindow)
        mainWindow->setCursor(Qt::ArrowCursor);
}

void ElectronicMapPreviewPage::slotAreaVideoViewDlgClosed(QString areaUid)
{
    // Taking the entry out frees its place under the limit and lets the next request for the area
    // open a new dialog. The deletion is deferred because the signal comes from within the
    // dialog's closeEvent.
    const QPointer<AreaVideoViewDlg> dialog = m_areaDialogs.take(areaUid);
    if (dialog)
        dialog->deleteLater();
}

// The box may run events before it returns. Callers therefore settle their state first and prompt
// as their last step; runPendingLinkages, which goes on afterwards, walks a local list.
void ElectronicMapPreviewPage::prompt(const QString &text)
{
    COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), text, COMMONUSELIB::MessageBox::Ok);
}

} // namespace PELKO_ELECTRONICMAP_MODULE
