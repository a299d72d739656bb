// The channel source dialog over the stand-in's X86 decoder (which keeps what
// the port sent), with the data center on a local store and boxes answered by
// the modal responder.

#include <Pelko_digitalMatrix/setchannelsource.h>

#include "decodercalls.h"
#include "grouptreesite.h"
#include "matrixgrouptree.h"
#include "pointconfigstore.h"

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <cstring>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace grouptreesite;
using decodercalls::sentCalls;
using UI_PARTS::ModalResponder;

namespace {

// Appears as the first number in each expected decoder call below, as in "matrix setScreenNum 3
// 4".
constexpr int Monitor = 3;

// Finds a child by its object name. A missing part ends the program with its name in the message,
// so callers use the result without a null check and a renamed widget is noticed at once.
template <typename T> T *part(QWidget *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no part %s", name);
    return found;
}

// The dialog for monitor 3, shown and active, with every signal it forwards
// watched.
struct ShownDialog
{
    // Must come before the spies, whose initialisers take its address.
    SetChannelSource dialog;
    QSignalSpy split{&dialog, &SetChannelSource::sigSpliteButtonClicked};
    QSignalSpy viewDone{&dialog, &SetChannelSource::sigSetViewFinished};
    QSignalSpy groupDone{&dialog, &SetChannelSource::sigSetGroupFinished};
    // Whether the dialog was still shown when the wall page heard of it.
    QList<bool> shownWhenHeard;

    ShownDialog()
    {
        dialog.setMonitorIndex(Monitor);
        // Runs inside the emit, so it records the visibility at the moment of the signal. It holds
        // a pointer to this struct, which therefore has to stay where it was built.
        const auto heard = [this] { shownWhenHeard << dialog.isVisible(); };
        QObject::connect(&dialog, &SetChannelSource::sigSetGroupFinished, heard);
        QObject::connect(&dialog, &SetChannelSource::sigSetViewFinished, heard);
        dialog.show();
        dialog.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowExposed(&dialog); }
    QPushButton *button(const char *name) { return part<QPushButton>(&dialog, name); }
    // Both pages call their tree "_treeWidget", so the search starts from the page; from the
    // dialog it could find the wrong one.
    QTreeWidget *groupTree() { return part<QTreeWidget>(dialog.groupPage(), "_treeWidget"); }
    QTreeWidget *viewTree() { return part<QTreeWidget>(dialog.viewPage(), "_treeWidget"); }
    // Counts all three watched signals; 0 means that the dialog forwarded nothing.
    int forwarded() const { return split.size() + viewDone.size() + groupDone.size(); }
};

} // namespace

class tst_SetChannelSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void opensOnTheGroupPageWithTheSetButtonOnly();
    void setRunsTheGroupSubmissionAndClosesBeforeForwarding();
    void groupPageWarningKeepsTheDialogOpen();
    void closeButtonClosesWithoutASignal();
    void viewPageSwitchAndItsHandOver();
    void groupResourcesReachTheGroupPage();

private:
    PointConfigStore m_store;
    QTemporaryDir m_configDir;
};

// If a check fails here, Qt Test skips all the tests, which depend on the store and on the area
// made below.
void tst_SetChannelSource::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_configDir.isValid());
    // Points the shared configuration at a file in a temporary directory, which is removed with
    // the test object.
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        m_configDir.filePath(QStringLiteral("sysConfig.ini")));
    QVERIFY(m_store.wipe());
    // One area with three channels, found below as Cam 1 to Cam 3. The store is wiped first, so
    // nothing else is in it.
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 3)));
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

void tst_SetChannelSource::init()
{
    ServerSetupSim::setCallRule(nullptr);
    ServerSetupSim::clearCalls();
}

void tst_SetChannelSource::cleanupTestCase()
{
    m_store.close();
}

void tst_SetChannelSource::opensOnTheGroupPageWithTheSetButtonOnly()
{
    ShownDialog d;
    QVERIFY(d.ready());
    QCOMPARE(d.dialog.objectName(), QStringLiteral("PELKO_DIGITALMATRIX_MODULE__SetChannelSource"));
    QCOMPARE(d.dialog.size(), QSize(490, 460));
    QVERIFY(d.dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(part<QLabel>(&d.dialog, "_titleLabel")->text(), QStringLiteral("Set Source"));
    QVERIFY(d.dialog.groupPage()->isVisible());
    QVERIFY(!d.dialog.viewPage()->isVisible());
    // isVisible() is also false when a parent is hidden, so this holds whether the button or its
    // container was hidden.
    QVERIFY(!d.button("_viewBtn")->isVisible());
    QVERIFY(!d.button("_groupBtn")->isVisible());
    QVERIFY(d.button("_setBtn")->isVisible());
    QCOMPARE(d.button("_setBtn")->text(), QStringLiteral("Set"));
    // As the default button it is also pressed by Return.
    QVERIFY(d.button("_setBtn")->isDefault());
    QVERIFY(d.button("_closeBtn")->isVisible());
    QCOMPARE(d.dialog.groupPage()->monitorIndex(), Monitor);
    // The group page loaded the areas as it was shown.
    QVERIFY(nodeNamed(d.groupTree(), QStringLiteral("Cam 2")));
}

void tst_SetChannelSource::setRunsTheGroupSubmissionAndClosesBeforeForwarding()
{
    ShownDialog d;
    QVERIFY(d.ready());
    nodeNamed(d.groupTree(), QStringLiteral("Cam 1"))->setCheckState(0, Qt::Checked);
    nodeNamed(d.groupTree(), QStringLiteral("Cam 3"))->setCheckState(0, Qt::Checked);
    // The split and the start flag chosen here come back as the two arguments of the forwarded
    // signal, 4 and false.
    part<QComboBox>(d.dialog.groupPage(), "_spliteCBox")->setCurrentText(QStringLiteral("4"));
    part<QCheckBox>(d.dialog.groupPage(), "_startCBox")->setChecked(false);
    // Has to exist before the click, as it answers the modal boxes that would otherwise wait for a
    // user.
    ModalResponder responder;
    // Drops what was sent while the dialog opened, so that the list below holds the click's calls
    // only.
    ServerSetupSim::clearCalls();

    // The click takes the focus from the group page's search edit.
    QTest::mouseClick(d.button("_setBtn"), Qt::LeftButton);

    QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), 0);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Wait), 1);
    // The order counts too. The last call ends in 2 for the two checked channels; the view test,
    // with one channel placed, ends in 1.
    QCOMPARE(sentCalls(), QStringList({"matrix groupPollingCtrl 3 0", "matrix setScreenNum 3 4",
                                       "matrix SetVideoRes 3 2"}));
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.groupDone.size(), 1);
    QCOMPARE(d.groupDone.at(0), QVariantList({4, false}));
    // A single false: the dialog was already closed when the signal arrived.
    QCOMPARE(d.shownWhenHeard, QList<bool>{false});
    QCOMPARE(d.viewDone.size(), 0);
}

void tst_SetChannelSource::groupPageWarningKeepsTheDialogOpen()
{
    ShownDialog d;
    QVERIFY(d.ready());
    ModalResponder responder;
    ServerSetupSim::clearCalls();
    // No channel was checked, so the submission stops at its warning.
    QTest::mouseClick(d.button("_setBtn"), Qt::LeftButton);
    // count() without a kind covers every request, so this also rules out a wait box.
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().text, QStringLiteral("There are no channels to set!"));
    QVERIFY(sentCalls().isEmpty());
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(d.forwarded(), 0);
}

void tst_SetChannelSource::closeButtonClosesWithoutASignal()
{
    ShownDialog d;
    QVERIFY(d.ready());
    // A channel is checked so that there is something to submit; closing must still send nothing.
    nodeNamed(d.groupTree(), QStringLiteral("Cam 1"))->setCheckState(0, Qt::Checked);
    ModalResponder responder;
    ServerSetupSim::clearCalls();
    QTest::mouseClick(d.button("_closeBtn"), Qt::LeftButton);
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.forwarded(), 0);
    QCOMPARE(responder.count(), 0);
    QVERIFY(sentCalls().isEmpty());
}

void tst_SetChannelSource::viewPageSwitchAndItsHandOver()
{
    ShownDialog d;
    QVERIFY(d.ready());
    // The page buttons, hidden in this system, as they would work.
    part<QWidget>(&d.dialog, "widget_2")->show();
    // Showing the container is not enough, since a button hidden on its own stays hidden.
    d.button("_viewBtn")->show();
    QTest::mouseClick(d.button("_viewBtn"), Qt::LeftButton);
    // The button of the current page is disabled and the other enabled, so only a change of page
    // can be clicked.
    QVERIFY(!d.button("_viewBtn")->isEnabled());
    QVERIFY(d.button("_groupBtn")->isEnabled());
    QVERIFY(d.dialog.viewPage()->isVisible());
    QVERIFY(!d.dialog.groupPage()->isVisible());

    auto *core = DATACore::UserManagerCore::instance();
    // Takes the first channel of the first device. Both first() calls need a list that is not
    // empty, which the area added in initTestCase() provides.
    const DeviceChancelInfo channel =
        core->getDevChannelInfo(core->GetDevice(QString()).first().guid).first();
    UViewChannelInfo placed;
    // The same guid as the view handed over below; it ties the channel to that view.
    placed.viewGuid = QStringLiteral("v");
    placed.channel = channel;
    placed.position = 3;
    // The 9 given to the view is what both forwarded signals carry later.
    d.dialog.viewPage()->setViews({UViewInfo{QStringLiteral("v"), QStringLiteral("Front"), 9}},
                                  {placed});
    // A view is chosen by making it the current item, whereas the group page goes by check marks.
    d.viewTree()->setCurrentItem(nodeNamed(d.viewTree(), QStringLiteral("Front")));
    ModalResponder responder;
    ServerSetupSim::clearCalls();
    QTest::mouseClick(d.button("_setBtn"), Qt::LeftButton);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), 0);
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Wait), 1);
    // Unlike the group submission, no setScreenNum call is sent; the split of 9 goes out through
    // sigSpliteButtonClicked instead.
    QCOMPARE(sentCalls(), QStringList({"matrix groupPollingCtrl 3 0", "matrix SetVideoRes 3 1"}));
    QCOMPARE(d.split.size(), 1);
    QCOMPARE(d.split.at(0).at(0).toInt(), 9);
    QCOMPARE(d.viewDone.size(), 1);
    QCOMPARE(d.viewDone.at(0).at(0).toInt(), 9);
    QCOMPARE(d.shownWhenHeard, QList<bool>{false});
    QCOMPARE(d.groupDone.size(), 0);

    // Back to the group page.
    d.dialog.show();
    // The submission closed the dialog with the view page still current, so after showing it again
    // the group button can be clicked.
    QTest::mouseClick(d.button("_groupBtn"), Qt::LeftButton);
    QVERIFY(d.button("_viewBtn")->isEnabled());
    QVERIFY(!d.button("_groupBtn")->isEnabled());
    QVERIFY(!d.dialog.viewPage()->isVisible());
    QVERIFY(d.dialog.groupPage()->isVisible());
}

void tst_SetChannelSource::groupResourcesReachTheGroupPage()
{
    SetChannelSource dialog;
    dialog.setMonitorIndex(Monitor);
    _ST_ChnInfo records[2];
    // Zeroes every field, as only the channel number is filled in afterwards.
    std::memset(records, 0, sizeof records);
    records[0].nChannel = 1;
    records[1].nChannel = 2;
    emit DigitalMatrixConfigSignals::instance()->signalGroupRes(Monitor, records, 2, 40);
    // Meant for monitor 4, so this dialog has to ignore it; a page that added both batches would
    // hold 4 records. The dialog was never shown, so it listens while hidden too.
    emit DigitalMatrixConfigSignals::instance()->signalGroupRes(Monitor + 1, records, 2, 40);
    QCOMPARE(dialog.groupPage()->groupRes().size(), 2);
}

QTEST_MAIN(tst_SetChannelSource)
#include "tst_setchannelsource.moc"
