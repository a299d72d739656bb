/*
 * Drives the PTZ panel with simulated mouse actions and reads the effect back from the simulated
 * camera. The fixture builds panel and view before each test and takes them down after it, so a
 * test starts with no command held. Some tests follow a press through to the camera's command,
 * position or zoom; others feed PTZ data or states to the panel and look at its tabs, tables and
 * enabled state. Two tests load the client's style sheet for the whole application and must clear
 * it again.
 */
#include <modulehost/pelkoptzbox.h>
#include <modulehost/ptzconfigtabwid.h>

#include "ptztestchannel.h"

#include <cfgparser/systemconfig.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

using namespace MODULEHost;

namespace {

// Asks for the zoom alone; the null arguments leave out the other two values. If the call fills in
// nothing, the result stays 0, which no check below takes for an enlarged picture.
double cameraZoom()
{
    double zoom = 0;
    PlayerSim_GetCameraPosition(ptztest::Device, ptztest::Channel, nullptr, nullptr, &zoom);
    return zoom;
}

// Whether the button's picture is the plus: the plus has a light upright bar
// above the centre, the minus only the dark disc there.
bool showsPlus(QPushButton *button)
{
    // Grabbing the button paints it with the style sheet in force, so the test sees the picture
    // the user would see and not a file name.
    const QImage picture = button->grab().toImage();
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    int light = 0;
    // Samples six pixels: three rows by two columns just above the centre. In a 24 x 24 picture
    // these are rows 8 to 10 and columns 11 and 12. One pixel with a grey value above 140 is
    // enough to call it a plus.
    for (int y = centre.y() - 4; y <= centre.y() - 2; ++y) {
        for (int x = centre.x() - 1; x <= centre.x(); ++x)
            light += qGray(picture.pixel(x, y)) > 140;
    }
    return light > 0;
}

// The record starts zeroed, so a camera that reports nothing reads as kind 0, the same as no
// command running.
PlayerSimCameraControl cameraControl()
{
    PlayerSimCameraControl control{};
    PlayerSim_GetCameraControl(ptztest::Device, ptztest::Channel, &control);
    return control;
}

} // namespace

class tst_PelkoptzBox : public QObject, protected ptztest::PanelFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(setUpPanel()); }

    void cleanup() { tearDownPanel(); }

    // Kind tells the group of commands and code the one within it. The five direction buttons
    // share kind 4 with codes 1 to 5; aperture, focus and zoom are kinds 1, 2 and 3, where the add
    // button sends code 1 and the reduce button code 2.
    void heldButtonsRunTheirCommandUntilReleased_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("up") << "_cloudupBtn" << 4 << 1;
        QTest::newRow("down") << "_clouddownBtn" << 4 << 2;
        QTest::newRow("left") << "_cloudleftBtn" << 4 << 3;
        QTest::newRow("right") << "_cloudrightBtn" << 4 << 4;
        QTest::newRow("centre") << "_cloudcentreBtn" << 4 << 5;
        QTest::newRow("aperture add") << "_apertureaddBtn" << 1 << 1;
        QTest::newRow("aperture reduce") << "_aperturereduceBtn" << 1 << 2;
        QTest::newRow("focus add") << "_focusaddBtn" << 2 << 1;
        QTest::newRow("focus reduce") << "_focusreduceBtn" << 2 << 2;
        QTest::newRow("zoom add") << "_zoomaddBtn" << 3 << 1;
        QTest::newRow("zoom reduce") << "_zoomreduceBtn" << 3 << 2;
    }

    void heldButtonsRunTheirCommandUntilReleased()
    {
        QFETCH(QString, button);
        QFETCH(int, kind);
        QFETCH(int, code);
        auto *pushButton = box->findChild<QPushButton *>(button);
        QVERIFY(pushButton);
        // Press and release are sent separately, so the command can be read while the button is
        // still down; a click would show only the end state.
        QTest::mousePress(pushButton, Qt::LeftButton);
        QCOMPARE(cameraControl().kind, kind);
        QCOMPARE(cameraControl().code, code);
        // The camera stops only on a stop of the same kind and code.
        QTest::mouseRelease(pushButton, Qt::LeftButton);
        QCOMPARE(cameraControl().kind, 0);
        QCOMPARE(cameraControl().code, 0);
    }

    void holdingUpTiltsTheCameraPicture()
    {
        auto *up = box->findChild<QPushButton *>(QStringLiteral("_cloudupBtn"));
        QTest::mousePress(up, Qt::LeftButton);
        double tilt = 0;
        // The picture moves over time, so the position is polled until the tilt passes 0.5. The
        // call's own result is checked first, since the tilt means nothing if it fails.
        QTRY_VERIFY(PlayerSim_GetCameraPosition(ptztest::Device, ptztest::Channel, nullptr, &tilt,
                                                nullptr) &&
                    tilt > 0.5);
        QTest::mouseRelease(up, Qt::LeftButton);
    }

    void zoomPlusEnlargesTheCameraPictureAndMinusShrinksIt()
    {
        // The pictures come from the client's style sheet.
        QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QPushButton *plus = nullptr;
        QPushButton *minus = nullptr;
        for (const char *name : {"_zoomaddBtn", "_zoomreduceBtn"}) {
            // The conditional picks which of the two pointers to set. If both buttons showed the
            // same sign, one pointer would stay null and the check after the loop would fail.
            auto *button = box->findChild<QPushButton *>(name);
            (showsPlus(button) ? plus : minus) = button;
        }
        QVERIFY(plus && minus);
        // The right button of the row carries "cloudadd", the style's plus.
        QCOMPARE(plus->objectName(), QStringLiteral("_zoomreduceBtn"));

        // The stand-in draws its picture at the camera's zoom.
        QTest::mousePress(plus, Qt::LeftButton);
        QTRY_VERIFY(cameraZoom() > 1.2);
        QTest::mouseRelease(plus, Qt::LeftButton);
        // The zoom is taken after the release, so the minus is measured against what the plus
        // really reached and not against a fixed number.
        const double enlarged = cameraZoom();
        QTest::mousePress(minus, Qt::LeftButton);
        QTRY_VERIFY(cameraZoom() < enlarged - 0.1);
        QTest::mouseRelease(minus, Qt::LeftButton);
        // The style sheet belongs to the application and would otherwise stay in force for the
        // tests that follow.
        qApp->setStyleSheet(QString());
        view.hide();
    }

    // The two switches are independent and keep their state after the click, unlike the held
    // buttons. The left one is taken through on, off and on while the right one must stay on
    // throughout.
    void assistSwitchesToggleOnThePanel()
    {
        auto *left = box->findChild<QPushButton *>(QStringLiteral("_assistLeft"));
        auto *right = box->findChild<QPushButton *>(QStringLiteral("_assistRight"));
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(cameraControl().assistLeft, 1);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(cameraControl().assistRight, 1);
        QCOMPARE(cameraControl().assistLeft, 1);
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(cameraControl().assistLeft, 0);
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(cameraControl().assistLeft, 1);
        QCOMPARE(cameraControl().assistRight, 1);
        QCOMPARE(cameraControl().kind, 0); // switches hold no command
    }

    void withoutPtzDataOnlyTheTabsAreDisabled()
    {
        auto *tabs = box->findChild<PTZConfigTabWid *>(QStringLiteral("_advanceSetting"));
        QVERIFY(tabs);
        // A preset is added so that the table has a row; otherwise the empty tables further down
        // would prove nothing.
        PlayerViewCore::instance()->addOnePreset("gate");
        QVERIFY(view.waitForPtzData(0));
        QVERIFY(tabs->isEnabled());
        QCOMPARE(table("_presetTableWidget")->rowCount(), 1);

        // Passing false stands for a camera without PTZ data: the tabs are disabled and both
        // tables emptied, but the camera buttons stay usable.
        box->updatePtzData(false);
        QVERIFY(!tabs->isEnabled());
        QCOMPARE(table("_presetTableWidget")->rowCount(), 0);
        QCOMPARE(table("_patrolTableWidget")->rowCount(), 0);
        QVERIFY(box->isEnabled());
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            // Buttons inside the tabs are left out, because a disabled parent disables them too.
            if (!tabs->isAncestorOf(button))
                QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        }
    }

    // An answer with no presets and no patrol points is still an answer: the tables are empty as
    // they are without data, but the tabs are enabled so that a first entry can be made.
    void emptyPtzDataEnablesEmptyTabs()
    {
        auto *tabs = box->findChild<PTZConfigTabWid *>(QStringLiteral("_advanceSetting"));
        QVERIFY(PlayerViewCore::instance()->PtzConfig(0));
        QVERIFY(view.waitForPtzData(0));
        QVERIFY(tabs->isEnabled());
        QCOMPARE(table("_presetTableWidget")->rowCount(), 0);
        QCOMPARE(table("_patrolTableWidget")->rowCount(), 0);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Preset"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Patrol"));
        QVERIFY(!tabs->usesScrollButtons());
    }

    void panelStateFollowsOnlyStateTwo_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("3") << 3 << false;
    }

    void panelStateFollowsOnlyStateTwo()
    {
        QFETCH(int, state);
        QFETCH(bool, enabled);
        // The panel is first put into the opposite condition, so that the result must come from
        // the state under test. State 2 starts from 0, the others start from 2; for state 3 the
        // panel goes from enabled to disabled.
        box->slotPTZStateChanged(state == 2 ? 0 : 2);
        box->slotPTZStateChanged(state);
        QCOMPARE(box->isEnabled(), enabled);
    }

    void bothTabsShowWhole()
    {
        QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
        // The panel is narrowed to just under its maximum width of 214, with the style sheet's own
        // tab sizes in force, because both affect whether the tabs fit.
        box->resize(212, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTabBar *bar = box->findChild<PTZConfigTabWid *>()->tabBar();
        QCOMPARE(bar->count(), 2);
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabRect(i).right() < bar->width(), qPrintable(bar->tabText(i)));
        qApp->setStyleSheet(QString());
        view.hide();
    }

    // The style sheet finds the buttons by these properties. In the lens rows the names and the
    // hooks run crosswise: the add buttons carry cloudreduce and the reduce buttons cloudadd, so
    // changing either alone would swap the pictures.
    void formCarriesItsStyleHooks()
    {
        QCOMPARE(box->property("pelkoptzbox").toBool(), true);
        for (const char *name :
             {"_cloudupBtn", "_clouddownBtn", "_cloudleftBtn", "_cloudrightBtn", "_cloudcentreBtn"})
            QVERIFY(box->findChild<QPushButton *>(name)->property("cloudbutton").toBool());
        for (const char *name : {"_apertureaddBtn", "_focusaddBtn", "_zoomaddBtn", "_assistLeft"})
            QVERIFY(box->findChild<QPushButton *>(name)->property("cloudreduce").toBool());
        for (const char *name :
             {"_aperturereduceBtn", "_focusreduceBtn", "_zoomreduceBtn", "_assistRight"})
            QVERIFY(box->findChild<QPushButton *>(name)->property("cloudadd").toBool());
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("_apertureLabel"))->text(),
                 QStringLiteral("Apert"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("_assistLabel"))->text(),
                 QStringLiteral("Assist"));
        QCOMPARE(box->maximumWidth(), 214);
    }

private:
    QTableWidget *table(const char *name) const { return box->findChild<QTableWidget *>(name); }
};

QTEST_MAIN(tst_PelkoptzBox)
#include "tst_pelkoptzbox.moc"
