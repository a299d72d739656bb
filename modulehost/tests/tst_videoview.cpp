/*
 * Runs the live view page through the Qt Test runner, with simulated video playback and a data
 * center reading a local store. Before each case the store is wiped and given two devices, the
 * shared player is emptied and a new view is built, so cases share the player and store objects
 * but not their contents. A case usually connects channels to player windows, clicks a button or
 * calls a slot, and then compares the stored views, the widgets or the player's call log. Modal
 * questions and dialogs are answered by a responder that has to be set up before the call that
 * opens them. Results that arrive through the event loop are awaited with the QTRY macros.
 */
#include <modulehost/cameratree.h>
#include <modulehost/modulehostmngr.h>
#include <modulehost/pelkoptzbox.h>
#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>
#include <modulehost/ptzconfigtabwid.h>
#include <modulehost/videopanel.h>
#include <modulehost/videoview.h>
#include <modulehost/viewdialogs.h>

#include "viewstore.h"

#include <cfgparser/systemconfig.h>
#include <streamview/streamview_sim.h>

#include <playercalllog.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Answers handed to the modal responder. Both bits together make the button set a save question
// must offer: 0x80 + 0x40 = 128 + 64 = 192.
constexpr int Yes = 0x80;
constexpr int No = 0x40;

} // namespace

// The live view page against the player simulation and the data center on a
// local store.
class tst_VideoView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The data center reports every request; the cases make hundreds.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        // Player and store are set up once for the whole run, so whatever a case leaves in them
        // has to be undone by init().
        PlayerSim_Reset();
        PlayerSim_SetTickInterval(5);
        PlayerViewCore::instance()->initilizeStreamView(0, QStringLiteral("en_us"));
        QVERIFY(m_store.open());
        QVERIFY(!m_store.addView(QStringLiteral("seed"), 4).isEmpty());
    }
    void init()
    {
        // Cases read storedViews().first() or expect no view at all, which only works if nothing
        // is left from an earlier case or from the seed view.
        QVERIFY(m_store.wipe());
        m_device = m_store.addDevice(QStringLiteral("DV1"), QStringLiteral("10.1.0.1"), 16);
        m_numbered = m_store.addDevice(QStringLiteral("n77"), QStringLiteral("n77"), 4);
        QVERIFY(!m_device.isEmpty() && !m_numbered.isEmpty());
        // The areas are filled before the view is built. A case that adds an area later builds a
        // second view to find it in the tree.
        QVERIFY(m_store.placeInArea(m_device, 16));
        QVERIFY(m_store.placeInArea(m_numbered, 4));
        // The player outlives the cases: every window starts empty.
        PlayerViewCore *player = PlayerViewCore::instance();
        // The widest split comes first so that windows 1 to 36 can all be emptied. Building the
        // view below brings the player back to four windows, as the first case checks.
        player->spliteWindow(SPLIT_36);
        player->DisconnectAll(1);
        for (int window = 1; window <= 36; ++window)
            player->CleanChnInfo(window);
        view = std::make_unique<VideoView>();
        // Cleared last, so that the disconnects and cleanups of this setup do not count in cases
        // that compare the log.
        PlayerSim_ClearCallLog();
    }
    void cleanup()
    {
        // The view goes first, while the manager still exists.
        view.reset();
        ModuleHostMngr::release();
    }
    void cleanupTestCase()
    {
        // The player is released only here because all cases share it; init() empties its windows
        // in between.
        PlayerViewCore::release();
        m_store.close();
    }

    void startsAsTheMainViewWithFourWindowsAndTheCameraTree()
    {
        QCOMPARE(view->objectName(), QStringLiteral("MODULEHost__VideoView"));
        QCOMPARE(view->tabFlag(), TAB_VIDEO_VIEW);
        QCOMPARE(view->displayName(), QStringLiteral("Main View"));
        QVERIFY(view->icon().endsWith(QStringLiteral("images/icon_tab_video_view.png")));
        QCOMPARE(PlayerViewCore::instance()->GetWindowNum(), 4);
        // isHidden() reads the widget's own flag and so works although the view was never shown.
        // isVisible() would be false for every child here.
        QVERIFY(view->viewTree()->isHidden());
        QVERIFY(button("_saveViewBtn")->isHidden());
        QVERIFY(!view->cameraTree()->isHidden());
        QVERIFY(view->ptzBox()->isHidden());
        QVERIFY(!button("_ctrlBtn")->isChecked());
        // Both areas, with their channels (nobody logged in: every area shows).
        QCOMPARE(view->cameraTree()->treeWidget()->topLevelItemCount(), 2);
    }

    // Each row gives one or two clicks and the state expected after them. In the third row,
    // switching the tree off brings the PTZ panel in, and switching that panel off brings the tree
    // back, so the end state is tree shown, panel hidden.
    void leftPanelTogglesKeepOneOfTreeAndPtzShown_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("treeShown");
        QTest::addColumn<bool>("ptzShown");
        // The view starts with the tree shown and the panel hidden.
        QTest::newRow("tree off while ptz hidden") << "_pointBtn" << QString() << false << true;
        QTest::newRow("ptz on, tree off") << "_ctrlBtn"
                                          << "_pointBtn" << false << true;
        QTest::newRow("tree off, ptz off") << "_pointBtn"
                                           << "_ctrlBtn" << true << false;
        QTest::newRow("ptz on, ptz off") << "_ctrlBtn"
                                         << "_ctrlBtn" << true << false;
    }
    void leftPanelTogglesKeepOneOfTreeAndPtzShown()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The checks below use isVisible(), which needs the parent window to be shown.
        view->show();
        button(first)->click();
        // An empty second name means the row is a single click.
        if (!second.isEmpty())
            button(second)->click();
        QCOMPARE(view->cameraTree()->isVisible(), FETCHED(bool, treeShown));
        QCOMPARE(view->ptzBox()->isVisible(), FETCHED(bool, ptzShown));
        QCOMPARE(button("_pointBtn")->isChecked(), FETCHED(bool, treeShown));
        QCOMPARE(button("_ctrlBtn")->isChecked(), FETCHED(bool, ptzShown));
        // Holds for every row: the left side is never left with neither of the two.
        QVERIFY(view->cameraTree()->isVisible() || view->ptzBox()->isVisible());
    }

    // The stored view starts with 9 windows and a channel at position 8. Saving must replace both:
    // the split becomes the player's current 4, and the channels become those of windows 1 and 3,
    // with no entry for the empty windows 2 and 4.
    void savingStoresExactlyThePlayingWindows()
    {
        const QString saved = m_store.addView(QStringLiteral("Yard"), 9);
        QVERIFY(m_store.core()->AddViewChannel(saved, m_store.channelGuid(m_device, 9), 8));
        connectChannel(m_device, 2, 1);
        connectChannel(m_numbered, 3, 3);
        UI_PARTS::ModalResponder responder;
        // Queued before the slot runs, because the question opens and is answered inside that
        // call.
        responder.pushAnswer(Yes);
        view->slotSaveViewClicked();

        const ModalRequest question = responder.requests(ModalRequest::MessageBox).first();
        QCOMPARE(question.title, QStringLiteral("Save View"));
        QCOMPARE(question.text, QStringLiteral("Save Modification To Current View:Yard?"));
        QCOMPARE(question.buttons, 192);
        // The question is the only box: a save that succeeds shows no further message.
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        const QMap<int, QString> expected{{1, m_store.channelGuid(m_device, 2)},
                                          {3, m_store.channelGuid(m_numbered, 3)}};
        QCOMPARE(m_store.storedViewChannels(saved), expected);
        QCOMPARE(m_store.storedViews().first().divide, 4);
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    }

    void aViewHoldsOnlyTheWindowsThatPlay()
    {
        // An area of three channels, played where four windows played before.
        QVERIFY(m_store.placeInArea(m_device, 3));
        // A new view is needed for its tree to include the area just added. The new one is fully
        // built before the assignment destroys the old one, so two views exist for a moment.
        view = std::make_unique<VideoView>();
        QTreeWidgetItem *area = nullptr;
        QTreeWidget *tree = view->cameraTree()->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // The child count identifies the area: the two made in init() hold 16 and 4 channels.
            if (tree->topLevelItem(i)->childCount() == 3)
                area = tree->topLevelItem(i);
        }
        QVERIFY(area);
        // Puts channels 5 to 8 into windows 1 to 4, so none of them can be mistaken for the area's
        // channels 1 to 3.
        for (int window = 1; window <= 4; ++window)
            connectChannel(m_device, 4 + window, window);
        const QString saved = m_store.addView(QStringLiteral("Yard"), 4);
        UI_PARTS::ModalResponder responder;
        view->videoPanel()->slotPlayAreaAllVideo(area, 0);
        PlayerViewCore *player = PlayerViewCore::instance();
        for (int window = 1; window <= 3; ++window)
            QTRY_VERIFY(player->GetChannelState(nullptr, window) & ChannelStateVideo);
        responder.pushAnswer(Yes);
        view->slotSaveViewClicked();

        // Window 4 showed channel 8 before the area was played and must not appear in the saved
        // view.
        const QMap<int, QString> expected{{1, m_store.channelGuid(m_device, 1)},
                                          {2, m_store.channelGuid(m_device, 2)},
                                          {3, m_store.channelGuid(m_device, 3)}};
        QCOMPARE(m_store.storedViewChannels(saved), expected);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    }

    // The stored split of 9 differs from the player's 4, so a save that went ahead despite the No
    // would show up in the split as well as in the channels.
    void decliningTheQuestionChangesNothing()
    {
        const QString saved = m_store.addView(QStringLiteral("Yard"), 9);
        connectChannel(m_device, 2, 1);
        UI_PARTS::ModalResponder responder;
        responder.pushAnswer(No);
        view->slotSaveViewClicked();
        QVERIFY(m_store.storedViewChannels(saved).isEmpty());
        QCOMPARE(m_store.storedViews().first().divide, 9);
    }

    // The reported position is the lower window of the repeated pair: 2 for windows 2 and 5, 1 for
    // windows 1 and 3.
    void repeatedChannelRefusesAtTheFirstPosition_data()
    {
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<int>("position");
        QTest::newRow("same channel in windows 2 and 5") << false << 2;
        QTest::newRow("unknown channels in windows 1 and 3") << true << 1;
    }
    void repeatedChannelRefusesAtTheFirstPosition()
    {
        QFETCH(bool, unknown);
        QFETCH(int, position);
        const QString saved = m_store.addView(QStringLiteral("Yard"), 16);
        QVERIFY(m_store.core()->AddViewChannel(saved, m_store.channelGuid(m_device, 9), 8));
        // The view starts with four windows, but the rows below use windows 5 and 7.
        PlayerViewCore::instance()->spliteWindow(SPLIT_9);
        if (unknown) {
            connectUnknown(1);
            connectUnknown(3);
            // A known channel between the two unknown ones; it repeats nothing, so position 1 must
            // still be the one reported.
            connectChannel(m_device, 4, 2);
        } else {
            connectChannel(m_device, 4, 2);
            connectChannel(m_device, 4, 5);
            connectChannel(m_device, 5, 7);
        }
        UI_PARTS::ModalResponder responder;
        responder.pushAnswer(Yes);
        view->slotSaveViewClicked();

        // The save question comes first and is answered Yes, so the refusal is the last request
        // recorded.
        const ModalRequest refusal = responder.last();
        QCOMPARE(refusal.icon, QStringLiteral("warning"));
        QCOMPARE(refusal.title, QStringLiteral("View Error!"));
        QCOMPARE(refusal.text,
                 QStringLiteral("Repeated channel does not exist,position:%1!").arg(position));
        QVERIFY(!refusal.parent);
        // Checked before anything is stored.
        QCOMPARE(m_store.storedViews().first().divide, 16);
        // Position 8 is the channel stored at the start, so the old channels were not deleted
        // either.
        QCOMPARE(m_store.storedViewChannels(saved).keys(), QList<int>{8});
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    }

    // The rows follow the order of the save: update the split, delete the old channels, insert the
    // new ones. Steps before the refused one stay stored. With DELETE refused, the split is
    // already 4 but position 8 is still there; with INSERT refused, position 8 is gone and nothing
    // has replaced it.
    void aFailedSaveStepWarnsAndStoresNothingMore_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("divide");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("split count") << "tb_pelko_view"
                                     << "UPDATE" << 16 << QList<int>{8};
        QTest::newRow("old channels") << "tb_pelko_view_channel"
                                      << "DELETE" << 4 << QList<int>{8};
        QTest::newRow("new channels") << "tb_pelko_view_channel"
                                      << "INSERT" << 4 << QList<int>();
    }
    void aFailedSaveStepWarnsAndStoresNothingMore()
    {
        const QString saved = m_store.addView(QStringLiteral("Yard"), 16);
        QVERIFY(m_store.core()->AddViewChannel(saved, m_store.channelGuid(m_device, 9), 8));
        connectChannel(m_device, 2, 1);
        // Has to come after the view and its channel are added, since those writes go to the same
        // tables the rows refuse.
        QVERIFY(m_store.refuse(FETCHED(QString, table), FETCHED(QString, operation)));
        UI_PARTS::ModalResponder responder;
        responder.pushAnswer(Yes);
        view->slotSaveViewClicked();

        QCOMPARE(responder.last().icon, QStringLiteral("warning"));
        QCOMPARE(responder.last().title, QStringLiteral("View Error!"));
        QCOMPARE(responder.last().text, QStringLiteral("Save view fail!"));
        QCOMPARE(m_store.storedViews().first().divide, FETCHED(int, divide));
        QCOMPARE(m_store.storedViewChannels(saved).keys(), FETCHED(QList<int>, positions));
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    }

    // With no view in the store, saving opens the name dialog instead of asking about a current
    // view. The handler's 0 equals QDialog::Rejected.
    void cancellingTheNewViewDialogStoresNothing()
    {
        connectChannel(m_device, 2, 1);
        UI_PARTS::ModalResponder responder;
        responder.setDialogHandler([](QDialog *) { return 0; });
        view->slotSaveViewClicked();
        QCOMPARE(responder.count(ModalRequest::Dialog), 1);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
        QVERIFY(m_store.storedViews().isEmpty());
    }

    void theNewViewDialogAddsAViewWithTheWindows()
    {
        PlayerViewCore::instance()->spliteWindow(SPLIT_9);
        connectChannel(m_device, 6, 4);
        UI_PARTS::ModalResponder responder;
        // The handler stands in for the user: it types the name, presses the confirm slot and
        // passes on the dialog's own result. The cast relies on this being the only dialog the
        // save opens.
        responder.setDialogHandler([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText("Gate");
            static_cast<SaveViewDlg *>(dialog)->slotSureClicked();
            return dialog->result();
        });
        view->slotSaveViewClicked();
        const QList<UViewInfo> stored = m_store.storedViews();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, QStringLiteral("Gate"));
        QCOMPARE(stored.first().divide, 9);
        // Channel 6 plays in window 4, and the key is the window number, not the channel number.
        const QMap<int, QString> expected{{4, m_store.channelGuid(m_device, 6)}};
        QCOMPARE(m_store.storedViewChannels(stored.first().guid), expected);
    }

    void fullScreenEndsOnEveryWayItsPanelGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close") << "close";
        QTest::newRow("hide") << "hide";
    }
    void fullScreenEndsOnEveryWayItsPanelGoes()
    {
        QFETCH(QString, how);
        QWidget mainWindow;
        // Going full screen hides the main window and leaving it shows the window again, so the
        // manager has to know which window that is.
        ModuleHostMngr::instance()->setMainWindow(&mainWindow);
        view->setParent(&mainWindow);
        mainWindow.resize(900, 600);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // Taken before full screen, as the size the display must return to. If it were 600x400,
        // the panel is later shrunk to 300x200, yet the last display call must still say 600x400.
        const QSize panelSize = view->videoPanel()->size();
        button("_fullScreenBtn")->click();
        QVERIFY(button("_fullScreenBtn")->isChecked());
        QVERIFY(!mainWindow.isVisible());
        // Becomes null when the panel is deleted, which lets the end of the case wait for that
        // deletion.
        QPointer<VideoPanel> full;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("_fullScreenPanel"))
                full = qobject_cast<VideoPanel *>(widget);
        }
        QVERIFY(full);
        QVERIFY(full->isFullScreen());
        // The panel grows while full screen; Escape restores the size of before.
        view->videoPanel()->resize(panelSize / 2);
        // Only calls made while leaving full screen may count for the size check below.
        PlayerSim_ClearCallLog();
        if (how == QLatin1String("escape"))
            QTest::keyRelease(full.data(), Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            full->close();
        else
            full->hide();
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!button("_fullScreenBtn")->isChecked());
        QCOMPARE(
            callLog(QStringLiteral("SetDisplayRect")).last(),
            QStringLiteral("SetDisplayRect %1x%2").arg(panelSize.width()).arg(panelSize.height()));
        // The panel deletes itself later through the event loop, so it may still exist right after
        // it is hidden.
        QTRY_VERIFY(!full);
        // A parent widget deletes its children, but the view belongs to the unique_ptr. It must be
        // detached before mainWindow goes out of scope, or it would be deleted twice.
        view->setParent(nullptr);
    }

    void connectStateChangeRefreshesThePtzPanelAfter200Ms()
    {
        connectChannel(m_device, 1, 1);
        auto *tabs = view->ptzBox()->findChild<PTZConfigTabWid *>();
        QVERIFY(tabs);
        // The connect itself reports a state change: the panel fills.
        QTRY_VERIFY(tabs->isEnabled());
        // Empties the panel, so that only the event posted below can enable it again.
        view->ptzBox()->updatePtzData(false);
        QVERIFY(!tabs->isEnabled());
        QElapsedTimer clock;
        // Started before the event is posted, so the measured time covers the whole delay. Only
        // the lower bound is checked; the upper one is the timeout of QTRY_VERIFY.
        clock.start();
        // postEvent() takes ownership of the event, so it must be on the heap and is not deleted
        // here.
        QCoreApplication::postEvent(view.get(), new QEvent(QEvent::Type(PlayerConnectStateEvent)));
        QTRY_VERIFY(tabs->isEnabled());
        QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
    }

    void muteButtonFollowsBit0x20()
    {
        // The button's picture comes from the client's style sheet.
        QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        PlayerViewCore *player = PlayerViewCore::instance();
        connectChannel(m_device, 1, 1);
        connectChannel(m_device, 2, 2);
        QTRY_VERIFY(player->GetChannelState(nullptr, 2) & ChannelStateVideo);
        QPushButton *mute = button("_muteBtn");
        // The sound-off picture is the speaker crossed out in red.
        const auto crossedOut = [mute] {
            const QImage picture = mute->grab().toImage();
            int red = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // Adds 1 for each clearly red pixel. A colour of (200, 40, 40) counts; white
                    // (255, 255, 255) does not, because its green and blue are too high.
                    red += c.red() > 180 && c.green() < 130 && c.blue() < 130;
                }
            }
            return red > 0;
        };
        QVERIFY(!mute->isChecked());
        QVERIFY(crossedOut());

        // The player reports the selected window's state bits: 0x20 is sound on.
        player->ChannelCtrl(CCT_SOUND, 1, 1);
        QTRY_VERIFY(mute->isChecked());
        QVERIFY(!crossedOut());
        // Selecting a window reads its bits: window 2 has no sound.
        auto *panel = view->findChild<VideoPanel *>();
        // With four windows in two rows, these points are the centres of the upper two. A 400x300
        // panel gives (100, 75) and (300, 75).
        const QPoint window1(panel->width() / 4, panel->height() / 4);
        const QPoint window2(panel->width() * 3 / 4, panel->height() / 4);
        QTest::mouseClick(panel, Qt::LeftButton, {}, window2);
        QCOMPARE(player->GetSelectedIndex(), 2);
        QVERIFY(!mute->isChecked());
        QVERIFY(crossedOut());
        QTest::mouseClick(panel, Qt::LeftButton, {}, window1);
        QCOMPARE(player->GetSelectedIndex(), 1);
        // Window 1 kept its sound bit while window 2 was selected, so going back ticks the button
        // again.
        QVERIFY(mute->isChecked());
        player->ChannelCtrl(CCT_SOUND, 0, 1);
        QTRY_VERIFY(!mute->isChecked());
        QVERIFY(crossedOut());
        // The application's style sheet outlives the view and would otherwise carry over into
        // later cases.
        qApp->setStyleSheet(QString());
    }

    void divideOpensTheChooserAboveItsButton()
    {
        view->resize(976, 618);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QPushButton *divide = button("_divideBtn");
        divide->click();
        QWidget *chooser = nullptr;
        // The chooser is a top-level window, not a child of the view, so it is searched for by
        // class name, and only a visible one counts.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("MODULEHost::SpliteWindow") && widget->isVisible())
                chooser = widget;
        }
        QVERIFY(chooser);
        const QPoint buttonTopLeft = divide->mapToGlobal(QPoint(0, 0));
        QCOMPARE(chooser->frameGeometry().left(), buttonTopLeft.x());
        // The chooser's lower edge meets the button's upper edge: with the button at y 500 and a
        // chooser 120 high, its top must be at 380.
        QCOMPARE(chooser->frameGeometry().top() + chooser->height(), buttonTopLeft.y());
    }

    void hidingTheLeftPanelKeepsTheVideo()
    {
        view->show();
        QWidget *left = view->findChild<QWidget *>(QStringLiteral("_leftPanel"));
        button("_hideLeftPanelBtn")->click();
        QVERIFY(!left->isVisible());
        QVERIFY(view->isVisible());
        QVERIFY(view->videoPanel()->isVisible());
        // The same button brings the panel back.
        button("_hideLeftPanelBtn")->click();
        QVERIFY(left->isVisible());
    }

    void recordAllAndStopRecordSwitchEveryPlayingWindow()
    {
        QTemporaryDir records;
        QVERIFY(records.isValid());
        // Recording needs somewhere to write. The temporary directory vanishes at the end of the
        // case, so the path is set back below while the player lives on.
        Player_SetStorePath(records.path().toLocal8Bit().constData());
        connectChannel(m_device, 1, 1);
        connectChannel(m_numbered, 2, 3);
        PlayerViewCore *player = PlayerViewCore::instance();
        // Picks the recording bit out of the window's state. It is read right after each click,
        // without waiting.
        const auto recording = [player](int window) {
            return (player->GetChannelState(nullptr, window) & ChannelStateRecording) != 0;
        };
        button("_recordAllBtn")->click();
        QVERIFY(recording(1) && recording(3));
        QVERIFY(!recording(2)); // an empty window has nothing to record
        button("_disrecordAllBtn")->click();
        QVERIFY(!recording(1) && !recording(3));
        Player_SetStorePath("");
    }

    void selectingAWindowAsksForItsPtzData()
    {
        connectChannel(m_device, 1, 1);
        auto *tabs = view->ptzBox()->findChild<PTZConfigTabWid *>();
        QVERIFY(tabs);
        // The delayed refresh must be over before the panel is emptied. Otherwise it could enable
        // the tabs later and hide a selection that asked for nothing.
        QTRY_VERIFY(tabs->isEnabled()); // the refresh after the connect
        view->ptzBox()->updatePtzData(false);
        // A window with a camera answers later with its data.
        view->slotSelectedWndChanged(1);
        // Still disabled when the slot returns, which shows that the data comes later and not
        // within the call.
        QVERIFY(!tabs->isEnabled());
        QTRY_VERIFY(tabs->isEnabled());
        // An empty window has none: the panel empties at once.
        view->slotSelectedWndChanged(2);
        QVERIFY(!tabs->isEnabled());
    }

    // One playing window is enough: the single player-wide call is followed by a cleanup of each
    // of the four windows, including the three empty ones.
    void disconnectAllEmptiesEveryWindow()
    {
        connectChannel(m_device, 1, 2);
        button("_disconnectAllBtn")->click();
        QCOMPARE(callLog(QStringLiteral("DisconnectAll")), QStringList{"DisconnectAll 1"});
        QCOMPARE(callLog(QStringLiteral("CleanChnInfo")).size(), 4);
    }

private:
    // Searches by object name, so the names used in the cases must match those the view gives its
    // buttons. Hidden buttons are found too.
    QPushButton *button(const QString &name) const { return view->findChild<QPushButton *>(name); }
    // Plays a stored channel in a window, numbered from 1, and returns once video runs. The window
    // must exist in the current split. A failed check in here marks the case as failed but returns
    // only from this helper.
    void connectChannel(const QString &device, int number, int window)
    {
        AllPlayViewInfo info =
            m_store.core()->getPlayerInfoByGuid(m_store.channelGuid(device, number));
        QVERIFY(!info.channel.channelGuid.isEmpty());
        info.position = window;
        QVERIFY(PlayerViewCore::instance()->Connect(info));
        waitForVideo(window);
    }
    // Only a window that plays belongs to a saved view.
    static void waitForVideo(int window)
    {
        // Connect() returns before the video state is reached, so the bit is polled while events
        // are processed.
        QTRY_VERIFY(PlayerViewCore::instance()->GetChannelState(nullptr, window) &
                    ChannelStateVideo);
    }
    // A channel of a device the data center does not know.
    void connectUnknown(int window)
    {
        // Filled in by hand because there is no stored record to read, and the channel guid is
        // left unset. Every call uses the same device and channel, so two calls put a repeated
        // channel on the screen.
        AllPlayViewInfo info;
        info.device.ip = QStringLiteral("10.9.9.9");
        info.device.devNo = QStringLiteral("GONE");
        info.channel.channelNum = 1;
        info.position = window;
        QVERIFY(PlayerViewCore::instance()->Connect(info));
        waitForVideo(window);
    }

    // Open from initTestCase() to cleanupTestCase(); its contents last for one case.
    ViewStore m_store;
    // What addDevice() returned for the 16-channel device, renewed by every init(); channelGuid()
    // needs it to find a channel.
    QString m_device;
    QString m_numbered;
    // Built by init() and destroyed by cleanup(), so no case sees the widget state of another.
    std::unique_ptr<VideoView> view;
};

// Creates the QApplication that the widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_VideoView)
#include "tst_videoview.moc"
