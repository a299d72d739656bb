// The digital-matrix copy of the channel group tree handing the checked
// channels to a monitor of the X86 decoder (the server configuration
// stand-in keeps what the port sent), with the data center on a local store.

#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "decodercalls.h"
#include "grouptreesite.h"
#include "ispinbox.h"
#include "pointconfigstore.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace grouptreesite;
using decodercalls::sentCalls;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// The number each tree is shown with, and the first argument of the expected calls: in "matrix
// setScreenNum 1 4" the 1 is this monitor and the 4 the split. A change here needs the same change
// in the expected texts.
constexpr int Monitor = 1;

// The tree of monitor 1, with the search edit not focused.
struct TreeWindow : grouptreesite::ShownTree<MatrixGroupTree>
{
    TreeWindow() : grouptreesite::ShownTree<MatrixGroupTree>(false, Monitor) {}
    // A combo box that is not editable ignores a text it does not list, so split has to be one of
    // 1, 4, 9, 16 or 25.
    void setSplit(const QString &split)
    {
        tree->findChild<QComboBox *>(QStringLiteral("_spliteCBox"))->setCurrentText(split);
    }
    // The box starts out checked, so a case about fixed video has to call this with false.
    void setTurnShow(bool on)
    {
        tree->findChild<QCheckBox *>(QStringLiteral("_startCBox"))->setChecked(on);
    }
};

} // namespace

class tst_MatrixGroupSubmission : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void submissionSendsOnlyWhatGoesAhead_data();
    void submissionSendsOnlyWhatGoesAhead();
    void fixedVideoRecordsCarryTheChannelsInTreeOrder();
    void searchEditFocusSendsNothing();
    void atMostAHundredChannelsGoOut_data();
    void atMostAHundredChannelsGoOut();
    void typeThreeChannelsCarryTheWallStream_data();
    void typeThreeChannelsCarryTheWallStream();
    void longChannelNameIsCutAtACharacterBoundary();
    void refusedChannelsKeepTheDialogOpen_data();
    void refusedChannelsKeepTheDialogOpen();

private:
    PointConfigStore m_store;
    QTemporaryDir m_configDir;
};

// Runs once. A failed QVERIFY here makes Qt Test skip the cases, so none of them runs without a
// store or a configuration directory.
void tst_MatrixGroupSubmission::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_configDir.isValid());
    // The configuration file goes to the temporary directory, so a case can write and delete it
    // without touching settings outside the test.
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        m_configDir.filePath(QStringLiteral("sysConfig.ini")));
    // The port and its decoder interface exist before any case counts calls.
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

// Qt Test runs this before each data row too, so rows cannot see each other's areas, settings or
// calls.
void tst_MatrixGroupSubmission::init()
{
    QVERIFY(m_store.wipe());
    // A Stream/matrixCode left by one row would change the channel number the next row expects.
    // The result is not checked, because most rows never write the file and there is nothing to
    // remove.
    QFile::remove(PARSERCFG::SystemConfig::instance()->configFile());
    ServerSetupSim::setCallRule(nullptr);
    ServerSetupSim::clearCalls();
}

// Runs after a failed case as well, so a rule that refuses calls does not outlive the case that
// set it.
void tst_MatrixGroupSubmission::cleanup()
{
    ServerSetupSim::setCallRule(nullptr);
}

void tst_MatrixGroupSubmission::cleanupTestCase()
{
    m_store.close();
}

// The column answer is what the message box returns: 1 for OK, 2 for Cancel, 0 for closed. An
// empty question means that no box may appear, and the pushed answer then stays unused.
void tst_MatrixGroupSubmission::submissionSendsOnlyWhatGoesAhead_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("split");
    QTest::addColumn<bool>("turnShow");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("finished");

    // Compared with the box text character by character, so spelling and spacing have to match the
    // text in the tree exactly.
    const QString tooMany = QStringLiteral(
        "The number of screen spliter is less than selected channels number,countine?");
    const QString tooFew = QStringLiteral(
        "The number of selected channels is less than screen spliter number,countine?");
    const QStringList none;
    // Fixed video with free windows needs no question: 3 channels fit in 4. It asks only when
    // channels outnumber windows, as with 6 in 4 below.
    QTest::newRow("fixed video, 3 in 4")
        << 3 << "4" << false << 0 << QString()
        << QStringList{"matrix groupPollingCtrl 1 0", "matrix setScreenNum 1 4",
                       "matrix SetVideoRes 1 3"}
        << true;
    QTest::newRow("fixed video, 6 in 4, OK")
        << 6 << "4" << false << 1 << tooMany
        << QStringList{"matrix groupPollingCtrl 1 0", "matrix setScreenNum 1 4",
                       "matrix SetVideoRes 1 6"}
        << true;
    QTest::newRow("fixed video, 6 in 4, Cancel")
        << 6 << "4" << false << 2 << tooMany << none << false;
    // Closing the box counts as Cancel: nothing is sent, not even the call that stops the polling.
    QTest::newRow("fixed video, 6 in 4, closed")
        << 6 << "4" << false << 0 << tooMany << none << false;
    // A turn show stops the polling first and starts it again as the last call, after split and
    // channels are set. In "SetGroupRes 1 9 30" the 9 is the number of channels and the 30 the
    // interval the form starts with.
    QTest::newRow("turn show, 9 in 9")
        << 9 << "9" << true << 0 << QString()
        << QStringList{"matrix groupPollingCtrl 1 0", "matrix setScreenNum 1 9",
                       "matrix SetGroupRes 1 9 30", "matrix groupPollingCtrl 1 1"}
        << true;
    // The turn show asks in the opposite case from fixed video: 4 channels cannot fill 9 windows.
    // After OK the split stays 9 and 4 channels are sent.
    QTest::newRow("turn show, 4 in 9, OK")
        << 4 << "9" << true << 1 << tooFew
        << QStringList{"matrix groupPollingCtrl 1 0", "matrix setScreenNum 1 9",
                       "matrix SetGroupRes 1 4 30", "matrix groupPollingCtrl 1 1"}
        << true;
    QTest::newRow("turn show, 4 in 9, Cancel") << 4 << "9" << true << 2 << tooFew << none << false;
    // This box is a notice and no question: the answer is OK, yet nothing is sent and the
    // submission does not finish.
    QTest::newRow("nothing checked")
        << 0 << "4" << false << 1 << QStringLiteral("There are no channels to set!") << none
        << false;
}

void tst_MatrixGroupSubmission::submissionSendsOnlyWhatGoesAhead()
{
    QFETCH(int, checked);
    QFETCH(QString, split);
    QFETCH(bool, turnShow);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, calls);
    QFETCH(bool, finished);
    // Nine channels, because no row checks more than nine; the names run from "Cam 1" to "Cam 9".
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 9)));
    TreeWindow w;
    QVERIFY(w.ready());
    for (int n = 1; n <= checked; ++n)
        w.check(QStringLiteral("Cam %1").arg(n));
    w.setSplit(split);
    w.setTurnShow(turnShow);
    QSignalSpy done(w.tree, &MatrixGroupTree::sigSetGroupFinished);
    // Has to exist before slotSetSource(), since the message box is modal and no one is there to
    // close it.
    ModalResponder responder;
    responder.pushAnswer(answer);
    // Drops whatever was recorded while the tree was built and shown, so that the comparison sees
    // the submission alone.
    ServerSetupSim::clearCalls();

    w.tree->slotSetSource();

    QCOMPARE(sentCalls(), calls);
    // Checked before requests().last() is used below, which needs at least one recorded box.
    QCOMPARE(responder.count(ModalRequest::MessageBox), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        const ModalRequest box = responder.requests(ModalRequest::MessageBox).last();
        QCOMPARE(box.title, QStringLiteral("WARN"));
        QCOMPARE(box.text, question);
        QCOMPARE(box.parent.data(), static_cast<QWidget *>(w.tree));
    }
    QCOMPARE(done.size(), finished ? 1 : 0);
    // The signal carries the split as a number and the turn show flag, for example 4 and false for
    // "3 in 4".
    if (finished)
        QCOMPARE(done.at(0), QVariantList({split.toInt(), turnShow}));
}

void tst_MatrixGroupSubmission::fixedVideoRecordsCarryTheChannelsInTreeOrder()
{
    Device gate;
    gate.devNo = QStringLiteral("N12");
    gate.ip = QStringLiteral("10.0.0.12");
    gate.port = 9000;
    QVERIFY(addArea(QStringLiteral("Hall"),
                    {QStringLiteral("Door"), QStringLiteral("Yard"), QStringLiteral("Back")},
                    gate));
    // A device of its own, so that the number "A2" in the last record shows that each record takes
    // its device from its own area.
    QVERIFY(addArea(QStringLiteral("Lobby"), {QStringLiteral("Desk")},
                    Device{QStringLiteral("Lobby"), "A2"}));
    TreeWindow w;
    QVERIFY(w.ready());
    // Checked from the bottom up on purpose: the records have to come out as Door, Back, Desk
    // whatever the order of checking.
    w.check(QStringLiteral("Desk"));
    w.check(QStringLiteral("Back"));
    w.check(QStringLiteral("Door"));
    // A checked channel hidden by the search goes out like a shown one.
    w.tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"))
        ->setText(QStringLiteral("desk"));
    w.tree->slotSearch();
    // Makes sure that the search really hid Door; otherwise the case would say nothing about
    // hidden channels.
    QVERIFY(!shownNodes(w.view()).contains(QStringLiteral("Door")));
    // Three channels fit in 4 windows, so no question comes up and the case needs no responder.
    w.setSplit(QStringLiteral("4"));
    w.setTurnShow(false);
    ServerSetupSim::clearCalls();
    w.tree->slotSetSource();

    const std::vector<_ST_ChnInfo> records =
        decodercalls::sentRecords<_ST_ChnInfo>("matrix SetVideoRes");
    QCOMPARE(int(records.size()), 3);
    const QStringList names{"Door", "Back", "Desk"};
    // A channel keeps its number within its area: Back is the third of Hall and sends 3, although
    // Yard before it is not checked. Desk starts again at 1.
    const int channels[] = {1, 3, 1};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(COMMONUSELIB::recordText(records[i].szChnName, 100), names.at(i));
        // Windows are counted from 1 over the checked channels without gaps, across both areas.
        QCOMPARE(records[i].nWindow, i + 1);
        QCOMPARE(records[i].nChannel, channels[i]);
    }
    QCOMPARE(COMMONUSELIB::recordText(records[0].szDevNo, 17), QStringLiteral("N12"));
    QCOMPARE(COMMONUSELIB::recordText(records[0].szDevIP, 17), QStringLiteral("10.0.0.12"));
    QCOMPARE(records[0].nDevPort, 9000);
    QCOMPARE(COMMONUSELIB::recordText(records[0].szUser, 32), QStringLiteral("admin"));
    QCOMPARE(COMMONUSELIB::recordText(records[2].szDevNo, 17), QStringLiteral("A2"));
}

// One channel is checked, so the submission would have something to send; only the focus in the
// search edit holds it back, and it does so without a message.
void tst_MatrixGroupSubmission::searchEditFocusSendsNothing()
{
    QVERIFY(addArea(QStringLiteral("Hall"), {QStringLiteral("Door")}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.check(QStringLiteral("Door"));
    auto *edit = w.tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    edit->setFocus(Qt::MouseFocusReason);
    // Focus arrives through the event loop, so the condition is polled instead of being read once.
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy done(w.tree, &MatrixGroupTree::sigSetGroupFinished);
    ModalResponder responder;
    ServerSetupSim::clearCalls();
    w.tree->slotSetSource();
    QVERIFY(sentCalls().isEmpty());
    QCOMPARE(responder.count(), 0);
    QCOMPARE(done.size(), 0);
}

// 100 is the last number accepted and 101 the first refused; 120 checks every channel of both
// areas.
void tst_MatrixGroupSubmission::atMostAHundredChannelsGoOut_data()
{
    QTest::addColumn<int>("checked");
    QTest::newRow("100") << 100;
    QTest::newRow("101") << 101;
    QTest::newRow("120") << 120;
}

void tst_MatrixGroupSubmission::atMostAHundredChannelsGoOut()
{
    QFETCH(int, checked);
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 60)));
    QVERIFY(addArea(QStringLiteral("Lobby"), numbered(QStringLiteral("Desk"), 60),
                    Device{QStringLiteral("Lobby"), "A2"}));
    TreeWindow w;
    QVERIFY(w.ready());
    // The limit counts over all areas. Channel 61 is "Desk 1" of the second area, so 101 checks 60
    // in Hall and 41 in Lobby.
    for (int n = 1; n <= checked; ++n)
        w.check(n <= 60 ? QStringLiteral("Cam %1").arg(n) : QStringLiteral("Desk %1").arg(n - 60));
    // With a turn show in 25 windows, 100 channels raise no question about the split, so a box in
    // this case can only be the one about the limit.
    w.setSplit(QStringLiteral("25"));
    w.setTurnShow(true);
    QSignalSpy done(w.tree, &MatrixGroupTree::sigSetGroupFinished);
    ModalResponder responder;
    ServerSetupSim::clearCalls();
    w.tree->slotSetSource();
    if (checked <= MatrixGroupTree::MaxChannels) {
        QCOMPARE(int(decodercalls::sentRecords<_ST_ChnInfo>("matrix SetGroupRes").size()), checked);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
        // The operator waited for the decoder.
        QCOMPARE(responder.count(ModalRequest::Wait), 1);
        QCOMPARE(done.size(), 1);
    } else {
        QVERIFY(sentCalls().isEmpty());
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("WARN"));
        QCOMPARE(responder.last().text,
                 QStringLiteral("The number of selected channels can't more than 100!"));
        QCOMPARE(responder.last().icon, QStringLiteral("warning"));
        QCOMPARE(done.size(), 0);
    }
}

// Channel 3 is the one checked. Type 3 sends the configured code instead, or 1 without a key; type
// 2 ignores the key and sends 3.
void tst_MatrixGroupSubmission::typeThreeChannelsCarryTheWallStream_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("matrixCode");
    QTest::addColumn<int>("channel");
    QTest::newRow("type 3, key 2") << 3 << "2" << 2;
    QTest::newRow("type 3, key 1") << 3 << "1" << 1;
    QTest::newRow("type 3, no key") << 3 << QString() << 1;
    QTest::newRow("type 2, key 2") << 2 << "2" << 3;
}

void tst_MatrixGroupSubmission::typeThreeChannelsCarryTheWallStream()
{
    QFETCH(int, deviceType);
    QFETCH(QString, matrixCode);
    QFETCH(int, channel);
    // Only a null text leaves the key out. An empty text that is not null would still be written
    // as a value.
    if (!matrixCode.isNull()) {
        // The block matters: QSettings writes the file at the latest in its destructor, which runs
        // before the tree is built and the channels are submitted.
        QSettings settings(PARSERCFG::SystemConfig::instance()->configFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Stream/matrixCode"), matrixCode);
    }
    Device camera;
    camera.type = deviceType;
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 3), camera));
    TreeWindow w;
    QVERIFY(w.ready());
    // The third channel, so that its own number differs from both codes, 1 and 2, and from the
    // fallback 1.
    w.check(QStringLiteral("Cam 3"));
    w.setTurnShow(false);
    w.tree->slotSetSource();
    const std::vector<_ST_ChnInfo> records =
        decodercalls::sentRecords<_ST_ChnInfo>("matrix SetVideoRes");
    QCOMPARE(int(records.size()), 1);
    QCOMPARE(records[0].nChannel, channel);
}

void tst_MatrixGroupSubmission::longChannelNameIsCutAtACharacterBoundary()
{
    // 60 characters of two GBK bytes each: the 99 bytes of the field hold 49.
    const QString name(60, QChar(0x4E2D));
    QVERIFY(addArea(QStringLiteral("Hall"), {name}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.check(name);
    w.setTurnShow(false);
    w.tree->slotSetSource();
    const std::vector<_ST_ChnInfo> records =
        decodercalls::sentRecords<_ST_ChnInfo>("matrix SetVideoRes");
    QCOMPARE(int(records.size()), 1);
    // The field is 100 bytes with the closing null. 49 characters take 98 bytes; a 50th would need
    // bytes 99 and 100 and leave no room for the null.
    QCOMPARE(COMMONUSELIB::recordText(records[0].szChnName, 100), name.left(49));
    // Counts bytes, not characters: 99 here would mean that half a character was left at the end.
    QCOMPARE(int(strnlen(records[0].szChnName, 100)), 98);
}

// The column refused holds the bare name of a call, while calls holds whole calls with their
// arguments. The refused call is itself recorded and is the last one, because a failure ends the
// sequence.
void tst_MatrixGroupSubmission::refusedChannelsKeepTheDialogOpen_data()
{
    QTest::addColumn<bool>("turnShow");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("calls");
    const QString stop = QStringLiteral("matrix groupPollingCtrl 1 0");
    const QString split = QStringLiteral("matrix setScreenNum 1 4");
    QTest::newRow("fixed video refused")
        << false << "matrix SetVideoRes" << QStringList({stop, split, "matrix SetVideoRes 1 1"});
    // A refused group leaves the polling stopped: the closing "groupPollingCtrl 1 1" is not sent.
    QTest::newRow("group refused")
        << true << "matrix SetGroupRes" << QStringList({stop, split, "matrix SetGroupRes 1 1 30"});
    QTest::newRow("split refused, fixed video")
        << false << "matrix setScreenNum" << QStringList({stop, split});
    QTest::newRow("split refused, turn show")
        << true << "matrix setScreenNum" << QStringList({stop, split});
    QTest::newRow("polling stop refused")
        << false << "matrix groupPollingCtrl" << QStringList({stop});
}

void tst_MatrixGroupSubmission::refusedChannelsKeepTheDialogOpen()
{
    QFETCH(bool, turnShow);
    QFETCH(QString, refused);
    QFETCH(QStringList, calls);
    QVERIFY(addArea(QStringLiteral("Hall"), {QStringLiteral("Door")}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.check(QStringLiteral("Door"));
    w.setSplit(QStringLiteral("4"));
    w.setTurnShow(turnShow);
    const std::string refusedCall = refused.toStdString();
    // The text is captured by value because the rule stays set until cleanup(), when the locals of
    // this case are gone.
    ServerSetupSim::setCallRule([refusedCall](const std::string &, const std::string &call) {
        return call == refusedCall ? ServerSetupSim::Answer::fails(-1) : ServerSetupSim::Answer{};
    });
    QSignalSpy done(w.tree, &MatrixGroupTree::sigSetGroupFinished);
    ModalResponder responder;
    // One channel in a split of 4 asks first for a turn show.
    if (turnShow)
        responder.pushAnswer(1);
    ServerSetupSim::clearCalls();
    w.tree->slotSetSource();
    QCOMPARE(sentCalls(), calls);
    QCOMPARE(done.size(), 0);
    // Only the last box is looked at, since with a turn show the question about the split comes
    // before it.
    QCOMPARE(responder.last().text, QStringLiteral("Set channels to the monitor fail!"));
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// the class.
QTEST_MAIN(tst_MatrixGroupSubmission)
#include "tst_matrixgroupsubmission.moc"
