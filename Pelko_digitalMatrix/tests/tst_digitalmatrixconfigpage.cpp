/*
 * Drives the matrix configuration page over a local store and checks which view it shows: the
 * hint, the X86 page or the Linux page. Tests that need servers from the start add them through
 * the store's core before building the page; the others emit the hint's add signal while a
 * responder answers the modal dialogs. The view is then read back through shown(). The store and
 * the simulated server library are shared by the tests, so init() resets both and cleanup() drains
 * what is still on its way.
 */
#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/digitalmatrixconfigpage.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/serverselectwidget.h>

#include "pointconfigstore.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;

namespace {

// Saves the decoder server dialog with a new server of the given kind (0 X86,
// 1 Linux); answers every box with Ok and records it as "title: text".
struct AddingFromTheHint
{
    UI_PARTS::ModalResponder responder;
    QStringList boxes;
    QStringList dialogs;

    // The handler captures `this`, so the object must stay in place and alive while dialogs can
    // open; the tests keep it as a local around the emit or click.
    explicit AddingFromTheHint(int typeIndex)
    {
        responder.setDialogHandler([this, typeIndex](QDialog *dialog) {
            // Message boxes have to be sorted out first: further down they would count as an
            // unexpected dialog, be rejected and land in the wrong list.
            if (dialog->objectName() == QLatin1String("COMMONUSELIB__MessageBox")) {
                boxes << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                             field<QLabel>(*dialog, "text")->text();
                QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
                return dialog->result();
            }
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            // An unexpected dialog is closed at once so that the test does not hang in it. Its
            // class name is already recorded, so a test that compares `dialogs` still fails.
            if (dialog->objectName() !=
                QLatin1String("PELKO_DIGITALMATRIX_MODULE__ModifyDigitalMatrixServerDlg")) {
                dialog->reject();
                return dialog->result();
            }
            // This is the position in the combo box, not the stored type: the tests expect 0 to be
            // stored as X86MatrixServer and 1 as LinuxMatrixServer.
            field<QComboBox>(*dialog, "serverType")->setCurrentIndex(typeIndex);
            field<QLineEdit>(*dialog, "serverName")->setText(QStringLiteral("Hinted"));
            field<COMMONUSELIB::IpAddressFrame>(*dialog, "ipFrame")
                ->setIp(QStringLiteral("10.0.2.5"));
            field<QLineEdit>(*dialog, "serverPort")->setText(QStringLiteral("9010"));
            if (typeIndex == 1)
                field<QLineEdit>(*dialog, "user")->setText(QStringLiteral("admin"));
            QTest::mouseClick(field<QPushButton>(*dialog, "saveBt"), Qt::LeftButton);
            return dialog->result();
        });
    }
};

QStackedWidget *stack(DigitalMatrixConfigPage &page)
{
    return field<QStackedWidget>(page, "stackedWidget");
}

COMMONUSELIB::PictureHintWidget *hint(DigitalMatrixConfigPage &page)
{
    return field<COMMONUSELIB::PictureHintWidget>(page, "pictureHint");
}

// "hint", "x86" or "linux": what the page shows.
QString shown(DigitalMatrixConfigPage &page)
{
    // isHidden() tells the widget's own state. isVisible() would be false for both children while
    // the page itself is not shown, and only lastServerDeletedFallsBack() shows it. No test
    // expects "both" or "none"; they make a wrong state readable in the failure message.
    if (!hint(page)->isHidden())
        return stack(page)->isHidden() ? QStringLiteral("hint") : QStringLiteral("both");
    if (stack(page)->isHidden())
        return QStringLiteral("none");
    // Relies on the stack holding exactly two pages with X86 at index 0, which
    // formHoldsBothPagesAndTheHint() checks.
    return stack(page)->currentIndex() == 0 ? QStringLiteral("x86") : QStringLiteral("linux");
}

} // namespace

// The configuration page over the data center on a local store.
class tst_DigitalMatrixConfigPage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these four by name: the TestCase pair runs once around the whole run, init()
    // and cleanup() around every test function and every data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formHoldsBothPagesAndTheHint();
    void firstDecoderServerChoosesThePage_data();
    void firstDecoderServerChoosesThePage();
    void serverAddedFromTheHintGoesToThePageOfItsKind_data();
    void serverAddedFromTheHintGoesToThePageOfItsKind();
    void refusedAddFromTheHintLeavesTheHint();
    void cancelledDialogChangesNothing();
    void lastServerDeletedFallsBack();
    void pageDestroyedDuringTheLinuxPagesAddWaitGoesWhole();

private:
    QString addServer(const QString &name, const QString &ip, int type);

    PointConfigStore m_store;
};

void tst_DigitalMatrixConfigPage::initTestCase()
{
    COMMONUSELIB::registerServerSetupMetaTypes();
    QVERIFY(m_store.open());
}

void tst_DigitalMatrixConfigPage::init()
{
    // A failed check here makes Qt Test skip the test function, so no test runs on servers left by
    // another.
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
}

void tst_DigitalMatrixConfigPage::cleanup()
{
    // The order matters: the simulator's last answers may still post events, so it must be idle
    // before those are delivered, and the wait dialog goes after both. Otherwise a late event
    // could reach the next test.
    ServerSetupSim::waitIdle();
    QCoreApplication::sendPostedEvents();
    COMMONUSELIB::WaitDialog::release();
}

void tst_DigitalMatrixConfigPage::cleanupTestCase()
{
    // Released ahead of the store and while the application object still exists.
    DigitalMatrixInteractionPort::release();
    m_store.close();
}

// Puts a server straight into the store, past the page, and returns its guid, read from the cache
// directly after the add. An empty string means that the add was refused.
QString tst_DigitalMatrixConfigPage::addServer(const QString &name, const QString &ip, int type)
{
    if (!m_store.core()->AddServer(name, ip, QStringLiteral("admin"), QString(), 9010, type))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

void tst_DigitalMatrixConfigPage::formHoldsBothPagesAndTheHint()
{
    DigitalMatrixConfigPage page;
    QCOMPARE(page.objectName(),
             QStringLiteral("PELKO_DIGITALMATRIX_MODULE__DigitalMatrixConfigPage"));
    QCOMPARE(page.windowTitle(), QStringLiteral("DigitalMatrixConfigPage"));
    QCOMPARE(stack(page)->count(), 2);
    QCOMPARE(stack(page)->widget(0), page.x86Page());
    QCOMPARE(stack(page)->widget(1), page.linuxPage());
    QCOMPARE(page.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // The hint comes after the stack.
    QCOMPARE(page.layout()->indexOf(hint(page)), 1);
}

void tst_DigitalMatrixConfigPage::firstDecoderServerChoosesThePage_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("page");
    QTest::newRow("none") << QList<int>() << "hint";
    // Types 1, 4 and 7 are passed over, so the hint stays. In the next row the 4 stored first is
    // skipped the same way and the 2 after it decides.
    QTest::newRow("other kinds only") << QList<int>({1, 4, 7}) << "hint";
    QTest::newRow("X86") << QList<int>({4, 2}) << "x86";
    // The last two rows hold the same kinds in opposite order, so the page has to follow the
    // stored order and not prefer one kind.
    QTest::newRow("Linux, then X86") << QList<int>({6, 2}) << "linux";
    QTest::newRow("X86, then Linux") << QList<int>({2, 6}) << "x86";
}

void tst_DigitalMatrixConfigPage::firstDecoderServerChoosesThePage()
{
    QFETCH(QList<int>, types);
    QFETCH(QString, page);
    int n = 0;
    for (int type : types) {
        // The counter keeps names and addresses distinct: types {6, 2} become S1 and S2.
        ++n;
        QVERIFY(!addServer(QStringLiteral("S%1").arg(n), QStringLiteral("10.0.2.%1").arg(n), type)
                     .isEmpty());
    }
    // Built after the servers are stored, and checked without running the event loop: the choice
    // must be made by the time the constructor returns.
    DigitalMatrixConfigPage configPage;
    QCOMPARE(shown(configPage), page);
}

void tst_DigitalMatrixConfigPage::serverAddedFromTheHintGoesToThePageOfItsKind_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("serverType");
    QTest::newRow("X86") << 0 << "x86" << int(X86MatrixServer);
    QTest::newRow("Linux") << 1 << "linux" << int(LinuxMatrixServer);
}

void tst_DigitalMatrixConfigPage::serverAddedFromTheHintGoesToThePageOfItsKind()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, page);
    QFETCH(int, serverType);
    DigitalMatrixConfigPage configPage;
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    AddingFromTheHint adding(typeIndex);
    // Stands in for a click on the hint's button. The dialog runs inside this emit, so once it
    // returns the server must be stored and the page switched.
    emit hint(configPage)->addServerBtClicked();
    QCOMPARE(adding.dialogs,
             QStringList({"PELKO_DIGITALMATRIX_MODULE::ModifyDigitalMatrixServerDlg"}));
    QVERIFY(adding.boxes.isEmpty());
    QCOMPARE(shown(configPage), page);
    const QList<UServerInfo> servers = m_store.core()->GetServers(QString());
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.first().type, serverType);
    QCOMPARE(servers.first().name, QStringLiteral("Hinted"));
    // The X86 page must also have taken the server over, as its one entry and as the current one.
    if (serverType == X86MatrixServer) {
        QCOMPARE(configPage.x86Page()->serverSelector()->serverCount(), 1);
        QCOMPARE(configPage.x86Page()->currentServer().guid, servers.first().guid);
    }
}

void tst_DigitalMatrixConfigPage::refusedAddFromTheHintLeavesTheHint()
{
    // The dialog is still filled in and saved, so the failure comes from the store and has to show
    // as a single warning box.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server")));
    DigitalMatrixConfigPage configPage;
    AddingFromTheHint adding(0);
    emit hint(configPage)->addServerBtClicked();
    QCOMPARE(adding.boxes, QStringList({"Warn: Add matrix server fail!"}));
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
}

void tst_DigitalMatrixConfigPage::cancelledDialogChangesNothing()
{
    DigitalMatrixConfigPage configPage;
    UI_PARTS::ModalResponder responder; // every dialog closed without a choice
    emit hint(configPage)->addServerBtClicked();
    // Proves that the dialog did open; without it, an add that did nothing would pass the checks
    // below.
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Dialog), 1);
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
}

void tst_DigitalMatrixConfigPage::lastServerDeletedFallsBack()
{
    // Stored first, so the page starts on Linux; the guid is kept for the delete further down.
    const QString linuxGuid = addServer(QStringLiteral("L"), QStringLiteral("10.0.2.1"), 6);
    QVERIFY(!linuxGuid.isEmpty());
    QVERIFY(!addServer(QStringLiteral("X"), QStringLiteral("10.0.2.2"), 2).isEmpty());
    DigitalMatrixConfigPage configPage;
    configPage.resize(1200, 700);
    configPage.show();
    QCOMPARE(shown(configPage), QStringLiteral("linux"));

    // The Linux page's last server goes: the X86 page shows.
    QVERIFY(m_store.core()->DeleteServer(linuxGuid, LinuxMatrixServer));
    // The delete went straight to the store, so the Linux page's signal is emitted by hand after
    // it.
    emit configPage.linuxPage()->signalLinuxMatrixServerDeleteAll();
    QCOMPARE(shown(configPage), QStringLiteral("x86"));

    // The X86 page's last server goes: the hint.
    DigitalMatrix *x86 = configPage.x86Page();
    // The current server may be set only once events run, and the delete below needs a selected
    // one.
    QTRY_VERIFY(!x86->currentServer().guid.isEmpty());
    // The index has no effect here: only the confirmation box opens, and it is answered with Ok.
    AddingFromTheHint answering(0);
    QTest::mouseClick(field<QPushButton>(*x86, "_deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(answering.boxes, QStringList({"Warn: Delete selected server?"}));
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
}

void tst_DigitalMatrixConfigPage::pageDestroyedDuringTheLinuxPagesAddWaitGoesWhole()
{
    // The module page host goes while the Linux page's add waits, as the
    // workspace's tab could at the client's end.
    QPointer<DigitalMatrixConfigPage> configPage = new DigitalMatrixConfigPage;
    AddingFromTheHint adding(1);
    // Must be set up before the emit, because the dialog, the wait and the page's destruction all
    // happen inside it.
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(),
                                                 configPage);
    // Drops the calls made while the page was built, so the log checked below holds only what the
    // add caused.
    ServerSetupSim::clearCalls();
    emit hint(*configPage)->addServerBtClicked();
    // QPointer turns null when the page is deleted; from here on the page must not be touched.
    QVERIFY(configPage.isNull());
    QCOMPARE(adding.dialogs,
             QStringList({"PELKO_DIGITALMATRIX_MODULE::ModifyDigitalMatrixServerDlg"}));
    // Nothing was stored or sent after the page went, and its wait went too.
    QVERIFY(adding.boxes.isEmpty());
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
    QVERIFY(ServerSetupSim::callLog().empty());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

QTEST_MAIN(tst_DigitalMatrixConfigPage)
#include "tst_digitalmatrixconfigpage.moc"
