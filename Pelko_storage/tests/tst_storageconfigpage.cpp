/*
 * Checks which view the storage page shows, the Windows page, the Linux page or the hint for an
 * empty configuration, and what makes it change. Servers enter the local store either directly
 * through addServer() or through the add dialog opened from the hint, and shown() then reads the
 * view from the widgets' hidden flags. AddingFromTheHint works the modal dialogs from inside the
 * call that opens them, so it has to exist before the signal or click. The store and the simulated
 * servers are cleared before each test, and pending work is drained after it.
 */
#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/storageconfigpage.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include "pointconfigstore.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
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

using namespace PELKO_STORAGE_MODULE;
using dialogtest::field;

namespace {

// Saves the storage server dialog with a new server of the given model (0
// Windows, 1 Linux); answers every box with its first button and records it as
// "title: text".
struct AddingFromTheHint
{
    UI_PARTS::ModalResponder responder;
    QStringList boxes;
    QStringList dialogs;

    // The handler captures this object's address, so the object must stay where it was built for
    // as long as dialogs may open.
    explicit AddingFromTheHint(int typeIndex)
    {
        responder.setDialogHandler([this, typeIndex](QDialog *dialog) {
            // Message boxes are told apart by object name. Any other dialog is taken for the
            // storage server dialog and must have its fields.
            if (dialog->objectName() == QLatin1String("COMMONUSELIB__MessageBox")) {
                boxes << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                             field<QLabel>(*dialog, "text")->text();
                QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
                return dialog->result();
            }
            // The class name includes the namespace, as in
            // "PELKO_STORAGE_MODULE::ModifyStorageServerDlg", and is recorded so that tests can
            // check which dialogs opened and how many.
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            field<QComboBox>(*dialog, "serverType")->setCurrentIndex(typeIndex);
            field<QLineEdit>(*dialog, "serverName")->setText(QStringLiteral("Hinted"));
            field<COMMONUSELIB::IpAddressFrame>(*dialog, "ipFrame")
                ->setIp(QStringLiteral("10.0.3.5"));
            field<QLineEdit>(*dialog, "user")->setText(QStringLiteral("admin"));
            QTest::mouseClick(field<QPushButton>(*dialog, "saveBt"), Qt::LeftButton);
            // The click on save has already closed the dialog or left it open; its result goes
            // back as the answer of the modal call.
            return dialog->result();
        });
    }
};

QStackedWidget *stack(StorageConfigPage &page)
{
    return field<QStackedWidget>(page, "stackedWidget");
}

COMMONUSELIB::PictureHintWidget *hint(StorageConfigPage &page)
{
    return field<COMMONUSELIB::PictureHintWidget>(page, "pictureHint");
}

// "hint", "windows" or "linux": what the page shows.
QString shown(StorageConfigPage &page)
{
    // isHidden() tells whether a widget was itself hidden, while isVisible() would be false for
    // everything in a page that is never shown, as in most of these tests. "both" and "none" match
    // no expected value, so such a state fails with a readable name.
    if (!hint(page)->isHidden())
        return stack(page)->isHidden() ? QStringLiteral("hint") : QStringLiteral("both");
    if (stack(page)->isHidden())
        return QStringLiteral("none");
    return stack(page)->currentIndex() == 0 ? QStringLiteral("windows") : QStringLiteral("linux");
}

} // namespace

// The storage configuration page over the data center on a local store and
// the simulated storage servers.
class tst_StorageConfigPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formHoldsBothPagesAndTheHint();
    void firstStorageServerChoosesThePage_data();
    void firstStorageServerChoosesThePage();
    void serverAddedFromTheHintGoesToThePageOfItsKind_data();
    void serverAddedFromTheHintGoesToThePageOfItsKind();
    void refusedAddFromTheHintLeavesTheHint_data();
    void refusedAddFromTheHintLeavesTheHint();
    void cancelledDialogChangesNothing();
    void hostDestroyedDuringTheLinuxPagesAddWaitSendsNothing();
    void lastServerDeletedFallsBack();

private:
    QString addServer(const QString &name, const QString &ip, int type);

    PointConfigStore m_store;
};

void tst_StorageConfigPage::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_StorageConfigPage::init()
{
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
}

void tst_StorageConfigPage::cleanup()
{
    // The order matters: first the simulator finishes its calls, then the events they posted are
    // delivered, and only then is the shared wait dialog released. A late delivery would otherwise
    // run into the next test.
    ServerSetupSim::waitIdle();
    QCoreApplication::sendPostedEvents();
    COMMONUSELIB::WaitDialog::release();
}

void tst_StorageConfigPage::cleanupTestCase()
{
    // The shared port goes while the store is still open.
    StorageInteractionPort::release();
    m_store.close();
}

// Returns the new server's guid, or an empty string if the store refused it. The guid is read from
// the cache's data object right after the add, so no other store change may come between the two.
QString tst_StorageConfigPage::addServer(const QString &name, const QString &ip, int type)
{
    if (!m_store.core()->AddServer(name, ip, QStringLiteral("admin"), QStringLiteral("pw"), 6002,
                                   type))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

void tst_StorageConfigPage::formHoldsBothPagesAndTheHint()
{
    StorageConfigPage page;
    QCOMPARE(page.objectName(), QStringLiteral("PELKO_STORAGE_MODULE__StorageConfigPage"));
    QCOMPARE(page.windowTitle(), QStringLiteral("DigitalMatrixConfigPage"));
    QCOMPARE(stack(page)->count(), 2);
    // shown() relies on this order when it reads index 0 as the Windows page and the other index
    // as the Linux page.
    QCOMPARE(stack(page)->widget(0), page.winPage());
    QCOMPARE(stack(page)->widget(1), page.linuxPage());
    QCOMPARE(page.winPage()->objectName(), QStringLiteral("page"));
    QCOMPARE(page.linuxPage()->objectName(), QStringLiteral("page_2"));
    QCOMPARE(page.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // The hint comes after the stack.
    QCOMPARE(page.layout()->indexOf(hint(page)), 1);
}

void tst_StorageConfigPage::firstStorageServerChoosesThePage_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("page");
    // Type 1 is a Windows storage server and 7 a Linux one; 2, 4 and 6 must not count. So {4, 1}
    // gives the Windows page although the first server in the list is of another kind.
    QTest::newRow("none") << QList<int>() << "hint";
    QTest::newRow("other kinds only") << QList<int>({2, 4, 6}) << "hint";
    QTest::newRow("Windows alone") << QList<int>({4, 1}) << "windows";
    QTest::newRow("Linux alone") << QList<int>({7}) << "linux";
    QTest::newRow("Linux, then Windows") << QList<int>({7, 1}) << "linux";
    QTest::newRow("Windows, then Linux") << QList<int>({1, 7}) << "windows";
}

void tst_StorageConfigPage::firstStorageServerChoosesThePage()
{
    QFETCH(QList<int>, types);
    QFETCH(QString, page);
    int n = 0;
    for (int type : types) {
        ++n;
        QVERIFY(!addServer(QStringLiteral("S%1").arg(n), QStringLiteral("10.0.3.%1").arg(n), type)
                     .isEmpty());
    }
    // Built only after the servers are stored, so this checks the choice made at construction.
    StorageConfigPage configPage;
    QCOMPARE(shown(configPage), page);
}

void tst_StorageConfigPage::serverAddedFromTheHintGoesToThePageOfItsKind_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("serverType");
    // The index is the entry in the dialog's type box, not the stored type; the last column holds
    // the type the saved record must have.
    QTest::newRow("Windows") << 0 << "windows" << int(WindowsStorageServer);
    QTest::newRow("Linux") << 1 << "linux" << int(LinuxStorageServer);
}

void tst_StorageConfigPage::serverAddedFromTheHintGoesToThePageOfItsKind()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, page);
    QFETCH(int, serverType);
    StorageConfigPage configPage;
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    AddingFromTheHint adding(typeIndex);
    // Emitting the hint's signal stands for a click on its button. The checks below follow without
    // waiting, so dialog, save and page change must all be done when it returns.
    emit hint(configPage)->addServerBtClicked();
    QCOMPARE(adding.dialogs, QStringList({"PELKO_STORAGE_MODULE::ModifyStorageServerDlg"}));
    QVERIFY(adding.boxes.isEmpty());
    QCOMPARE(shown(configPage), page);
    const QList<UServerInfo> servers = m_store.core()->GetServers(QString());
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.first().type, serverType);
    QCOMPARE(servers.first().name, QStringLiteral("Hinted"));
    QCOMPARE(servers.first().ip, QStringLiteral("10.0.3.5"));
    // The receiving page took the record over.
    if (serverType == WindowsStorageServer)
        QCOMPARE(configPage.winPage()->currentServer().guid, servers.first().guid);
    else
        QCOMPARE(configPage.linuxPage()->servers().size(), 1);
}

void tst_StorageConfigPage::refusedAddFromTheHintLeavesTheHint_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("box");
    // Both pages report the same text, but under different titles, "Error" for Windows and
    // "Prompt" for Linux.
    QTest::newRow("Windows") << 0 << "Error: Add storage server fail!";
    QTest::newRow("Linux") << 1 << "Prompt: Add storage server fail!";
}

void tst_StorageConfigPage::refusedAddFromTheHintLeavesTheHint()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, box);
    // Makes the add fail in the store itself, after the dialog was filled in and saved.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server")));
    StorageConfigPage configPage;
    AddingFromTheHint adding(typeIndex);
    emit hint(configPage)->addServerBtClicked();
    QCOMPARE(adding.boxes, QStringList({box}));
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
}

void tst_StorageConfigPage::cancelledDialogChangesNothing()
{
    StorageConfigPage configPage;
    UI_PARTS::ModalResponder responder; // every dialog closed without a choice
    emit hint(configPage)->addServerBtClicked();
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Dialog), 1);
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
}

void tst_StorageConfigPage::hostDestroyedDuringTheLinuxPagesAddWaitSendsNothing()
{
    // On the heap because it is deleted in the middle of the call below; a local object would be
    // destroyed a second time at the end of the scope. The QPointer turns null at that moment.
    QPointer<StorageConfigPage> configPage = new StorageConfigPage;
    // Cleared after the page is built, so the empty call list at the end covers the add alone.
    ServerSetupSim::clearCalls();
    AddingFromTheHint adding(1);
    // The host goes with the events the Linux page's wait lets in as it shows.
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(),
                                                 configPage);
    emit hint(*configPage)->addServerBtClicked();
    QVERIFY(configPage.isNull());
    QCOMPARE(adding.dialogs, QStringList({"PELKO_STORAGE_MODULE::ModifyStorageServerDlg"}));
    const QVector<UI_PARTS::ModalRequest> waits =
        adding.responder.requests(UI_PARTS::ModalRequest::Wait);
    // The wait was opened once and must be closed again, even though the page that asked for it is
    // gone.
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.front().title, QStringLiteral("Add storage server..."));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QVERIFY(adding.boxes.isEmpty());
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
    QVERIFY(ServerSetupSim::calls().empty());
}

void tst_StorageConfigPage::lastServerDeletedFallsBack()
{
    // The Linux server is stored first, so the page starts on Linux, and the Windows server is
    // there to fall back to.
    const QString linuxGuid = addServer(QStringLiteral("L"), QStringLiteral("10.0.3.1"), 7);
    QVERIFY(!linuxGuid.isEmpty());
    QVERIFY(!addServer(QStringLiteral("W"), QStringLiteral("10.0.3.2"), 1).isEmpty());
    StorageConfigPage configPage;
    configPage.resize(1200, 700);
    // Shown for real here, because a button on the Windows page is clicked with the mouse further
    // down.
    configPage.show();
    QCOMPARE(shown(configPage), QStringLiteral("linux"));

    // The Linux page's last server goes: the Windows page shows.
    QVERIFY(m_store.core()->DeleteServer(linuxGuid, LinuxStorageServer));
    // Compared without polling, so the page has to follow the deletion within the DeleteServer()
    // call.
    QCOMPARE(shown(configPage), QStringLiteral("windows"));

    // The Windows page's last server goes: the hint.
    WinStorageConfigPage *win = configPage.winPage();
    // The delete button acts on the selected server, so the click has to wait until the page has
    // one; an empty guid means none yet.
    QTRY_VERIFY(!win->currentServer().guid.isEmpty());
    // Only its answer to message boxes is used here: the first button confirms the deletion. The
    // index would matter only if the server dialog opened.
    AddingFromTheHint answering(0);
    QTest::mouseClick(field<QPushButton>(*win, "_deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(answering.boxes, QStringList({"Warn: Delete selected server?"}));
    QCOMPARE(shown(configPage), QStringLiteral("hint"));
    QVERIFY(m_store.core()->GetServers(QString()).isEmpty());
}

QTEST_MAIN(tst_StorageConfigPage)
#include "tst_storageconfigpage.moc"
