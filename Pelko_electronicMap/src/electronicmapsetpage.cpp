/*
 * Builds the page on which an operator places areas on the electronic map and adds, edits or
 * deletes the map server. The page shows either the map widgets or a picture hint, depending on
 * whether a server is stored. A button slot opens a wait, sends the request through
 * EleMapServerSetup and returns. The UserManagerCore signal that follows closes the wait and
 * updates the page. Adding or editing a server loads no map by itself: the status bar asks for a
 * refresh, and the refresh button starts the load.
 */
#include <Pelko_electronicMap/electronicmapsetpage.h>

#include <Pelko_electronicMap/areatreeformap.h>
#include <Pelko_electronicMap/elemapserversetup.h>
#include <Pelko_electronicMap/modifyelemapserverdlg.h>

#include "mappagelayout_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_commonUseLib/webview.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

// The data center answers an add, edit or delete well within this.
constexpr int ServerWaitTimeoutMs = 15000;

// The dialog is one shared instance, so a wait is told apart by its id and not by the dialog.
COMMONUSELIB::WaitDialog *waitDialog()
{
    return COMMONUSELIB::WaitDialog::getInstance();
}

} // namespace

// The connect button of the base bar serves as a refresh button here. Each press is a single
// action with no on or off state, hence uncheckable.
ElectronicMapServerOperWidget::ElectronicMapServerOperWidget(QWidget *parent)
    : COMMONUSELIB::ServerOperWidget(parent)
{
    setConnectServerBtUncheckable();
    setConnectServerBtProperty("pelko_refreshgPage");
    setConnectServerBtToolTip(tr("Refresh Page"), tr("Refresh Page"));
}

ElectronicMapSetPage::ElectronicMapSetPage(QWidget *parent) : ElectronicMapPage(parent)
{
    setupUi();
    init();
}

// The wait is dropped with processEvents false, because events handled at this point could call
// slots of a page that is already being destroyed.
ElectronicMapSetPage::~ElectronicMapSetPage()
{
    detachFromWebPage();
    // A wait of this page must not outlive it.
    endServerWait(false);
}

// The vertical layout holds a row on top and the 39 px server bar below it. The row is the area
// column, a 5 px strip, the map stack and another 5 px strip. initPictureHint() later appends the
// hint to the same layout.
void ElectronicMapSetPage::setupUi()
{
    setObjectName(QStringLiteral("PELKO_ELECTRONICMAP_MODULE__ElectronicMapSetPage"));
    setWindowTitle(QStringLiteral("ElectronicMapSetPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);

    // Placing areas on the map is a setting: every area.
    const MapPageAreaColumn column = buildAreaColumn(this, DATACore::AreaList::EveryArea);
    m_areaTreeTitleWid = column.titleWidget;
    m_areaTreeTitleLabel = column.titleLabel;
    m_areaTreeWidget = column.tree;
    row->addLayout(column.layout);
    m_slicePanel = new QWidget(this);
    m_slicePanel->setObjectName(QStringLiteral("_slicePanel"));
    m_slicePanel->setFixedWidth(5);
    row->addWidget(m_slicePanel);
    m_stackedWidget = buildMapStack(this);
    row->addWidget(m_stackedWidget);
    m_slicePanel2 = new QWidget(this);
    m_slicePanel2->setObjectName(QStringLiteral("_slicePanel2"));
    m_slicePanel2->setFixedWidth(5);
    row->addWidget(m_slicePanel2);
    m_layout->addLayout(row);

    m_serverOperWidget = new ElectronicMapServerOperWidget(this);
    m_serverOperWidget->setObjectName(QStringLiteral("serverOperWidget"));
    m_serverOperWidget->setFixedHeight(39);
    m_layout->addWidget(m_serverOperWidget);
}

// Needs the widgets of setupUi(), so the constructor calls it second. Without a server the page
// stays on the hint; otherwise the map widgets appear with the server's description.
void ElectronicMapSetPage::init()
{
    ElectronicMapPage::init();
    m_areaTreeTitleWid->setProperty("tabChileTitleWidget", true);
    m_areaTreeTitleLabel->setProperty("tabChileTitleLabel", true);
    // The web view goes in front of the two pages that buildMapStack() made, which move to indexes
    // 1 and 2. A stacked widget keeps showing its former page after such an insert, so index 0 has
    // to be selected explicitly.
    m_stackedWidget->insertWidget(0, webView());
    m_stackedWidget->setCurrentIndex(0);
    // The hint must exist before the signals are connected, because its add button is one of the
    // senders.
    initPictureHint();
    connectSignalsWithSlots();
    EleMapServerSetup *setup = EleMapServerSetup::instance();
    if (!setup->hasServer()) {
        showPictureHint();
        return;
    }
    hidePictureHint();
    const EleMapServerInfo server = setup->serverInfo();
    setServerDescription(server.name, server.ip, server.port);
}

void ElectronicMapSetPage::initPictureHint()
{
    m_pictureHint = createMapPictureHint(this);
    m_layout->addWidget(m_pictureHint);
}

// Two groups of connections: the widgets of this page, which start requests, and the data center
// core, whose signals report finished changes. The latter carry a server type, so their slots
// filter for EMapServer.
void ElectronicMapSetPage::connectSignalsWithSlots()
{
    connect(m_areaTreeWidget->getTreeWidget(), &QTreeWidget::itemDoubleClicked, this,
            &ElectronicMapSetPage::slotAreaTreeItemDoubleClicked);
    connect(m_serverOperWidget, &ElectronicMapServerOperWidget::signalConnectServerBtClicked, this,
            &ElectronicMapSetPage::slotRefreshPageBtClicked);
    connect(m_serverOperWidget, &ElectronicMapServerOperWidget::signalEditServerBtClicked, this,
            &ElectronicMapSetPage::slotEditServerBtClicked);
    connect(m_serverOperWidget, &ElectronicMapServerOperWidget::signalDeleteServerBtClicked, this,
            &ElectronicMapSetPage::slotDeleteServerBtClicked);
    connect(m_pictureHint, &COMMONUSELIB::PictureHintWidget::addServerBtClicked, this,
            &ElectronicMapSetPage::slotAddServerBtClicked);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    connect(core, &DATACore::UserManagerCore::signalAddServer, this,
            &ElectronicMapSetPage::slotAddEleMapServerToDB);
    connect(core, &DATACore::UserManagerCore::signalEditServer, this,
            &ElectronicMapSetPage::slotEditEleMapServerInDB);
    connect(core, &DATACore::UserManagerCore::signalDeleteServer, this,
            &ElectronicMapSetPage::slotDeleteEleMapServerFromDB);
}

// The widgets that give way to the picture hint. A widget added to the map view belongs in this
// list, or it stays visible beside the hint.
QList<QWidget *> ElectronicMapSetPage::mapWidgets() const
{
    return {m_areaTreeTitleWid, m_areaTreeWidget, m_stackedWidget,
            m_slicePanel,       m_slicePanel2,    m_serverOperWidget};
}

void ElectronicMapSetPage::showPictureHint()
{
    setWidgetsVisible(mapWidgets(), false);
    m_pictureHint->show();
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ElectronicMapSetPage::hidePictureHint()
{
    setWidgetsVisible(mapWidgets(), true);
    m_pictureHint->hide();
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ElectronicMapSetPage::setRefreshing()
{
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("electronic map refreshing..."));
}

// Shows the refreshing state before the load starts, so that the outcome reported by
// loadHtmlResult() or loadHtmlCancelled() is what remains in the bar.
void ElectronicMapSetPage::slotLoadHtml()
{
    // No server: nothing to load and no wait.
    if (!EleMapServerSetup::instance()->hasServer())
        return;
    setRefreshing();
    loadMapPage(locationPage());
}

// A successful load is not enough to report success: if the view's address is empty, no map page
// is showing and the operator is asked to refresh.
void ElectronicMapSetPage::loadHtmlResult(bool ok)
{
    m_serverOperWidget->setServerConnectOk(ok);
    if (!ok)
        m_serverOperWidget->setConnectServerHint(tr("load electronic map failed!"));
    else if (webView()->url().isEmpty())
        m_serverOperWidget->setConnectServerHint(tr("Please refresh the map!"));
    else
        m_serverOperWidget->setConnectServerHint(tr("load electronic map success!"));
}

void ElectronicMapSetPage::loadHtmlCancelled()
{
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("electronic map not refresh yet!"));
}

// The tree is cleared first, since adding to a filled tree would list areas twice. The tree's own
// areaList() picks the areas, here EveryArea as set in setupUi().
void ElectronicMapSetPage::loadAreaInfo()
{
    m_areaTreeWidget->slotClearArea();
    m_areaTreeWidget->addAreas(
        DATACore::UserManagerCore::instance()->listedAreas(m_areaTreeWidget->areaList()));
    m_areaTreeWidget->slotExpandRootItem();
    ElectronicMapPage::loadAreaInfo();
}

void ElectronicMapSetPage::slotRefreshPageBtClicked(bool checked)
{
    Q_UNUSED(checked)
    setRefreshing();
    slotLoadHtml();
}

// The root item stands for no area and is ignored. For other items the text stored under
// Qt::UserRole is passed to the ShowMarker script.
void ElectronicMapSetPage::slotAreaTreeItemDoubleClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item || item->type() == AreaTreeForMap::RootItem)
        return;
    callMapScript(MapScript::ShowMarker, item->data(0, Qt::UserRole).toString());
}

// Ends an earlier wait first, because m_serverWaitId can hold one id and overwriting it would
// leave the earlier wait without a way to close it. The new wait is limited to 15000 ms, that is
// 15 seconds.
void ElectronicMapSetPage::startServerWait(const QString &notice)
{
    endServerWait();
    m_serverWaitId = QUuid::createUuid();
    waitDialog()->showWaitDialog(notice, m_serverWaitId, ServerWaitTimeoutMs);
}

// A null id means this page has no wait open, so extra calls do nothing. That matters because the
// data center slots call this for changes this page did not request. The id is reset at the end to
// restore that state.
void ElectronicMapSetPage::endServerWait(bool processEvents)
{
    if (m_serverWaitId.isNull())
        return;
    if (processEvents)
        waitDialog()->hideWaitDialog(m_serverWaitId);
    else
        waitDialog()->dropWaitDialog(m_serverWaitId);
    m_serverWaitId = QUuid();
}

// The wait is closed before the message box opens, so the two never compete for the operator's
// input.
void ElectronicMapSetPage::refused(const QString &text)
{
    endServerWait();
    COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), text, COMMONUSELIB::MessageBox::Ok);
}

void ElectronicMapSetPage::setServerDescription(const QString &name, const QString &ip, int port)
{
    m_serverOperWidget->setOtherHint(m_serverOperWidget->generateServerDescribe(name, ip, port));
}

// Empties both the area tree and the web view, so that nothing of a changed or deleted server
// stays on screen.
void ElectronicMapSetPage::clearPageInfo()
{
    m_areaTreeWidget->slotClearArea();
    webView()->setHtml(QString(), QUrl());
}

// The loop ends when the operator cancels or the request is accepted. On acceptance the wait stays
// open on purpose: slotAddEleMapServerToDB() closes it when the data center reports the new
// server.
void ElectronicMapSetPage::slotAddServerBtClicked()
{
    // A refusal shows the dialog again with what the operator typed.
    ModifyEleMapServerDlg dialog(this);
    while (dialog.exec() == QDialog::Accepted) {
        // Started before the request, so that an answer arriving during the call already finds a
        // wait to close.
        startServerWait(tr("Add EleMap server..."));
        if (EleMapServerSetup::instance()->addServer(dialog.getServerInfo()))
            return;
        refused(tr("Add EleMap server failed!"));
    }
}

void ElectronicMapSetPage::slotEditServerBtClicked()
{
    // The dialog gets a pointer to this local copy and fills its fields from it once, in its
    // constructor. Later rounds of the loop therefore keep what was typed.
    const EleMapServerInfo stored = EleMapServerSetup::instance()->serverInfo();
    ModifyEleMapServerDlg dialog(this, &stored);
    while (dialog.exec() == QDialog::Accepted) {
        startServerWait(tr("Edit EleMap server..."));
        if (EleMapServerSetup::instance()->editServer(dialog.getServerInfo()))
            return;
        refused(tr("Edit EleMap server failed!"));
    }
}

// Any answer other than Ok, including closing the box, leaves the server alone. After an accepted
// request, slotDeleteEleMapServerFromDB() finishes the work.
void ElectronicMapSetPage::slotDeleteServerBtClicked()
{
    if (COMMONUSELIB::MessageBox::infomation(
            this, tr("Prompt"), tr("Make sure to delete the electronic map server?"),
            COMMONUSELIB::MessageBox::Ok | COMMONUSELIB::MessageBox::Cancel) !=
        COMMONUSELIB::MessageBox::Ok)
        return;
    startServerWait(tr("Delete EleMap server..."));
    if (!EleMapServerSetup::instance()->deleteServer())
        refused(tr("Delete EleMap server failed!"));
}

// Shared end of an add and an edit: the wait is over and the new server is described, but its map
// has not been loaded.
void ElectronicMapSetPage::showNotRefreshed(const UServerInfo &serverInfo)
{
    endServerWait();
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("electronic map not refresh yet!"));
    setServerDescription(serverInfo.name, serverInfo.ip, serverInfo.port);
}

// The signal covers servers of other types too, and those must not touch this page. Hiding the
// hint brings back the map widgets, including the refresh button the operator needs next.
void ElectronicMapSetPage::slotAddEleMapServerToDB(UServerInfo serverInfo)
{
    if (serverInfo.type != EMapServer)
        return;
    showNotRefreshed(serverInfo);
    hidePictureHint();
}

void ElectronicMapSetPage::slotEditEleMapServerInDB(UServerInfo serverInfo)
{
    if (serverInfo.type != EMapServer)
        return;
    // The map of the old address goes; the refresh button loads the new one.
    showNotRefreshed(serverInfo);
    clearPageInfo();
}

// The guid is not compared: a deleted server of type EMapServer is enough to empty the page and
// return to the hint, whose button allows a new one to be added.
void ElectronicMapSetPage::slotDeleteEleMapServerFromDB(QString serverguid, SERVERTYPE serverType)
{
    Q_UNUSED(serverguid)
    if (serverType != EMapServer)
        return;
    endServerWait();
    clearPageInfo();
    showPictureHint();
}

} // namespace PELKO_ELECTRONICMAP_MODULE
