/*
 * Runs the video panel and the split chooser against a simulated player that writes its calls to a
 * log. A tree node or an input event goes into the panel, the panel calls PlayerViewCore, and the
 * cases compare the resulting log lines, window states and painted pixels. The player is a single
 * shared object that keeps its split, connections and selection from one case to the next. Cases
 * that depend on these set them first, and clear the log after their own preparation so that only
 * the calls under test remain.
 */
#include "localstorefixture.h"

#include <modulehost/cameratree.h>
#include <modulehost/playerviewcore.h>
#include <modulehost/splitewindow.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/videopanel.h>

#include <cfgparser/systemconfig.h>
#include <streamview/streamview_sim.h>

#include <playercalllog.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Window 4 of a 200 x 200 panel split in four.
const QPoint BottomRight(150, 150);

} // namespace

// The store, tree and panel are built once and used by all cases. The panel has to stay 200 x 200,
// since the mouse positions and the expected log lines are worked out for that size.
class tst_VideoPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PlayerSim_Reset();
        PlayerSim_SetTickInterval(5);
        QVERIFY(m_config.isValid());
        // The configuration file lies in a temporary directory, so the cases can rewrite it
        // freely.
        PARSERCFG::SystemConfig::instance()->setConfigFile(m_config.filePath("sysConfig.ini"));
        QVERIFY(m_store.open());
        const QString kx = m_store.addDevice(QStringLiteral("KX200"), 64);
        const QString ipc = m_store.addDevice(QStringLiteral("IPC1"), 4, 3);
        const QString dvr = m_store.addDevice(QStringLiteral("DVR1"), 4, 2);
        QVERIFY(!kx.isEmpty() && !ipc.isEmpty() && !dvr.isEmpty());
        // Each area takes that many channels of KX200, starting with channel 1. The largest asks
        // for 40, more than the 36 windows the player is split into at most here, and one has
        // none.
        const QList<QPair<QString, int>> areas{{"five", 5},     {"forty", 40}, {"three", 3},
                                               {"sixteen", 16}, {"empty", 0},  {"two", 2}};
        for (const auto &area : areas) {
            const QString guid = m_store.addArea(area.first);
            QVERIFY(m_store.place(guid, kx, 1, area.second));
        }
        const QString streams = m_store.addArea(QStringLiteral("streams"));
        // Both devices are placed with channel 3, a number that the stream setting never has in
        // these cases. A log line with 1 or 2 therefore comes from the setting, and one with 3
        // from the channel itself.
        QVERIFY(m_store.place(streams, ipc, 3, 1));
        QVERIFY(m_store.place(streams, dvr, 3, 1));
        m_tree.attachToDataCenter();

        m_player = PlayerViewCore::instance();
        m_panel.resize(200, 200);
        m_panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_panel));
    }

    // Runs while the members still exist, so the panel outlives this call. m_player is not reset
    // and must not be used afterwards.
    void cleanupTestCase() { PlayerViewCore::release(); }

    // The split grows to the next square that holds the channels: 5 channels do not fit on 4
    // windows, so it becomes 9. It stops at 36, so 4 of the 40 channels stay unconnected. An area
    // that fits leaves the split alone.
    void playsAnAreaOnePerWindow_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("windowsBefore");
        QTest::addColumn<int>("split");
        QTest::addColumn<int>("connects");
        QTest::newRow("5 channels on 4 windows split to 9") << "five" << 4 << 9 << 5;
        QTest::newRow("40 channels split to 36, 36 connect") << "forty" << 4 << 36 << 36;
        QTest::newRow("3 channels on 4 windows keep 4") << "three" << 4 << 4 << 3;
        QTest::newRow("16 channels on 9 windows split to 16") << "sixteen" << 9 << 16 << 16;
        QTest::newRow("empty area only disconnects") << "empty" << 4 << 4 << 0;
    }

    // Checks the complete call log, so a missing, extra or misplaced call fails the case.
    void playsAnAreaOnePerWindow()
    {
        QFETCH(QString, area);
        QFETCH(int, windowsBefore);
        QFETCH(int, split);
        QFETCH(int, connects);
        m_player->spliteWindow(static_cast<SplitNum>(windowsBefore));
        // Every window busy first, so that the disconnect shows.
        for (int window = 1; window <= windowsBefore; ++window) {
            AllPlayViewInfo busy;
            busy.device.devNo = QStringLiteral("BUSY");
            busy.position = window;
            QVERIFY(m_player->Connect(busy));
        }
        // Waits until the last window really shows video before the log is cleared; the
        // connections made for the preparation must not appear in the comparison.
        QTRY_VERIFY(m_player->GetChannelState(nullptr, windowsBefore) & ChannelStateVideo);
        PlayerSim_ClearCallLog();
        UI_PARTS::ModalResponder responder;

        m_panel.slotPlayAreaAllVideo(node(area), 0);

        // The old pictures go first, then the split changes if it has to, then the channels
        // connect in window order. For five channels on four windows that makes seven lines: one
        // disconnect, one split to 9 and connects for windows 1 to 5.
        QStringList expected{"DisconnectAll 1"};
        if (split != windowsBefore)
            expected << QStringLiteral("DividWindow %1").arg(split);
        for (int window = 1; window <= connects; ++window)
            expected << QStringLiteral("Connect KX200 %1 window %1").arg(window);
        QCOMPARE(callLog(), expected);
        QCOMPARE(m_player->GetWindowNum(), split);
        // Windows beyond the last channel must be idle, such as 6 to 9 in the first row. With 36
        // connects the loop has nothing to check.
        for (int window = connects + 1; window <= split; ++window)
            QCOMPARE(m_player->GetChannelState(nullptr, window), 0ul);
        if (connects > 0)
            QTRY_VERIFY(m_player->GetChannelState(nullptr, connects) & ChannelStateVideo);
        // One wait around the whole area, hidden again.
        QCOMPARE(responder.count(ModalRequest::Wait), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Searching..."));
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    }

    // Four named channels are replaced by an area of two, which leaves windows 3 and 4 without a
    // channel. Their state alone would not reveal a leftover caption, so the painted picture is
    // examined.
    void disconnectedWindowsShowNoCaption()
    {
        m_player->spliteWindow(SPLIT_4);
        for (int window = 1; window <= 4; ++window) {
            AllPlayViewInfo busy;
            busy.device.devNo = QStringLiteral("BUSY");
            busy.channel.channelName = QStringLiteral("Busy camera %1").arg(window);
            busy.position = window;
            QVERIFY(m_player->Connect(busy));
        }
        QTRY_VERIFY(m_player->GetChannelState(nullptr, 4) & ChannelStateVideo);
        UI_PARTS::ModalResponder responder;

        m_panel.slotPlayAreaAllVideo(node(QStringLiteral("two")), 0);

        QCOMPARE(m_player->GetWindowNum(), 4);
        // Waits for the second channel's video, so that the frame is painted after the new area
        // has started.
        QTRY_VERIFY(m_player->GetChannelState(nullptr, 2) & ChannelStateVideo);
        QImage frame;
        m_player->Paint(&frame);
        QVERIFY(!frame.isNull());
        // Windows 3 and 4, the lower half: inside their frames only the empty
        // window colour, no caption of the channel they showed before.
        const int half = frame.width() / 2;
        // For a 200 x 200 frame the two cells start at (0, 100) and (100, 100) and are 100 x 100
        // each.
        for (const QRect &cell : {QRect(0, frame.height() / 2, half, frame.height() / 2),
                                  QRect(half, frame.height() / 2, half, frame.height() / 2)}) {
            int drawn = 0;
            // Leaves out the one-pixel border, where the window frames are drawn. The first cell
            // is then read from x 1 to 98 and y 101 to 198.
            const QRect inside = cell.adjusted(1, 1, -1, -1);
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                // Adds 1 for each pixel that differs from the empty colour, so even a single
                // leftover pixel fails the check.
                for (int x = inside.left(); x <= inside.right(); ++x)
                    drawn += frame.pixelColor(x, y) != QColor(0x0b, 0x16, 0x22);
            }
            QCOMPARE(drawn, 0);
        }
    }

    // The first column holds a device name, which picks the tree item; an empty one stands for a
    // channel that the store does not know. For IPC1 the setting replaces the channel number, with
    // 1 when the key is absent. DVR1 connects its own channel 3 even though the setting says 2.
    void choosesTheStreamOfIpcDevices_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("videoCode"); // null: no key in the file
        QTest::addColumn<QString>("connect");
        QTest::newRow("IPC, sub stream") << "IPC1"
                                         << "2"
                                         << "Connect IPC1 2 window ";
        QTest::newRow("IPC, main stream") << "IPC1"
                                          << "1"
                                          << "Connect IPC1 1 window ";
        QTest::newRow("IPC, no key") << "IPC1" << QString() << "Connect IPC1 1 window ";
        QTest::newRow("other type keeps its channel") << "DVR1"
                                                      << "2"
                                                      << "Connect DVR1 3 window ";
        QTest::newRow("unknown channel still reaches the player")
            << "" << QString() << "Connect  0 window ";
    }

    void choosesTheStreamOfIpcDevices()
    {
        QFETCH(QString, channel);
        QFETCH(QString, videoCode);
        QFETCH(QString, connect);
        {
            // The settings object has its own block because its destructor writes the file, which
            // must have happened before the panel reads the setting.
            QSettings settings(PARSERCFG::SystemConfig::instance()->configFile(),
                               QSettings::IniFormat);
            // Removes the key that the previous row wrote; otherwise the row without a key would
            // still find one.
            settings.clear();
            // Tests for null rather than empty: only a default QString() means that no key is
            // written.
            if (!videoCode.isNull())
                settings.setValue(QStringLiteral("Stream/vidoCode"), videoCode);
        }
        QTreeWidgetItem *streams = node(QStringLiteral("streams"));
        // The children stand in the order in which initTestCase() placed them: IPC1 first, DVR1
        // second.
        QTreeWidgetItem *item = streams->child(channel == "DVR1" ? 1 : 0);
        // An item outside the tree whose guid matches nothing in the store. The call still goes
        // out with an empty device name and channel 0, hence the two spaces in the expected line.
        ChannelNodeItem unknown(nullptr);
        unknown.setGuid(QStringLiteral("no-such-channel"));
        if (channel.isEmpty())
            item = &unknown;
        m_player->spliteWindow(SPLIT_4);
        PlayerSim_ClearCallLog();
        UI_PARTS::ModalResponder responder;

        m_panel.slotPlayVideo(item, 0);

        // The player chooses the window: the selected one.
        QCOMPARE(callLog(QStringLiteral("Connect")),
                 QStringList{connect + QString::number(m_player->GetSelectedIndex())});
        QCOMPARE(responder.count(ModalRequest::Wait), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Searching..."));
    }

    // Every event is sent twice, so a call that reaches the player is listed twice, while a change
    // of selection is expected once at most. Only a left press and a right release change the
    // selection. A wheel turn logs 1 for forward and 0 for back, and one without movement logs
    // nothing.
    void mouseReachesThePlayerAsTheTableSays_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("wheelDelta");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("selectionReports");
        const QEvent::Type press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
        QTest::newRow("right press: no call")
            << int(press) << int(Qt::RightButton) << 0 << QStringList() << 0;
        QTest::newRow("right release: 3, selection reported once")
            << int(release) << int(Qt::RightButton) << 0
            << QStringList{"MouseEvent 3 150,150", "MouseEvent 3 150,150"} << 1;
        QTest::newRow("left press: 0, selection reported once")
            << int(press) << int(Qt::LeftButton) << 0
            << QStringList{"MouseEvent 0 150,150", "MouseEvent 0 150,150"} << 1;
        QTest::newRow("left release: 1")
            << int(release) << int(Qt::LeftButton) << 0
            << QStringList{"MouseEvent 1 150,150", "MouseEvent 1 150,150"} << 0;
        QTest::newRow("left double click: 2")
            << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << 0
            << QStringList{"MouseEvent 2 150,150", "MouseEvent 2 150,150"} << 0;
        QTest::newRow("move: no call")
            << int(QEvent::MouseMove) << int(Qt::NoButton) << 0 << QStringList() << 0;
        QTest::newRow("wheel forward")
            << int(QEvent::Wheel) << 0 << 120
            << QStringList{"MouseZoom 150,150 1", "MouseZoom 150,150 1"} << 0;
        QTest::newRow("wheel back")
            << int(QEvent::Wheel) << 0 << -120
            << QStringList{"MouseZoom 150,150 0", "MouseZoom 150,150 0"} << 0;
        QTest::newRow("wheel without delta: no call")
            << int(QEvent::Wheel) << 0 << 0 << QStringList() << 0;
    }

    // Each row starts with window 1 selected and sends its event over window 4, so an event that
    // selects has a change to report.
    void mouseReachesThePlayerAsTheTableSays()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(int, wheelDelta);
        QFETCH(QStringList, calls);
        QFETCH(int, selectionReports);
        m_player->spliteWindow(SPLIT_4);
        // Start from window 1 selected.
        m_player->MouseEvent(MET_LEFT_PRESS, QPoint(10, 10));
        // The player was set to window 1 directly; this press brings the panel's own idea of the
        // current window in line. Each window is 100 x 100 here, so (10, 10) lies in the first.
        QTest::mousePress(&m_panel, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_panel.currentWindow(), 1);
        // Drops the two presses of the preparation from the log.
        PlayerSim_ClearCallLog();
        QSignalSpy selection(&m_panel, &VideoPanel::sigCurrentWndIndexChanged);

        // The same event twice: a selection change is reported once.
        for (int round = 0; round < 2; ++round) {
            if (type == QEvent::Wheel) {
                // The position is 150.7, 150.7 while the log expects 150,150: the fraction has to
                // be cut off, as rounding would give 151.
                QWheelEvent wheel(QPointF(BottomRight) + QPointF(0.7, 0.7),
                                  m_panel.mapToGlobal(BottomRight), QPoint(), QPoint(0, wheelDelta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&m_panel, &wheel);
                // The event counts as handled even where the table expects no call, so it does not
                // travel on to a parent widget. The same holds for the mouse events below.
                QVERIFY(wheel.isAccepted());
            } else {
                QMouseEvent mouse(static_cast<QEvent::Type>(type), BottomRight,
                                  static_cast<Qt::MouseButton>(button),
                                  static_cast<Qt::MouseButtons>(button), Qt::NoModifier);
                QApplication::sendEvent(&m_panel, &mouse);
                QVERIFY(mouse.isAccepted());
            }
        }
        // The filter "Mouse" takes in both MouseEvent and MouseZoom lines.
        QCOMPARE(callLog(QStringLiteral("Mouse")), calls);
        QCOMPARE(selection.count(), selectionReports);
        if (selectionReports) {
            QCOMPARE(selection.first().at(0).toInt(), 4);
            QCOMPARE(m_panel.currentWindow(), 4);
        }
    }

    // The last number of the logged line is the window. It has to be 4, the window chosen by the
    // release just above, without the slot being told.
    void soundGoesToTheCurrentWindow()
    {
        m_player->spliteWindow(SPLIT_4);
        QTest::mouseRelease(&m_panel, Qt::RightButton, {}, BottomRight);
        QCOMPARE(m_panel.currentWindow(), 4);
        PlayerSim_ClearCallLog();
        m_panel.slotSetSound(true);
        m_panel.slotSetSound(false);
        // Switching on and off differ only in the middle number, 1 and 0.
        QCOMPARE(callLog(QStringLiteral("ChannelCtrl")),
                 (QStringList{"ChannelCtrl 2 1 4", "ChannelCtrl 2 0 4"}));
    }

    // With a single window and no channel the whole panel is one empty area. On a split into four,
    // the point (100, 100) would lie where the windows meet.
    void panelShowsWhatThePlayerPaints()
    {
        m_player->DisconnectAll(1);
        m_player->spliteWindow(SPLIT_1);
        m_panel.update();
        // The player's empty window colour, drawn through event 1001.
        QTRY_COMPARE(m_panel.grab().toImage().pixelColor(100, 100), QColor(0x0b, 0x16, 0x22));
    }

    // The player draws into one panel at a time, the last one that gave it a rectangle. A panel
    // that is destroyed has to take its rectangle back, which shows as 0x0, or the player would
    // keep a window that no longer exists.
    void playerForgetsAPanelThatGoes()
    {
        auto panel = std::make_unique<VideoPanel>();
        panel->resize(120, 90);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(callLog(QStringLiteral("SetDisplayRect")).last(),
                 QStringLiteral("SetDisplayRect 120x90"));
        panel.reset();
        QCOMPARE(callLog(QStringLiteral("SetDisplayRect")).last(),
                 QStringLiteral("SetDisplayRect 0x0"));
        // The live panel takes the player back when it is resized.
        m_panel.resize(200, 200 + 1);
        // Qt sends no resize event for a size the widget already has, so the height goes to 201
        // and back. This also restores the size that other cases count on.
        m_panel.resize(200, 200);
        QCoreApplication::processEvents();
        QCOMPARE(callLog(QStringLiteral("SetDisplayRect")).last(),
                 QStringLiteral("SetDisplayRect 200x200"));
    }

    void chooserInEmitOnlyModeAnnouncesTheCountThenClose_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("count");
        QTest::newRow("1") << "_squareoneBtn" << 1;
        QTest::newRow("4") << "_squaretwoBtn" << 4;
        QTest::newRow("9") << "_squarethreeBtn" << 9;
        QTest::newRow("16") << "_squarefourBtn" << 16;
        QTest::newRow("25") << "_squarefiveBtn" << 25;
        QTest::newRow("36") << "_squaresixBtn" << 36;
    }

    // In this mode, the second constructor argument being true, the chooser only reports the
    // number and leaves the split to whoever listens. The value -1 that follows means that it has
    // closed.
    void chooserInEmitOnlyModeAnnouncesTheCountThenClose()
    {
        QFETCH(QString, button);
        QFETCH(int, count);
        m_player->spliteWindow(SPLIT_4);
        SpliteWindow chooser(nullptr, true);
        const Qt::WindowFlags flags =
            Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        QCOMPARE(chooser.windowFlags() & flags, flags);
        chooser.show();
        QSignalSpy spy(&chooser, &SpliteWindow::sigSpliteButtonClicked);
        QTest::mouseClick(chooser.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), count);
        QCOMPARE(spy.at(1).at(0).toInt(), -1);
        QVERIFY(chooser.isHidden());
        // The split set at the start is untouched, whatever button was clicked.
        QCOMPARE(m_player->GetWindowNum(), 4);
    }

    // Checks size, label and picture of each button as drawn. A picture that did not load would
    // raise no error, only leave a dark button, so the pixels are counted.
    void chooserShowsEachPictureUnderTheShippedStyle()
    {
        PARSERCFG::SystemConfig *config = PARSERCFG::SystemConfig::instance();
        QVERIFY(config->initStyleSheet());
        // Only the chooser takes the style here; the other cases run without.
        qApp->setStyleSheet(QString());
        SpliteWindow chooser(nullptr, true);
        chooser.setStyleSheet(config->styleSheet());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        const QList<QPair<const char *, int>> buttons{
            {"_squareoneBtn", 1},   {"_squaretwoBtn", 4},   {"_squarethreeBtn", 9},
            {"_squarefourBtn", 16}, {"_squarefiveBtn", 25}, {"_squaresixBtn", 36}};
        for (const auto &entry : buttons) {
            auto *button = chooser.findChild<QPushButton *>(QLatin1String(entry.first));
            QVERIFY(button);
            QCOMPARE(button->size(), QSize(23, 17));
            QLabel *label = nullptr;
            // Finds the caption by its text, the window count, among the labels that share the
            // button's parent.
            for (QLabel *candidate : button->parentWidget()->findChildren<QLabel *>()) {
                if (candidate->text() == QString::number(entry.second))
                    label = candidate;
            }
            QVERIFY(label);
            // The button must end above the line where its label begins, so the two do not
            // overlap.
            QVERIFY2(button->geometry().bottom() < label->geometry().top(), entry.first);
            // The picture's light lines on the chooser's dark ground.
            const QImage picture = button->grab().toImage();
            int light = 0;
            // Counts pixels with a grey value above 100; at least 10 are needed to call the
            // picture present.
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    light += qGray(picture.pixel(x, y)) > 100;
            }
            QVERIFY2(light >= 10, entry.first);
        }
    }

    // With the second argument false the chooser splits the player itself. The count is then not
    // announced, and the one signal left is the -1 for closing.
    void chooserSplitsThePlayerItself()
    {
        m_player->spliteWindow(SPLIT_4);
        SpliteWindow chooser(nullptr, false);
        chooser.show();
        QSignalSpy spy(&chooser, &SpliteWindow::sigSpliteButtonClicked);
        QTest::mouseClick(chooser.findChild<QPushButton *>("_squarefourBtn"), Qt::LeftButton);
        QCOMPARE(m_player->GetWindowNum(), 16);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), -1);
    }

    void chooserClosesWhenItLosesFocus()
    {
        SpliteWindow chooser(nullptr, true);
        chooser.show();
        QSignalSpy spy(&chooser, &SpliteWindow::sigSpliteButtonClicked);
        // Sent directly to the widget, so the case does not depend on how the window system moves
        // the focus.
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(&chooser, &focusOut);
        QVERIFY(chooser.isHidden());
        // Once for the focus loss, once for the hide.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), -1);
        QCOMPARE(spy.at(1).at(0).toInt(), -1);
    }

    // The signal comes on the release of the key, and another key must not cause it. The panel is
    // not shown, as the key events go straight to it.
    void fullScreenPanelEndsOnEscape()
    {
        FullScreenVideoPanel panel;
        QSignalSpy escape(&panel, &FullScreenVideoPanel::sigEscReleased);
        QTest::keyRelease(&panel, Qt::Key_A);
        QCOMPARE(escape.count(), 0);
        QTest::keyRelease(&panel, Qt::Key_Escape);
        QCOMPARE(escape.count(), 1);
    }

private:
    // Finds an area by its exact name among the top-level items, since the search is not
    // recursive. It returns null for an unknown name, so callers have to use names that
    // initTestCase() created.
    QTreeWidgetItem *node(const QString &area) const
    {
        const auto found = m_tree.treeWidget()->findItems(area, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Members are destroyed from the last to the first, so the temporary directory outlives the
    // store, the tree and the panel.
    QTemporaryDir m_config;
    LocalStoreFixture m_store;
    CameraTree m_tree;
    VideoPanel m_panel;
    // Set in initTestCase() from the shared instance and not owned here.
    PlayerViewCore *m_player = nullptr;
};

QTEST_MAIN(tst_VideoPanel)
#include "tst_videopanel.moc"
