#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>
#include <waitinput.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;
using PelkoTest::Leave;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

const char DecoderIp[] = "10.0.0.30";

std::vector<ServerSetupSim::Call> upgradeCalls()
{
    std::vector<ServerSetupSim::Call> found;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name == "base matrix upgrade")
            found.push_back(call);
    }
    return found;
}

} // namespace

// The upgrade dialog against the simulated Linux decoder, reached through
// the module's port; its questions and reports answered by a responder.
class tst_LinuxMatrixUpgradeDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensOnUsbWithTheAddressDisabled();
    void typeChoiceSetsTheAddressField();
    void saveChecksTheAddressThenAsksAndSends_data();
    void saveChecksTheAddressThenAsksAndSends();
    void refusedRequestIsReportedAndTheDialogStays();
    void cancelSendsNothing();
    void leftRequestEndsTheDialogOnlyOnceTheDecoderHasIt_data();
    void leftRequestEndsTheDialogOnlyOnceTheDecoderHasIt();
};

void tst_LinuxMatrixUpgradeDlg::initTestCase()
{
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

void tst_LinuxMatrixUpgradeDlg::init()
{
    // A decoder that is not upgrading yet, freshly connected.
    ServerSetupSim::reset();
    DigitalMatrixServerInfo decoder;
    decoder.ip = QLatin1String(DecoderIp);
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    QCOMPARE(DigitalMatrixInteractionPort::instance()->connectBaseServer(decoder)(), 0);
    ServerSetupSim::clearCalls();
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_LinuxMatrixUpgradeDlg::cleanup()
{
    // A call a failed case left held ends before the next case's decoder.
    ServerSetupSim::releaseBaseMatrixCalls();
    QTRY_VERIFY(!DigitalMatrixInteractionPort::instance()->baseLine().isBusy());
}

void tst_LinuxMatrixUpgradeDlg::cleanupTestCase()
{
    DigitalMatrixInteractionPort::release();
    ServerSetupSim::reset();
}

void tst_LinuxMatrixUpgradeDlg::opensOnUsbWithTheAddressDisabled()
{
    LinuxMatrixUpgradeDlg dialog;
    QCOMPARE(dialog.size(), QSize(360, 240));
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Linux matrix upgrade"));
    auto *type = field<QComboBox>(dialog, "upgradeType");
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(0), QStringLiteral("USB"));
    QCOMPARE(type->itemText(1), QStringLiteral("HTTP"));
    QCOMPARE(type->itemText(2), QStringLiteral("FTP"));
    QCOMPARE(type->currentIndex(), 0);
    auto *url = field<QLineEdit>(dialog, "urlLineEt");
    QVERIFY(!url->isEnabled());
    QVERIFY(url->text().isEmpty());
    QCOMPARE(url->maxLength(), 100000);
    QCOMPARE(dialog.getUpgradeType(), 0);
}

void tst_LinuxMatrixUpgradeDlg::typeChoiceSetsTheAddressField()
{
    LinuxMatrixUpgradeDlg dialog;
    auto *type = field<QComboBox>(dialog, "upgradeType");
    auto *url = field<QLineEdit>(dialog, "urlLineEt");
    type->setCurrentIndex(1);
    QCOMPARE(url->text(), QStringLiteral("http://"));
    QVERIFY(url->isEnabled());
    QCOMPARE(dialog.getUpgradeType(), 2);
    url->setText(QStringLiteral("http://host/image.bin"));
    type->setCurrentIndex(2);
    QCOMPARE(url->text(), QStringLiteral("ftp://"));
    QCOMPARE(dialog.getUpgradeType(), 1);
    type->setCurrentIndex(0);
    QVERIFY(url->text().isEmpty());
    QVERIFY(!url->isEnabled());
    dialog.slotUpgradeTypeCurIndexChanged(5);
    QVERIFY(!url->isEnabled());
}

void tst_LinuxMatrixUpgradeDlg::saveChecksTheAddressThenAsksAndSends_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("tip"); // empty: asked and sent
    QTest::addColumn<int>("code");
    const QString httpTip = QStringLiteral("http format is wrong!");
    const QString ftpTip = QStringLiteral("ftp format is wrong!");
    QTest::newRow("USB") << 0 << QString() << QString() << 0;
    QTest::newRow("an http address") << 1 << "http://host/x" << QString() << 2;
    QTest::newRow("the scheme in capitals") << 1 << "HTTP://host/x" << QString() << 2;
    QTest::newRow("https") << 1 << "https://host/x" << QString() << 2;
    QTest::newRow("an ftp address") << 2 << "ftp://10.0.0.1/fw.bin" << QString() << 1;
    QTest::newRow("FTP in capitals") << 2 << "FTP://host/fw.bin" << QString() << 1;
    QTest::newRow("an empty http address") << 1 << "" << httpTip << 2;
    QTest::newRow("http without a host") << 1 << "http://" << httpTip << 2;
    QTest::newRow("another scheme for http") << 1 << "ftp:/x" << httpTip << 2;
    QTest::newRow("ftp without a host") << 2 << "ftp:/x" << ftpTip << 1;
    QTest::newRow("an empty ftp address") << 2 << "" << ftpTip << 1;
    QTest::newRow("http for ftp") << 2 << "http://host/x" << ftpTip << 1;
    QTest::newRow("no address at all") << 1 << "host/x" << httpTip << 2;
    QTest::newRow("a character GBK cannot hold")
        << 1 << QStringLiteral("http://host/fw\U0001F600.bin") << QString() << 2;
    QTest::newRow("Chinese characters")
        << 2 << QStringLiteral("ftp://host/固件.bin") << QString() << 1;
    QTest::newRow("a password in the address")
        << 2 << "ftp://user:secret@10.0.0.1/fw.bin" << QString() << 1;
}

void tst_LinuxMatrixUpgradeDlg::saveChecksTheAddressThenAsksAndSends()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, address);
    QFETCH(QString, tip);
    QFETCH(int, code);
    ModalResponder responder;
    responder.pushAnswer(COMMONUSELIB::MessageBox::Ok);
    LinuxMatrixUpgradeDlg dialog;
    dialog.show();
    field<QComboBox>(dialog, "upgradeType")->setCurrentIndex(typeIndex);
    if (typeIndex != 0)
        field<QLineEdit>(dialog, "urlLineEt")->setText(address);
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    if (!tip.isEmpty()) {
        QTRY_COMPARE(QToolTip::text(), tip);
        QCOMPARE(responder.count(), 0);
        QVERIFY(upgradeCalls().empty());
        QVERIFY(dialog.isVisible());
        return;
    }
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.requests(ModalRequest::MessageBox).last().text,
             QStringLiteral("Do you want to upgrade matrix server from %1?")
                 .arg(typeIndex == 0 ? QStringLiteral("USB") : address));
    // The request goes out while the operator waits, off the GUI thread.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    const auto calls = upgradeCalls();
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(calls[0].server, std::string(DecoderIp));
    QCOMPARE(calls[0].args.at(0), std::to_string(code));
    // The decoder got the address the question showed, as ASCII: what GBK
    // cannot hold percent-encoded, never replaced.
    const QByteArray sent =
        QByteArray::fromStdString(ServerSetupSim::baseMatrixWall(DecoderIp).upgradeAddress);
    QVERIFY2(std::all_of(sent.cbegin(), sent.cend(), [](char c) { return c > 0 && c < 0x7F; }),
             sent.constData());
    QVERIFY(!sent.contains('?'));
    if (typeIndex == 0)
        QVERIFY(sent.isEmpty());
    else
        QCOMPARE(QUrl::fromEncoded(sent, QUrl::StrictMode), QUrl(address, QUrl::StrictMode));
    // No password reaches the stand-in's log.
    for (const std::string &line : ServerSetupSim::callLog())
        QVERIFY2(line.find("secret") == std::string::npos, line.c_str());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void tst_LinuxMatrixUpgradeDlg::refusedRequestIsReportedAndTheDialogStays()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix upgrade" ? ServerSetupSim::Answer::fails(-1)
                                             : ServerSetupSim::Answer{};
    });
    ModalResponder responder;
    responder.pushAnswers({COMMONUSELIB::MessageBox::Ok, COMMONUSELIB::MessageBox::Ok});
    LinuxMatrixUpgradeDlg dialog;
    dialog.show();
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(upgradeCalls().size(), size_t(1));
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].text, QStringLiteral("Linux matrix upgrade fail!"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_LinuxMatrixUpgradeDlg::cancelSendsNothing()
{
    ModalResponder responder;
    responder.pushAnswer(COMMONUSELIB::MessageBox::Cancel);
    LinuxMatrixUpgradeDlg dialog;
    dialog.show();
    // Cancel on the question: the dialog stays, nothing is sent.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(field<QPushButton>(dialog, "cancleBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(responder.count(), 1);
    QVERIFY(upgradeCalls().empty());
}

void tst_LinuxMatrixUpgradeDlg::leftRequestEndsTheDialogOnlyOnceTheDecoderHasIt_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<Leave>("how");
    for (const bool taken : {true, false}) {
        for (const Leave how : {Leave::Cancel, Leave::Escape})
            QTest::addRow("%s; %s",
                          taken ? "the decoder has the request" : "the request not begun yet",
                          PelkoTest::leaveName(how))
                << taken << how;
    }
}

// Save and the question's Ok through the dialog's window, the dialog run
// modally over the main window; the operator leaves the wait through the
// window while the decoder holds the request, or a read before it so that
// the request has not begun. Taken, the dialog ends at once with LeftTaken
// (neither accepted nor rejected) and the decoder upgrades; not begun, the
// dialog stays, the request is never sent, and its own Cancel rejects it.
void tst_LinuxMatrixUpgradeDlg::leftRequestEndsTheDialogOnlyOnceTheDecoderHasIt()
{
    QFETCH(bool, taken);
    QFETCH(Leave, how);
    PelkoTest::ExitRoute route;
    QVERIFY(route.show());
    COMMONUSELIB::WaitDialog::getInstance();
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    QObject context;
    if (taken) {
        ServerSetupSim::holdBaseMatrixCalls("base matrix upgrade");
    } else {
        ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
        port->baseLine().post<UpgradeStateAnswer>(
            &context, port->getUpgradeState(),
            [](COMMONUSELIB::PeerCall::End, UpgradeStateAnswer) {});
    }
    LinuxMatrixUpgradeDlg dialog(&route.window);
    bool leftInDialog = false;
    bool openAfter = false;
    QElapsedTimer clock;
    qint64 endedMs = -1;
    int boxes = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        if (!PelkoTest::waitShownWithCancel() || ServerSetupSim::heldBaseMatrixCalls() < 1)
            return;
        watch.stop();
        leftInDialog = dialog.isVisible();
        clock.start();
        PelkoTest::leaveWait(how, route);
    });
    ModalResponder responder;
    responder.setDialogHandler([&](QDialog *shown) {
        if (shown != &dialog) {
            ++boxes;
            PelkoTest::clickThroughWindow(field<QPushButton>(*shown, "firstbutton"));
            return shown->result();
        }
        watch.start();
        PelkoTest::clickThroughWindow(field<QPushButton>(dialog, "saveBt"));
        endedMs = clock.isValid() ? clock.elapsed() : -1;
        openAfter = dialog.isVisible();
        if (openAfter)
            PelkoTest::clickThroughWindow(field<QPushButton>(dialog, "cancleBt"));
        return dialog.result();
    });
    const int result = dialog.exec();
    qInfo("table: Upgrade > Save, %s | %s | the wait ended %lld ms after, the dialog %s",
          taken ? "taken" : "not begun", PelkoTest::leaveName(how), endedMs,
          openAfter ? "stayed" : "ended");
    QVERIFY(leftInDialog);
    QVERIFY2(endedMs >= 0 && endedMs < 1000, qPrintable(QString::number(endedMs)));
    QVERIFY(!PelkoTest::waitShownWithCancel());
    QCOMPARE(openAfter, !taken);
    QCOMPARE(result, taken ? LinuxMatrixUpgradeDlg::LeftTaken : int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // The question alone: the operator left, no request failed.
    QCOMPARE(boxes, 1);

    ServerSetupSim::releaseBaseMatrixCalls();
    QTRY_VERIFY(!port->baseLine().isBusy());
    QCOMPARE(upgradeCalls().size(), size_t(taken ? 1 : 0));
    QCOMPARE(ServerSetupSim::baseMatrixWall(DecoderIp).upgrading, taken);
}

QTEST_MAIN(tst_LinuxMatrixUpgradeDlg)
#include "tst_linuxmatrixupgradedlg.moc"
