/*
 * Drives the channel import dialog through its buttons, slots and keys and checks the result from
 * several sides: what the server records, which signals the dialog emits and what its tree still
 * offers. The two devices are stored once and shared by the tests, while the server is reset and a
 * new port connected before each one. A test builds its dialog over that port, waits in open()
 * until the tree has loaded and then acts. Answers to modal boxes must be prepared before the
 * action, because the boxes run inside it.
 */
#include <Pelko_storage/storagechannelsimportdlg.h>
#include <Pelko_storage/storageinteractionport.h>

#include "matrixchannels.h"
#include "pointconfigstore.h"
#include "portcalls.h"
#include <dialogtest.h>

#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <Pelko_commonUseLib/messagebox.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace PELKO_STORAGE_MODULE;
using dialogtest::field;
using UI_PARTS::ModalRequest;

namespace {

// init() connects to this address and recorded() asks the simulator for the channels under it, so
// both have to use the same constant.
const char ServerIp[] = "10.0.0.30";

// The channel guids the tree offers, area by area: "area: guid guid".
QStringList offered(StorageChannelsImportDlg &dialog)
{
    // Walks the tree's items on two levels, areas and their channels, and takes each guid from the
    // user role of column 0. An area without channels would still appear, as its name and a colon;
    // a tree without areas gives an empty list.
    QStringList areas;
    QTreeWidget *tree = field<QTreeWidget>(dialog, "treeWidget");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *area = tree->topLevelItem(i);
        QStringList line{area->text(0) + QLatin1Char(':')};
        for (int c = 0; c < area->childCount(); ++c)
            line << area->child(c)->data(0, Qt::UserRole).toString();
        areas << line.join(QLatin1Char(' '));
    }
    return areas;
}

// findItems() without the recursive flag looks at top-level items only, so a channel of the same
// name is not found. Gives null when no area has the name.
QTreeWidgetItem *area(StorageChannelsImportDlg &dialog, const QString &name)
{
    const QList<QTreeWidgetItem *> found =
        field<QTreeWidget>(dialog, "treeWidget")->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// The channels the server records, by device number and channel.
QStringList recorded()
{
    // Reads the simulator's own list instead of asking the port, so it shows what reached the
    // server. Channel 2 of device A1 reads "A1/2".
    QStringList channels;
    for (const StorageChannelRecord &record : ServerSetupSim::storageChannels(ServerIp))
        channels << QStringLiteral("%1/%2")
                        .arg(QString::fromLatin1(record.szDevNo))
                        .arg(record.nChannel);
    return channels;
}

} // namespace

// The import dialog against the simulated Linux storage server, with the
// account system on a local store holding the devices "A1" (two channels, in
// the area "A1 area") and "B1" (one channel, in "B1 area").
class tst_StorageChannelsImportDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void channelsTheServerHasAreNotOffered();
    void addSendsTheCheckedChannelsOnceAndTakesThemOut();
    void addWithNothingCheckedAsksForChannels();
    void setWithNothingCheckedEmptiesTheServerOnceConfirmed();
    void setCanBeCancelled();
    void failuresKeepTheDialogOpenWithTheirMessage_data();
    void failuresKeepTheDialogOpenWithTheirMessage();
    void returnSetsOnlyOutsideTheSearchLine();

private:
    // A shown dialog whose tree has loaded.
    void open(StorageChannelsImportDlg &dialog);

    PointConfigStore m_store;
    // What addMatrixDevice() returned for A1, and below it for B1. Set once in initTestCase();
    // matrixChannelGuid() combines one of them with a channel number.
    QString m_a;
    QString m_b;
    // Dialogs get the bare pointer, so the port has to outlive them: they are locals of the test
    // functions, and the port goes only in cleanup().
    std::unique_ptr<StorageInteractionPort> m_port;
};

void tst_StorageChannelsImportDlg::initTestCase()
{
    QVERIFY(m_store.open());
    // Wiped once, not before each test: the tests change the server's channels and leave the
    // devices alone, so they can share them.
    QVERIFY(m_store.wipe());
    MatrixDevice a;
    a.devNo = QStringLiteral("A1");
    a.channels = 2;
    m_a = addMatrixDevice(a);
    // B1 leaves the channel count at its default. The tests count on that being one, since B1's
    // area must vanish once that channel is taken out.
    MatrixDevice b;
    b.devNo = QStringLiteral("B1");
    b.ip = QStringLiteral("10.0.0.2");
    m_b = addMatrixDevice(b);
    QVERIFY(!m_a.isEmpty() && !m_b.isEmpty());
}

void tst_StorageChannelsImportDlg::init()
{
    // Comes before the new port connects, so each test starts with a server that records no
    // channels. The failure test sets a call rule and leaves its removal to this reset.
    ServerSetupSim::reset();
    m_port.reset(new StorageInteractionPort(StorageInterfaces::fromLibrary()));
    StorageServerInfo server;
    server.ip = QLatin1String(ServerIp);
    server.port = 6002;
    server.user = QStringLiteral("admin");
    QCOMPARE(portcalls::connectLinux(*m_port, server), 0);
}

void tst_StorageChannelsImportDlg::cleanup()
{
    m_port.reset();
}

void tst_StorageChannelsImportDlg::cleanupTestCase()
{
    m_store.close();
}

// The tree is filled after the dialog is shown, and its container becomes enabled when that is
// done. Polling for this runs the event loop; touching the tree earlier could find no items.
void tst_StorageChannelsImportDlg::open(StorageChannelsImportDlg &dialog)
{
    dialog.show();
    QTRY_VERIFY(field<QWidget>(dialog, "channelsTreeWt")->isEnabled());
}

void tst_StorageChannelsImportDlg::channelsTheServerHasAreNotOffered()
{
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QCOMPARE(dialog.objectName(), QStringLiteral("PELKO_STORAGE_MODULE__StorageChannelsImportDlg"));
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Set channels to Storage"));
    // Given before the dialog is shown, so the first load already applies it. Of the three
    // channels A1/1, A1/2 and B1/1 it takes out the last two.
    dialog.setFilterChannels({matrixChannelGuid(m_a, 2), matrixChannelGuid(m_b, 1)});
    open(dialog);
    // B1's area lost its only channel, so it is not shown.
    QCOMPARE(offered(dialog), QStringList({"A1 area: " + matrixChannelGuid(m_a, 1)}));
}

void tst_StorageChannelsImportDlg::addSendsTheCheckedChannelsOnceAndTakesThemOut()
{
    UI_PARTS::ModalResponder responder;
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QSignalSpy added(&dialog, &StorageChannelsImportDlg::signalAddChannelsToStorage);
    open(dialog);
    // Checking an area stands for checking its channels: B1/1 is expected among those sent
    // although only its area was checked. child(1) below is the second item of A1's area, channel
    // 2.
    area(dialog, QStringLiteral("B1 area"))->setCheckState(0, Qt::Checked);
    area(dialog, QStringLiteral("A1 area"))->child(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(field<QPushButton>(dialog, "addBt"), Qt::LeftButton);

    // No box; the operator waited for the server.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // The wait is the last request seen, so no box followed it when the server had answered.
    QCOMPARE(responder.last().kind, ModalRequest::Wait);
    QCOMPARE(responder.last().title, QStringLiteral("Add channels to storage..."));
    QCOMPARE(added.count(), 1);
    const QStringList sent = added.front().front().toStringList();
    // Compared as sets, because the order in which the channels are sent does not matter here.
    QCOMPARE(QSet<QString>(sent.begin(), sent.end()),
             QSet<QString>({matrixChannelGuid(m_a, 2), matrixChannelGuid(m_b, 1)}));
    QCOMPARE(recorded().size(), 2);
    QVERIFY(recorded().contains(QStringLiteral("A1/2")) && recorded().contains("B1/1"));
    // The sent channels left the tree, and B1's area went with its only one; A1/1 remains.
    QCOMPARE(offered(dialog), QStringList({"A1 area: " + matrixChannelGuid(m_a, 1)}));
    QVERIFY(dialog.isVisible());

    // The rest is added too; a channel in two areas would go once.
    area(dialog, QStringLiteral("A1 area"))->setCheckState(0, Qt::Checked);
    QTest::mouseClick(field<QPushButton>(dialog, "addBt"), Qt::LeftButton);
    QCOMPARE(added.count(), 2);
    // The second signal carries only the newly added channel, not the two sent before.
    QCOMPARE(added.last().front().toStringList(), QStringList({matrixChannelGuid(m_a, 1)}));
    QVERIFY(offered(dialog).isEmpty());
    // Two channels from the first round and one from the second: adding keeps what the server
    // already had.
    QCOMPARE(recorded().size(), 3);
}

void tst_StorageChannelsImportDlg::addWithNothingCheckedAsksForChannels()
{
    UI_PARTS::ModalResponder responder;
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QSignalSpy added(&dialog, &StorageChannelsImportDlg::signalAddChannelsToStorage);
    open(dialog);
    // Cleared after loading, so the empty call list below speaks for the add alone and not for the
    // connection or the loading.
    ServerSetupSim::clearCalls();
    dialog.slotAddBtClicked();
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, QStringLiteral("Please select channels to add!"));
    QVERIFY(ServerSetupSim::calls().empty());
    QCOMPARE(added.count(), 0);
}

void tst_StorageChannelsImportDlg::setWithNothingCheckedEmptiesTheServerOnceConfirmed()
{
    // Puts a channel on the server first; otherwise an empty list at the end would prove nothing.
    QCOMPARE(portcalls::result(
                 m_port->addLinuxChannels(m_port.get(), QString(), {matrixChannelGuid(m_a, 1)})),
             0);
    UI_PARTS::ModalResponder responder;
    // Queued before the click, since the question is asked and answered while the click is still
    // being handled.
    responder.pushAnswer(COMMONUSELIB::MessageBox::Ok);
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QSignalSpy set(&dialog, &StorageChannelsImportDlg::signalSetChannelsToStorage);
    open(dialog);
    QTest::mouseClick(field<QPushButton>(dialog, "setBt"), Qt::LeftButton);

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    // Taken from the message boxes only, because the last request of any kind is the wait that
    // follows the confirmation.
    const ModalRequest question = responder.requests(ModalRequest::MessageBox).last();
    QCOMPARE(question.text, QStringLiteral("Do you want to reset storage channels?"));
    QCOMPARE(question.buttons,
             int(COMMONUSELIB::MessageBox::Ok | COMMONUSELIB::MessageBox::Cancel));
    QCOMPARE(responder.last().title, QStringLiteral("Reset storage channels..."));
    QVERIFY(recorded().isEmpty());
    QCOMPARE(set.count(), 1);
    QVERIFY(set.front().front().toStringList().isEmpty());
    // A successful set closes the dialog as accepted, while a successful add leaves it open for
    // more.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_StorageChannelsImportDlg::setCanBeCancelled()
{
    QCOMPARE(portcalls::result(
                 m_port->addLinuxChannels(m_port.get(), QString(), {matrixChannelGuid(m_a, 1)})),
             0);
    UI_PARTS::ModalResponder responder;
    responder.pushAnswer(COMMONUSELIB::MessageBox::Cancel);
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QSignalSpy set(&dialog, &StorageChannelsImportDlg::signalSetChannelsToStorage);
    open(dialog);
    // With B1 checked, a set that went ahead would leave B1/1 on the server. Finding A1/1 alone
    // shows that the cancel came before any change.
    area(dialog, QStringLiteral("B1 area"))->setCheckState(0, Qt::Checked);
    dialog.slotSetBtClicked();
    QCOMPARE(recorded(), QStringList({"A1/1"}));
    QCOMPARE(set.count(), 0);
    QVERIFY(dialog.isVisible());
}

// Setting takes two server calls, a reset and then an add of the checked channels. Either one can
// fail, and both rows expect the same message.
void tst_StorageChannelsImportDlg::failuresKeepTheDialogOpenWithTheirMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "addBt"
                         << "storage addChannels"
                         << "Add channels to storage fail!";
    QTest::newRow("set: the reset") << "setBt"
                                    << "storage resetChannels"
                                    << "Reset storage channels fail!";
    QTest::newRow("set: the channels") << "setBt"
                                       << "storage addChannels"
                                       << "Reset storage channels fail!";
}

void tst_StorageChannelsImportDlg::failuresKeepTheDialogOpenWithTheirMessage()
{
    QFETCH(QString, button);
    QFETCH(QString, call);
    QFETCH(QString, message);
    // Only the named call fails, with -2; the others get the default answer. The name is captured
    // by value because the simulator keeps the rule after this function has returned.
    ServerSetupSim::setCallRule([call](const std::string &, const std::string &name) {
        return name == call.toStdString() ? ServerSetupSim::Answer::fails(-2)
                                          : ServerSetupSim::Answer();
    });
    UI_PARTS::ModalResponder responder;
    // A default answer instead of a queued one, because the number of boxes differs: add shows
    // only the failure, while set first asks for confirmation.
    responder.setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    QSignalSpy added(&dialog, &StorageChannelsImportDlg::signalAddChannelsToStorage);
    QSignalSpy set(&dialog, &StorageChannelsImportDlg::signalSetChannelsToStorage);
    open(dialog);
    area(dialog, QStringLiteral("B1 area"))->setCheckState(0, Qt::Checked);
    // Taken before the click, to show that a failed call removes nothing from the tree.
    const QStringList before = offered(dialog);
    QTest::mouseClick(field<QPushButton>(dialog, button.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, message);
    QCOMPARE(offered(dialog), before);
    // Counts can't be negative, so a sum of zero means that neither signal was emitted, whichever
    // button the row uses.
    QCOMPARE(added.count() + set.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_StorageChannelsImportDlg::returnSetsOnlyOutsideTheSearchLine()
{
    UI_PARTS::ModalResponder responder;
    StorageChannelsImportDlg dialog(nullptr, m_port.get());
    open(dialog);
    // A line edit gets keyboard focus only in an active window, so the focus checks below depend
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *search = field<QLineEdit>(dialog, "searchEdit");
    search->setFocus();
    QTRY_VERIFY(search->hasFocus());
    // The main Return key and the keypad's Enter are different key codes, and both must be
    // harmless while the operator types a search.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Enter);
    QCOMPARE(responder.count(), 0);

    field<QTreeWidget>(dialog, "treeWidget")->setFocus();
    QTRY_VERIFY(!search->hasFocus());
    QTest::keyClick(field<QTreeWidget>(dialog, "treeWidget"), Qt::Key_Return);
    // The same key pressed in the tree starts the set, which shows as its confirmation question.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text, QStringLiteral("Do you want to reset storage channels?"));
}

QTEST_MAIN(tst_StorageChannelsImportDlg)
#include "tst_storagechannelsimportdlg.moc"
