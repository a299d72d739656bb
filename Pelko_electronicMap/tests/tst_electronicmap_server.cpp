// The e-map pages against the fake account server and a fake map server
// whose map has a marker for each of the two areas: logged in as a role that
// may watch one of them, as the super user and with nobody logged in (a local
// login). The preview lists, centres on and opens the video of the role's
// areas only; the set-up page, a setting, lists every area.

#include <Pelko_electronicMap/areatreeformap.h>
#include <Pelko_electronicMap/electronicmappreviewpage.h>
#include <Pelko_electronicMap/electronicmapsetpage.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "arearightsserver.h"

#include <FakeMapServer.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <Pelko_commonUseLib/webview.h>

using namespace PELKO_ELECTRONICMAP_MODULE;
using Login = AreaRightsServer::Login;
using UI_PARTS::ModalRequest;

namespace {

const QString Entrance = QLatin1String(AreaRightsServer::Entrance);
const QString Parking = QLatin1String(AreaRightsServer::Parking);

AreaTreeForMap *areaTree(QWidget &page)
{
    return page.findChild<AreaTreeForMap *>(QStringLiteral("areaTreeWidget"));
}

QString shownAreas(QWidget &page)
{
    return AreaRightsServer::shownTree(areaTree(page)->getTreeWidget());
}

// The channels the player connected, as "<device number> <channel>".
QStringList connectedChannels()
{
    QStringList channels;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("Connect") && !line.empty() &&
            !QString::fromStdString(line).endsWith(QLatin1String("refused")))
            channels << words.mid(1, 2).join(QLatin1Char(' '));
    }
    return channels;
}

} // namespace

class tst_ElectronicMapServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void previewListsAndOpensOnlyTheRolesAreas_data() { AreaRightsServer::addLoginRows(); }
    void previewListsAndOpensOnlyTheRolesAreas();
    void setPageListsEveryArea_data() { AreaRightsServer::addLoginRows(); }
    void setPageListsEveryArea();

private:
    // Logged in, with the map server of the records.
    bool login(Login who)
    {
        if (!m_server.loginAs(who))
            return false;
        EleMapServerSetup::instance()->loadServer();
        return EleMapServerSetup::instance()->hasServer();
    }

    AreaRightsServer m_server;
    FakeMapServer m_map;
};

void tst_ElectronicMapServer::initTestCase()
{
    QVERIFY(m_server.start());
    // A map with a marker for each area; it answers loadMarkers at once.
    const QByteArray page = FakeMapServer::pageWithScript(
        QStringLiteral("var asked = loadMarkers; loadMarkers = function () { asked(); "
                       "mapPreview.markersLoadCompleted([\"%1\", \"%2\"]); };")
            .arg(Entrance, Parking));
    m_map.setPage(QStringLiteral("/markerPreview.html"), page);
    m_map.setPage(QStringLiteral("/markerLocation.html"), FakeMapServer::pageWithScript());
    QVERIFY(m_map.start());
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    QVERIFY(AreaRightsServer::core()->AddServer(QStringLiteral("map"), QStringLiteral("127.0.0.1"),
                                                QString(), QString(), m_map.port(), EMapServer));
}

void tst_ElectronicMapServer::cleanupTestCase()
{
    EleMapServerSetup::release();
    COMMONUSELIB::WaitDialog::release();
}

void tst_ElectronicMapServer::init()
{
    PlayerSim_Reset();
}

void tst_ElectronicMapServer::previewListsAndOpensOnlyTheRolesAreas()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    const bool operatorRole = who == Login::Operator;
    UI_PARTS::ModalResponder responder;
    ElectronicMapPreviewPage page;
    page.resize(900, 600);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(page.markersLoaded(), 20000);
    QCOMPARE(shownAreas(page), operatorRole ? QStringLiteral("Electronic Map(Entrance)")
                                            : QStringLiteral("Electronic Map(Entrance,Parking)"));
    areaTree(page)
        ->findChild<QLineEdit *>(QStringLiteral("searchEdit"))
        ->setText(QStringLiteral("park"));
    QTest::mouseClick(areaTree(page)->findChild<QPushButton *>(QStringLiteral("_searchButton")),
                      Qt::LeftButton);
    QCOMPARE(shownAreas(page),
             operatorRole ? QString() : QStringLiteral("Electronic Map(Parking)"));

    // An alarm's linkage and a double click on the marker of Parking.
    page.slotVideoLinkage(Parking, QString(), true);
    QCOMPARE(responder.count(ModalRequest::MessageBox), operatorRole ? 1 : 0);
    if (operatorRole)
        QCOMPARE(responder.last().text, QStringLiteral("Unable to locate the region linkage"));
    page.webView()->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("mapPreview.markerDblClickEvent('%1')").arg(Parking));
    QCOMPARE(page.openAreaDialogCount(), operatorRole ? 0 : 1);
    QTRY_COMPARE(connectedChannels(),
                 operatorRole ? QStringList() : QStringList{QStringLiteral("V2000003 1")});

    // Entrance opens for everyone, with its own cameras.
    PlayerSim_ClearCallLog();
    page.webView()->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("mapPreview.markerDblClickEvent('%1')").arg(Entrance));
    QCOMPARE(page.openAreaDialogCount(), operatorRole ? 1 : 2);
    QTRY_COMPARE(connectedChannels(),
                 (QStringList{QStringLiteral("N1000001 1"), QStringLiteral("N1000001 2")}));
}

void tst_ElectronicMapServer::setPageListsEveryArea()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    UI_PARTS::ModalResponder responder;
    ElectronicMapSetPage page;
    page.resize(900, 600);
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(shownAreas(page), QStringLiteral("Electronic Map(Entrance,Parking)"),
                              20000);
}

QTEST_MAIN(tst_ElectronicMapServer)
#include "tst_electronicmap_server.moc"
