// The video wall pages against the fake account server, logged in as a role
// that may watch one area of two, as the super user and with nobody logged in
// (a local login): the Linux decoder page's channel tree and what it sets to
// a cell, and the X86 channel source dialog's group page and view page with
// what they send to a monitor.

#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <Pelko_digitalMatrix/setchannelsource.h>

#include "arearightsserver.h"
#include "customsearchedit.h"
#include "decodercalls.h"
#include "matrixgrouptree.h"

#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using Login = AreaRightsServer::Login;

namespace {

constexpr int Monitor = 3;

const QString Entrance = QStringLiteral("Entrance(Gate camera,Lobby camera)");
const QString Both = Entrance + QStringLiteral(" Parking(Ramp camera)");
// The channels as the decoder gets them: device number and channel.
const QStringList EntranceSent{QStringLiteral("N1000001/1"), QStringLiteral("N1000001/2")};
const QStringList BothSent = EntranceSent + QStringList{QStringLiteral("V2000003/1")};

template <typename T> T *part(QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no part %s", name);
    return found;
}

// The records of the first call of that name, as "<device number>/<channel>".
QStringList sentChannels(const std::string &call)
{
    QStringList channels;
    for (const _ST_ChnInfo &record : decodercalls::sentRecords<_ST_ChnInfo>(call))
        channels << QStringLiteral("%1/%2").arg(QLatin1String(record.szDevNo)).arg(record.nChannel);
    return channels;
}

void searchAreaTree(COMMONUSELIB::SearchTree *tree, const QString &text)
{
    part<QLineEdit>(tree, "searchEdit")->setText(text);
    QTest::mouseClick(part<QPushButton>(tree, "_searchButton"), Qt::LeftButton);
}

} // namespace

class tst_MatrixPagesServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void linuxPageListsAndSetsOnlyTheRolesChannels_data() { AreaRightsServer::addLoginRows(); }
    void linuxPageListsAndSetsOnlyTheRolesChannels();
    void groupPageListsAndSubmitsOnlyTheRolesChannels_data() { AreaRightsServer::addLoginRows(); }
    void groupPageListsAndSubmitsOnlyTheRolesChannels();
    void savedViewHandsOverOnlyTheRolesChannels_data() { AreaRightsServer::addLoginRows(); }
    void savedViewHandsOverOnlyTheRolesChannels();

private:
    AreaRightsServer m_server;
    QTemporaryDir m_configDir;
};

void tst_MatrixPagesServer::initTestCase()
{
    QVERIFY(m_configDir.isValid());
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        m_configDir.filePath(QStringLiteral("sysConfig.ini")));
    QVERIFY(m_server.start());
    QVERIFY(m_server.addCameraOfNoArea());
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    // The Linux decoder the page connects to, a simulated one.
    QVERIFY(AreaRightsServer::core()->AddServer(
        QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"), QStringLiteral("admin"),
        QStringLiteral("wallpw"), 6000, LinuxMatrixServer));
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

void tst_MatrixPagesServer::init()
{
    ServerSetupSim::reset();
}

void tst_MatrixPagesServer::linuxPageListsAndSetsOnlyTheRolesChannels()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    UI_PARTS::ModalResponder responder;
    LinuxDigitalMatrixPage page;
    page.resize(1100, 700);
    page.show();
    auto *areaTree = part<AreaTreeForMatrixConfig>(&page, "AreaTreeWidget");
    QTreeWidget *tree = areaTree->getTreeWidget();
    const QString expected = who == Login::Operator ? Entrance : Both;
    QTRY_COMPARE(AreaRightsServer::shownTree(tree), expected);
    // The tree is used while the decoder is connected.
    QTest::mouseClick(part<QPushButton>(&page, "connectServerBtn"), Qt::LeftButton);
    QTRY_VERIFY(areaTree->isEnabled());
    searchAreaTree(areaTree, QStringLiteral("ramp"));
    QCOMPARE(AreaRightsServer::shownTree(tree),
             who == Login::Operator ? QString() : QStringLiteral("Parking(Ramp camera)"));
    searchAreaTree(areaTree, QString());
    QCOMPARE(AreaRightsServer::shownTree(tree), expected);

    // Everything the tree offers, dropped on a cell, reaches the wall.
    auto *cells = part<ConfigChannelsWidget>(&page, "page");
    cells->slotCellIsChecked(0);
    tree->selectAll();
    ServerSetupSim::clearCalls();
    page.slotSetSelChannelsToCheckedCell(-1);
    QStringList guids;
    for (const CellChannelInfo &channel : cells->getCellByIndex(0)->channels())
        guids << channel.channelGuid;
    QStringList wanted{AreaRightsServer::GateCamera, AreaRightsServer::LobbyCamera};
    if (who != Login::Operator)
        wanted << AreaRightsServer::RampCamera;
    // In the order the tree reports its selection.
    guids.sort();
    QCOMPARE(guids, wanted);
    QCOMPARE(decodercalls::sentCalls().filter(QStringLiteral("setCellChannels")),
             QStringList{QStringLiteral("base matrix setCellChannels 0 %1 1").arg(wanted.size())});
}

void tst_MatrixPagesServer::groupPageListsAndSubmitsOnlyTheRolesChannels()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    SetChannelSource dialog;
    dialog.setMonitorIndex(Monitor);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    MatrixGroupTree *group = dialog.groupPage();
    auto *tree = part<QTreeWidget>(group, "_treeWidget");
    const QString expected = who == Login::Operator ? Entrance : Both;
    QCOMPARE(AreaRightsServer::shownTree(tree), expected);
    auto *search = part<CustomSearchEdit>(group, "_searchEdit");
    search->setText(QStringLiteral("ramp"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(AreaRightsServer::shownTree(tree),
             who == Login::Operator ? QString() : QStringLiteral("Parking(Ramp camera)"));
    search->clear();
    QCOMPARE(AreaRightsServer::shownTree(tree), expected);

    // Every area checked goes to the monitor as fixed video.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    part<QComboBox>(group, "_spliteCBox")->setCurrentText(QStringLiteral("4"));
    part<QCheckBox>(group, "_startCBox")->setChecked(false);
    UI_PARTS::ModalResponder responder;
    ServerSetupSim::clearCalls();
    QTest::mouseClick(part<QPushButton>(&dialog, "_setBtn"), Qt::LeftButton);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), 0);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Wait), 1);
    QCOMPARE(sentChannels("matrix SetVideoRes"), who == Login::Operator ? EntranceSent : BothSent);
}

void tst_MatrixPagesServer::savedViewHandsOverOnlyTheRolesChannels()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    auto *core = AreaRightsServer::core();
    // A view saved with a camera of each area and the camera of no area,
    // which the super user's role (holding every area) and a local login
    // reach too.
    QList<UViewChannelInfo> placed;
    int position = 0;
    for (const char *guid : {AreaRightsServer::GateCamera, AreaRightsServer::RampCamera,
                             AreaRightsServer::SideCamera}) {
        UViewChannelInfo channel;
        channel.viewGuid = QStringLiteral("v");
        channel.channel = core->getChannelInfoByChannelGuid(QLatin1String(guid));
        channel.position = ++position;
        placed << channel;
    }
    MatrixViewTree views;
    views.setMonitorIndex(Monitor);
    views.setViews({UViewInfo{QStringLiteral("v"), QStringLiteral("Front"), 4}}, placed);
    auto *tree = part<QTreeWidget>(&views, "_treeWidget");
    QCOMPARE(AreaRightsServer::shownTree(tree),
             who == Login::Operator ? QStringLiteral("Front(Gate camera)")
                                    : QStringLiteral("Front(Gate camera,Ramp camera,Side camera)"));

    tree->setCurrentItem(tree->topLevelItem(0));
    UI_PARTS::ModalResponder responder;
    ServerSetupSim::clearCalls();
    views.slotSetSource();
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), 0);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Wait), 1);
    QCOMPARE(sentChannels("matrix SetVideoRes"),
             who == Login::Operator
                 ? QStringList{QStringLiteral("N1000001/1")}
                 : (QStringList{QStringLiteral("N1000001/1"), QStringLiteral("V2000003/1"),
                                QStringLiteral("N1000004/1")}));
}

QTEST_MAIN(tst_MatrixPagesServer)
#include "tst_matrixpages_server.moc"
