// The set-resource dialog of the Windows storage page: the storage module's
// channel group tree in storage mode, handing the record resources to the
// Windows storage server (the server configuration stand-in keeps what it was
// sent), with the data center on a local store.

#include <Pelko_storage/setstoragesourcewdt.h>

#include "grouptreesite.h"
#include "matrixgrouptree.h"
#include "pointconfigstore.h"
#include "sentrecordres.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_storage/storageinteractionport.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

using namespace PELKO_STORAGE_MODULE;
using namespace grouptreesite;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Areas "Site 1" to "Site <count>", each with one device "N<n>" whose
// channel 1 is "Cam <n>".
bool addSites(int count)
{
    // Stops at the first area the store refuses and leaves the earlier ones in place, so callers
    // wrap the call in QVERIFY rather than go on with a partly filled tree.
    for (int n = 1; n <= count; ++n) {
        Device device;
        device.name = QStringLiteral("Camera %1").arg(n);
        device.devNo = QStringLiteral("N%1").arg(n);
        if (!addArea(QStringLiteral("Site %1").arg(n), {QStringLiteral("Cam %1").arg(n)}, device))
            return false;
    }
    return true;
}

// The dialog shown and active, as the page runs it.
struct ShownDialog
{
    // The tests add their sites before they construct this struct, so the channels are in the
    // store by the time the dialog is built.
    setStorageSourceWdt dialog;

    // qWaitForWindowActive() gives false on a timeout, so the result has to be verified before the
    // test goes on to click.
    bool ready()
    {
        dialog.show();
        return QTest::qWaitForWindowActive(&dialog);
    }
    // Looked up by object name on each call: renaming the widget in the form breaks this at run
    // time, not at compile time.
    QTreeWidget *view() { return dialog.findChild<QTreeWidget *>(QStringLiteral("_treeWidget")); }
    // Sets the state on the item itself, so no row has to be scrolled into view; the tree widget
    // still emits itemChanged when the state changes.
    void check(const QString &name) { nodeNamed(view(), name)->setCheckState(0, Qt::Checked); }
    // A simulated click exercises the button's own wiring. Whatever box it opens runs inside this
    // call, so a ModalResponder must already exist when a box may appear.
    void press(const char *button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
};

} // namespace

class tst_SetStorageSourceWdt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void buildsTheFormAroundATreeInStorageMode();
    void okSendsRecordedAndCheckedChannels();
    void moreThanAHundredWarnsAndSendsNothing();
    void closeButtonSendsNothing();

private:
    PointConfigStore m_store;
};

void tst_SetStorageSourceWdt::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(StorageInteractionPort::instance());
}

// Runs before each test function, so neither the sites nor the calls kept by the simulator carry
// over from one test to the next.
void tst_SetStorageSourceWdt::init()
{
    QVERIFY(m_store.wipe());
    ServerSetupSim::clearCalls();
}

void tst_SetStorageSourceWdt::cleanupTestCase()
{
    m_store.close();
}

void tst_SetStorageSourceWdt::buildsTheFormAroundATreeInStorageMode()
{
    setStorageSourceWdt dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("PELKO_STORAGE_MODULE__setStorageSourceWdt"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    // Equal minimum and maximum sizes fix the dialog at 380 by 400.
    QCOMPARE(dialog.minimumSize(), QSize(380, 400));
    QCOMPARE(dialog.maximumSize(), QSize(380, 400));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    auto *title = dialog.findChild<QLabel *>(QStringLiteral("_titleLabel"));
    QCOMPARE(title->text(), QStringLiteral("Set Resource"));
    // property() yields an invalid QVariant for a property that was never set, and toBool() turns
    // that into false, so a missing property fails here too.
    QVERIFY(title->property("childWidgetTitleLabel").toBool());
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("_setBtn"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(ok->property("blueButton").toBool());
    auto *close = dialog.findChild<QPushButton *>(QStringLiteral("_closeBtn"));
    QCOMPARE(close->size(), QSize(18, 18));
    QVERIFY(close->text().isEmpty());
    auto *tree = dialog.findChild<MatrixGroupTree *>(QStringLiteral("_sourceChannelTree"));
    QVERIFY(tree);
    QVERIFY(tree->storageMode());
}

void tst_SetStorageSourceWdt::okSendsRecordedAndCheckedChannels()
{
    QVERIFY(addSites(3));
    ShownDialog shown;
    QVERIFY(shown.ready());
    _ST_ChnInfo recorded;
    // Zeroing first also terminates the string: strncpy copies at most one byte less than the
    // array holds, so its last byte stays zero.
    std::memset(&recorded, 0, sizeof recorded);
    std::strncpy(recorded.szDevNo, "N1", sizeof recorded.szDevNo - 1);
    recorded.nChannel = 1;
    // The recorded list starts empty and gets N1 channel 1 only. "Cam 1" is never checked by the
    // test, so "N1/1" can reach the server only through this list.
    shown.dialog.clearGroupRes();
    shown.dialog.appendGroupRes(recorded);
    shown.check(QStringLiteral("Cam 3"));
    QSignalSpy done(&shown.dialog, &setStorageSourceWdt::sigsetStorageRecordResFinish);
    ModalResponder responder;
    shown.press("_setBtn");
    // The recorded channel stays in what goes out, before the checked one.
    QCOMPARE(sentChannels(), (QStringList{"N1/1", "N3/1"}));
    QCOMPARE(done.count(), 1);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // Its owner hides it.
    QVERIFY(shown.dialog.isVisible());
}

void tst_SetStorageSourceWdt::moreThanAHundredWarnsAndSendsNothing()
{
    // 101 is one more than the limit named in the warning, the smallest count that has to be
    // refused.
    QVERIFY(addSites(101));
    ShownDialog shown;
    QVERIFY(shown.ready());
    for (int n = 1; n <= 101; ++n)
        shown.check(QStringLiteral("Cam %1").arg(n));
    QSignalSpy done(&shown.dialog, &setStorageSourceWdt::sigsetStorageRecordResFinish);
    ModalResponder responder;
    shown.press("_setBtn");
    // "none" is what sentChannels() gives when nothing went out; with no finish signal and one
    // box, it shows that the whole selection was refused, not cut down to 100.
    QCOMPARE(sentChannels(), QStringList{"none"});
    QCOMPARE(done.count(), 0);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text,
             QStringLiteral("The number of selected channels can't more than 100!"));
    QVERIFY(shown.dialog.isVisible());
}

void tst_SetStorageSourceWdt::closeButtonSendsNothing()
{
    QVERIFY(addSites(2));
    ShownDialog shown;
    QVERIFY(shown.ready());
    // One channel is checked so that a close button that did send would have something to send.
    shown.check(QStringLiteral("Cam 1"));
    QSignalSpy done(&shown.dialog, &setStorageSourceWdt::sigsetStorageRecordResFinish);
    ModalResponder responder;
    shown.press("_closeBtn");
    QVERIFY(!shown.dialog.isVisible());
    QCOMPARE(sentChannels(), QStringList{"none"});
    QCOMPARE(done.count(), 0);
    QCOMPARE(responder.count(), 0);
}

// The test class is defined in this source file, so the moc output has to be included after it; Qt
// Test finds the private slots through that meta-object.
QTEST_MAIN(tst_SetStorageSourceWdt)
#include "tst_setstoragesourcewdt.moc"
