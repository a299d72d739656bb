// The storage servers' resource dialogs against the fake account server: they
// are settings, so a role that may watch one area of two, the super user and
// a local login all see every area there.

#include <Pelko_storage/setstoragesourcewdt.h>
#include <Pelko_storage/storagechannelsimportdlg.h>

#include "arearightsserver.h"

#include <QTreeWidget>
#include <QtTest>

using namespace PELKO_STORAGE_MODULE;

using Login = AreaRightsServer::Login;

namespace {

QTreeWidget *treeIn(QWidget &owner, const char *name)
{
    auto *tree = owner.findChild<QTreeWidget *>(QLatin1String(name));
    if (!tree)
        qFatal("no tree %s", name);
    return tree;
}

} // namespace

class tst_StorageSettingsServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void setResourceListsEveryArea_data() { AreaRightsServer::addLoginRows(); }
    void setResourceListsEveryArea();
    void channelImportListsEveryArea_data() { AreaRightsServer::addLoginRows(); }
    void channelImportListsEveryArea();

private:
    AreaRightsServer m_server;
};

void tst_StorageSettingsServer::setResourceListsEveryArea()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    setStorageSourceWdt dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A storage server records each device's first channel.
    QCOMPARE(AreaRightsServer::shownTree(treeIn(dialog, "_treeWidget")),
             QStringLiteral("Entrance(Gate camera) Parking(Ramp camera)"));
}

void tst_StorageSettingsServer::channelImportListsEveryArea()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    StorageChannelsImportDlg dialog;
    dialog.show();
    QTRY_COMPARE(AreaRightsServer::shownTree(treeIn(dialog, "treeWidget")),
                 QStringLiteral("Entrance(Gate camera,Lobby camera) Parking(Ramp camera)"));
}

QTEST_MAIN(tst_StorageSettingsServer)
#include "tst_storagesettings_server.moc"
