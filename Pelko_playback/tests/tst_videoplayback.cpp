/*
 * Drives the playback page through its own widgets and slots and compares what the buttons, slider
 * and record list then show with the calls a simulated player and a simulated server setup have
 * logged. The usual path is to select channel "c3", search, hand a row of the result list to the
 * player and then work the controls. Player answers come back through the event loop, so checks
 * that depend on them wait with QTRY macros or qWaitFor. The playback core is a single instance
 * shared by the tests, so its call log is cleared before a test and its playback is stopped after
 * it. The recordings and the settings file live in a temporary folder filled once at the start.
 */
#include <Pelko_playback/calendarwidget.h>
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/playspeedctrl.h>
#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videobackpanel.h>
#include <Pelko_playback/videoplayback.h>

#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include "pagewidget.h"
#include "playbackcache.h"

#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>

namespace PELKO_PLAYBACK_MODULE {

using UI_PARTS::ModalRequest;

namespace {

// Gives the logged player calls that start with the prefix, in the order they were made. A plain
// prefix match is used, so "PlayBackCtrl" finds "PlayBackCtrl 1" and "PlayBackCtrl 0" alike, and
// an empty list means no such call was logged since the last clear.
QStringList playerCalls(const QString &prefix)
{
    QStringList calls;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(prefix))
            calls.append(text);
    }
    return calls;
}

// Counts the events of the playback core that reach the page.
class EventCounter : public QObject
{
public:
    // The log keeps one entry per event, so a type that came three times counts 3 and one that
    // never came counts 0.
    int count(int type) const { return m_types.count(type); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Custom event types start at QEvent::User; paint, mouse and other built-in events below
        // it are left out of the log.
        if (event->type() >= QEvent::User)
            m_types.append(event->type());
        // Returning false lets the event go on to the page, so counting does not change what the
        // page does with it.
        return false;
    }

private:
    QList<int> m_types;
};

// Searches the whole tree, nested items included, for the item whose user data in column 0 equals
// the guid. Gives the first match, or null when there is none, which lets callers poll while the
// tree is still filling.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &guid)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == guid)
            return *it;
    }
    return nullptr;
}

// The centre of a window of the panel's four (1 top left, 2 top right).
QPoint windowCentre(QWidget *panel, int window)
{
    // Windows are numbered from 1, row by row in two columns. Window 2 gives column 1 and row 0,
    // so its centre is at three quarters of the width and one quarter of the height; window 3
    // gives column 0 and row 1.
    const int column = (window - 1) % 2;
    const int row = (window - 1) / 2;
    return QPoint((2 * column + 1) * panel->width() / 4, (2 * row + 1) * panel->height() / 4);
}

// Finds the full screen panels among the application's top level widgets, since no pointer to them
// is kept here. Hidden panels that are not yet deleted are found too, so an empty list means they
// are really gone.
QList<FullScreenVideoBackPanel *> fullScreenPanels()
{
    QList<FullScreenVideoBackPanel *> panels;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<FullScreenVideoBackPanel *>(widget))
            panels.append(panel);
    }
    return panels;
}

} // namespace

// Holds the tests as private slots, which Qt Test runs in the order they are declared, with init
// and cleanup around each test function or data row. The helpers further down are plain private
// methods, so the runner does not take them for tests. m_temp has to stay declared before m_root,
// because m_root's initial value is a path inside it.
class VideoPlayBackTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // A store folder whose name is not Latin-1 text.
    QString m_root = m_temp.filePath(QStringLiteral("\u5f55\u50cf"));
    // Read once, so the folder created at the start and the paths expected later carry the same
    // name, for example 20250301 for 1 March 2025.
    QString m_today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    // Selects the channel "c3" in the page's camera tree.
    void selectChannel(VideoPlayBack &page)
    {
        auto *tree = child<CameraTree>(page, "_cameraBox")->getTreeWidget();
        // Waits for the channel to appear before it is made current, because the tree may be
        // filled after the page is built.
        QTRY_VERIFY(findItem(tree, QStringLiteral("c3")));
        tree->setCurrentItem(findItem(tree, QStringLiteral("c3")));
    }

private Q_SLOTS:
    // Runs once before the first test. It leaves a settings file that points the storage path at
    // m_root, and a folder for today with three recordings, two of channel 3 and one of channel 4,
    // which a search for channel 3 has to leave out.
    void initTestCase()
    {
        fillPlaybackCache();

        const QString ini = m_temp.filePath(QStringLiteral("sysConfig.ini"));
        {
            // The inner block ends the life of this object before the file is handed on: QSettings
            // writes its values out at the latest when it is destroyed, so the configuration finds
            // them on disk.
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Storage/path"), m_root + QLatin1Char('/'));
        }
        PARSERCFG::SystemConfig::instance()->setConfigFile(ini);
        QVERIFY(QDir(m_root).mkpath(m_today));
        // Recordings as the player writes them: a minute of frames.
        for (const char *name :
             {"KX5-03-080000.mp4", "KX5-03-090000-alarm.mp4", "KX5-04-100000.mp4"}) {
            QFile file(QDir(m_root + QLatin1Char('/') + m_today).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PELKOSIM1\nchannel KX5 3\n");
            // 1500 frames for one minute make 25 frames a second. These frames carry a number
            // only, unlike the ones eachWindowShowsItsOwnPlayState writes, which have a time as
            // well.
            for (int frame = 1; frame <= 1500; ++frame)
                file.write("frame " + QByteArray::number(frame) + '\n');
        }
    }
    void init() { PlayerSim_ClearCallLog(); }
    // Puts back what a test may have changed outside its own page: the application style sheet,
    // the running playback, the cached server list and the simulated server setup. The page is
    // local to the test and already destroyed here, while the core lives on, so a playback left
    // running would reach the next test.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        core()->PlayBackCtrl(PBCT_STOP);
        DATACore::UserDataCache::instance()->setList_server_info({});
        ServerSetupSim::reset();
        // Let the end of the playback reach the core before the next page.
        QTest::qWait(50);
    }

    // With no channel selected the search stops at a tool tip. The responder, which would record a
    // modal request, must stay at 0, and the page must stay on the side of _pointBtn instead of
    // turning to the results.
    void searchWithoutChannelOnlyShowsTheHint()
    {
        UI_PARTS::ModalResponder responder;
        VideoPlayBack page;
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("No Camera To Search,Please select channels."));
        QCOMPARE(responder.count(), 0);
        QVERIFY(child<QPushButton>(page, "_pointBtn")->isChecked());
    }

    // A local search is complete when the click returns, so the row count is compared at once and
    // without waiting. Two of the three files match the channel; the one named KX5-04 does not.
    void localSearchListsTheDayFolderAndPlaysInWindowZero()
    {
        UI_PARTS::ModalResponder responder;
        VideoPlayBack page;
        page.show();
        selectChannel(page);
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        auto *list = child<SearchResultList>(page, "_resultList");
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(responder.count(ModalRequest::Wait), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Searching..."));
        QCOMPARE(responder.last().answer, 0); // hidden again
        QVERIFY(child<QPushButton>(page, "_resultBtn")->isChecked());
        QVERIFY(child<QWidget>(page, "_resultBox")->isVisible());

        // The slot is called directly in place of a click in the list. Row 0 is the 09:00 alarm
        // recording and not the 08:00 one, so the later record stands first.
        list->slotVideoPlayback(list->model()->index(0, 0));
        // The path contains the folder name that is not Latin-1, so this comparison also shows
        // that the name reaches the player undamaged.
        const QString expected =
            QStringLiteral("LocalVideoPlay %1/%2/KX5-03-090000-alarm.mp4 window 0")
                .arg(m_root, m_today);
        QCOMPARE(playerCalls(QStringLiteral("LocalVideoPlay")), QStringList{expected});
    }

    // A remote search answers later. Right after the click the list is still empty and the wait
    // notice is up; when the three records have arrived, the notice has to be gone.
    void remoteSearchWaitsForTheRecordsAndPlaysInWindowOne()
    {
        UI_PARTS::ModalResponder responder;
        VideoPlayBack page;
        page.show();
        selectChannel(page);
        child<QRadioButton>(page, "_remoteRadioBt")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        auto *list = child<SearchResultList>(page, "_resultList");
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(responder.last().title, QStringLiteral("Remote search..."));
        QCOMPARE(responder.last().answer, 1); // still shown
        QTRY_COMPARE(list->rowCount(), 3);
        QCOMPARE(responder.last().answer, 0);

        list->slotVideoPlayback(list->model()->index(2, 0));
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoPlay")),
                 QStringList{QStringLiteral("RemoteVideoPlay KX5 3 port 0 window 1")});
        auto *slider = child<QSlider>(page, "_slider");
        QVERIFY(slider->isEnabled());

        // Progress moves the slider without seeking; a press seeks.
        PlayerSim_ClearCallLog();
        // Either sign will do, because progress can be valid while the slider still stands at 0
        // near the start of the record.
        QTRY_VERIFY(slider->value() > 0 || core()->isProgressValid());
        // Setting the value from code stands for a progress report. If the page took it for a move
        // by the user, the playback would keep seeking to its own position.
        slider->setValue(300);
        QVERIFY(playerCalls(QStringLiteral("PlayBackSeek")).isEmpty());
        // The fixed width makes the press predictable: x 200 of 400 is half way, which gives the
        // slider value 500.
        slider->resize(400, slider->height());
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        QCOMPARE(slider->value(), 500);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        // After the release the slider has to follow progress again, so this change must leave the
        // count of seeks at 1.
        slider->setValue(100);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        QTest::mouseClick(child<QPushButton>(page, "_stopBtn"), Qt::LeftButton);
        QVERIFY(!slider->isEnabled());
    }

    // Clicking the window that already plays must not reset the control row, whether the playback
    // runs or is paused. The test then goes through pause, resume, single step and stop, and
    // compares the calls they made at the end.
    void clickOnThePlayingPanelKeepsTheControlsWorking()
    {
        VideoPlayBack page;
        auto *list = playRemoteRecord(page);
        Q_UNUSED(list);
        auto *panel = child<VideoBackPanel>(page, "_viewbackPanel");
        auto *play = child<QPushButton>(page, "_playBtn");
        auto *stop = child<QPushButton>(page, "_stopBtn");
        auto *frame = child<QPushButton>(page, "_sigleFrameBtn");
        auto *slider = child<QSlider>(page, "_slider");
        // Window 1, where the record plays, is the top left quarter.
        const QPoint windowOne(panel->width() / 4, panel->height() / 4);
        // Looks the states up anew at each call, so the same check serves before the pause and
        // after the resume. The step button is left out and checked on its own.
        auto controlsEnabled = [&] {
            return play->isEnabled() && stop->isEnabled() && slider->isEnabled() &&
                   child<QPushButton>(page, "_muteBtn")->isEnabled() &&
                   child<PlaySpeedCtrl>(page, "_speedCtrl")->isEnabled();
        };
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowOne);
        QVERIFY(controlsEnabled());
        QVERIFY(frame->isEnabled());

        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(play->isChecked());
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowOne);
        QVERIFY(play->isEnabled() && stop->isEnabled() && slider->isEnabled());
        QVERIFY(play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Play"));
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!play->isChecked());
        QVERIFY(controlsEnabled());

        QVERIFY(frame->isEnabled());
        // The shown times are compared as text, so the check below relies on a later time also
        // sorting later as a string.
        const QString before = QString::fromStdString(PlayerSim_ShownTime(*core(), 1));
        QTest::mouseClick(frame, Qt::LeftButton);
        QVERIFY(play->isChecked());
        const QString stepped = QString::fromStdString(PlayerSim_ShownTime(*core(), 1));
        QVERIFY(stepped > before);
        QTest::qWait(100);
        // A step shows one further picture and leaves the playback paused, so 100 ms later the
        // time must still be the same.
        QCOMPARE(QString::fromStdString(PlayerSim_ShownTime(*core(), 1)), stepped);
        QVERIFY(play->isChecked());

        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!stop->isEnabled());
        // The two clicks on play log 1 for pause and 0 for resume, and the stop button logs 2. The
        // frame step is missing here because it goes through PlayStepForward, and the clicks on
        // the panel add nothing.
        QCOMPARE(playerCalls(QStringLiteral("PlayBackCtrl")),
                 (QStringList{QStringLiteral("PlayBackCtrl 1"), QStringLiteral("PlayBackCtrl 0"),
                              QStringLiteral("PlayBackCtrl 2")}));
        QCOMPARE(playerCalls(QStringLiteral("PlayStepForward")),
                 QStringList{QStringLiteral("PlayStepForward 0")});
        // The state is a set of flags; 0 means that nothing is left playing in window 1.
        QCOMPARE(core()->GetChannelState(nullptr, 1), 0ul);
    }

    // A press on the slider starts a drag that normally ends with the release. When the playback
    // ends first, that drag has to be forgotten, or the progress of the next record would be taken
    // for dragging and sent out as seeks.
    void interruptedDragSeeksNoMore()
    {
        VideoPlayBack page;
        auto *list = playRemoteRecord(page);
        auto *slider = child<QSlider>(page, "_slider");
        slider->resize(400, slider->height());
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        // The playback ends under the operator's hand: no release follows.
        core()->PlayBackCtrl(PBCT_STOP);
        // The end of playback reaches the page through the event loop. Starting the next record
        // before the slider is disabled would skip the very state this test is about.
        QTRY_VERIFY(!slider->isEnabled());
        PlayerSim_ClearCallLog();
        list->slotVideoPlayback(list->model()->index(0, 0));
        QTRY_VERIFY(slider->isEnabled() && slider->value() > 0);
        // Waiting for a value above 10 lets the slider move on after its first report, so a seek
        // caused by progress would have had the chance to show up in the log.
        QTRY_VERIFY(slider->value() > 10);
        QVERIFY(playerCalls(QStringLiteral("PlayBackSeek")).isEmpty());
    }

    // A seek makes the player report progress even while paused. That report may move the slider,
    // but it must not switch the play button or the window's stored state back to playing.
    void seekWhilePausedLeavesPlayPaused()
    {
        VideoPlayBack page;
        EventCounter events;
        page.installEventFilter(&events);
        playRemoteRecord(page);
        auto *play = child<QPushButton>(page, "_playBtn");
        auto *slider = child<QSlider>(page, "_slider");
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(play->isChecked());
        // Taken before the seek, so that the wait below asks for a report newer than those already
        // counted.
        const int reports = events.count(ProgressEvent);
        slider->resize(400, slider->height());
        // A full click is a press and a release together, and it must still send one seek only.
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        // A report queued before the seek may still be on its way: wait for the one that
        // carries the seek's place to reach the slider.
        QTRY_VERIFY(events.count(ProgressEvent) > reports && core()->playProgress() == 500 &&
                    slider->value() == 500);
        QVERIFY(play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Play"));
        QVERIFY(page.windowState(core()->GetSelectedIndex()).paused);
        QCOMPARE(slider->value(), 500);
    }

    // Starts a storage search whose server answers late, then a local search before that answer
    // arrives. The local list must keep its two rows when the late answer comes, playing from it
    // must use the local path, and a device search afterwards must work as usual.
    void localSearchDuringAStorageChainKeepsTheListLocal()
    {
        UI_PARTS::ModalResponder responder;
        UServerInfo store;
        store.guid = QStringLiteral("s1");
        store.ip = QStringLiteral("127.0.0.11");
        store.port = 6000;
        store.type = WindowsStorageServer;
        DATACore::UserDataCache::instance()->setList_server_info({store});
        ServerSetupSim::setRecordIndex(5);
        VideoPlayBack page;
        EventCounter events;
        page.installEventFilter(&events);
        page.show();
        selectChannel(page);
        auto *search = child<QPushButton>(page, "_searchBtn");
        child<QRadioButton>(page, "_storageRadioBt")->setChecked(true);
        // The server's connect goes out on its line; its answer is on its way
        // when the local search starts.
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            // Only the connect is delayed; other calls get the default answer. This keeps the
            // storage search open long enough for the local one to overtake it.
            return call == "store connect" ? ServerSetupSim::Answer::late(300)
                                           : ServerSetupSim::Answer();
        });
        QTest::mouseClick(search, Qt::LeftButton);
        // Two logged calls, the callback registration and the connect, show that the storage
        // search is under way and waiting for its answer.
        QTRY_COMPARE(ServerSetupSim::callLog().size(), size_t(2));
        // The storage search's wait notice holds the mouse; a search from the
        // camera tree's keyboard, or after the notice timed out, still comes.
        child<QRadioButton>(page, "_localRadioBt")->setChecked(true);
        // Called as a slot and not clicked, since the notice of the first search keeps the mouse
        // from the button.
        page.slotSearchBtnClicked();
        // Whatever the storage server still answers comes and is dropped.
        ServerSetupSim::waitIdle();
        // Handling an answer in the event loop may send a further call to the server, so waiting
        // for the server and running the loop are done twice before the result is judged.
        QTest::qWait(100);
        ServerSetupSim::waitIdle();
        QTest::qWait(100);
        auto *list = child<SearchResultList>(page, "_resultList");
        QCOMPARE(list->rowCount(), 2);
        // A list event or a RemoteVideoCheck call would mean that the dropped storage search had
        // gone on to its next step.
        QCOMPARE(events.count(RecordListEvent), 0);
        QVERIFY(playerCalls(QStringLiteral("RemoteVideoCheck")).isEmpty());
        // The server is asked through an interface of its own.
        QCOMPARE(
            ServerSetupSim::callLog(),
            (std::vector<std::string>{"store RegisterCallback", "store connect 127.0.0.11:6000 "}));
        list->slotVideoPlayback(list->model()->index(0, 0));
        QCOMPARE(playerCalls(QStringLiteral("LocalVideoPlay")),
                 QStringList{QStringLiteral("LocalVideoPlay %1/%2/KX5-03-090000-alarm.mp4 window 0")
                                 .arg(m_root, m_today)});
        QVERIFY(child<QPushButton>(page, "_playBtn")->isEnabled());

        // A device search then lists its records once.
        child<QRadioButton>(page, "_remoteRadioBt")->setChecked(true);
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_COMPARE(list->rowCount(), 3);
        QTest::qWait(100);
        // Counting the events as well as the rows catches a second delivery of the records that
        // leaves the list at three rows.
        QCOMPARE(events.count(RecordListEvent), 1);
        QCOMPARE(list->rowCount(), 3);
    }

    // With the application's style sheet loaded, the buttons must keep their exact sizes, and the
    // speed segments must stay centred over their captions and be visible. The sheet applies to
    // the whole application, which is why cleanup removes it.
    void styledControlRowKeepsItsFormsSizes()
    {
        QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
        VideoPlayBack page;
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const char *name : {"_stopBtn", "_playBtn", "_sigleFrameBtn"})
            QCOMPARE(child<QPushButton>(page, name)->size(), QSize(73, 39));

        // Each speed segment over its caption, the unchecked ones visible.
        auto *speed = child<PlaySpeedCtrl>(page, "_speedCtrl");
        const char *segments[] = {"_quarterSpeedBtn", "_halfSpeedBtn", "_normalSpeedBtn",
                                  "_doubleSpeedBtn", "_FourfoldSpeedBtn"};
        const char *captions[] = {"label_2", "label_3", "label_4", "label_5", "label_6"};
        const QImage shot = page.grab().toImage();
        // A point 6 pixels left of the first segment and 4 below its top edge, outside the
        // segment, gives the background colour for comparison.
        const QPoint left = child<QPushButton>(*speed, segments[0])->mapTo(&page, QPoint(-6, 4));
        for (int i = 0; i < 5; ++i) {
            auto *segment = child<QPushButton>(*speed, segments[i]);
            auto *caption = child<QLabel>(*speed, captions[i]);
            QVERIFY2(segment->size() == QSize(33, 9), segments[i]);
            // Both centres are mapped into the speed control first, because positions taken from
            // different widgets cannot be compared directly.
            QCOMPARE(segment->mapTo(speed, segment->rect().center()).x(),
                     caption->mapTo(speed, caption->rect().center()).x());
            // A segment whose centre has the background's colour could not be seen, even if its
            // size and place were right.
            const QPoint centre = segment->mapTo(&page, segment->rect().center());
            QVERIFY2(shot.pixel(centre) != shot.pixel(left), segments[i]);
        }
    }

    // Asks the page to show the current window when nothing has been played in it. The expected
    // defaults are paused, slider at 0, speed level 2 and sound button unchecked, with the speed
    // control disabled.
    void windowWithoutStateShowsPausedAtNormalSpeed()
    {
        VideoPlayBack page;
        page.show();
        page.slotChangeCurrentState(true);
        QVERIFY(child<QPushButton>(page, "_playBtn")->isChecked());
        QCOMPARE(child<QSlider>(page, "_slider")->value(), 0);
        // Levels run from 0 for a quarter to 4 for fourfold, so 2 is normal speed.
        QCOMPARE(child<PlaySpeedCtrl>(page, "_speedCtrl")->currentSpeedLevel(), 2);
        QVERIFY(!child<QPushButton>(page, "_muteBtn")->isChecked());
        QVERIFY(!child<PlaySpeedCtrl>(page, "_speedCtrl")->isEnabled());
    }

    void escapeLeavesFullScreen()
    {
        VideoPlayBack page;
        page.resize(1000, 700);
        page.show();
        auto *button = child<QPushButton>(page, "_fullScreenBtn");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        // A QPointer turns null when its object is deleted, so it can tell later whether the panel
        // is gone without touching freed memory.
        QPointer<FullScreenVideoBackPanel> panel;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *full = qobject_cast<FullScreenVideoBackPanel *>(widget))
                panel = full;
        }
        QVERIFY(panel);
        // A key other than Escape must leave the panel open; without this check, a panel that
        // closes on whatever key is pressed would pass.
        QTest::keyClick(panel.data(), Qt::Key_A);
        QVERIFY(panel);
        QTest::keyClick(panel.data(), Qt::Key_Escape);
        QTRY_VERIFY(!panel);
        QVERIFY(!button->isChecked());
    }

    // The record is started while window 2 is selected but plays in window 1. Selecting window 1
    // afterwards must bring up the state of that playback, with the controls enabled, and the
    // pause must be stored under window 1.
    void playStateIsKeptByTheWindowThatPlays()
    {
        VideoPlayBack page;
        QVERIFY(playRemoteRecordWith(page, 2));
        auto *panel = child<VideoBackPanel>(page, "_viewbackPanel");
        auto *play = child<QPushButton>(page, "_playBtn");
        QCOMPARE(core()->GetSelectedIndex(), 2);
        // The record plays in window 1.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowCentre(panel, 1));
        QCOMPARE(core()->GetSelectedIndex(), 1);
        QVERIFY(play->isEnabled());
        QVERIFY(!play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Pause"));
        QVERIFY(child<PlaySpeedCtrl>(page, "_speedCtrl")->isEnabled());
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(play->isChecked());
        // The one logged command is the pause; selecting the window sent none.
        QCOMPARE(playerCalls(QStringLiteral("PlayBackCtrl")),
                 QStringList{QStringLiteral("PlayBackCtrl 1")});
        QVERIFY(page.windowState(1).paused);
    }

    // Plays a local record in window 2 and a remote one in window 1. Pause and resume apply to
    // both playbacks, while the sound belongs to one window, so the test switches between the
    // windows and compares the buttons with each one's state.
    void eachWindowShowsItsOwnPlayState()
    {
        UI_PARTS::ModalResponder responder;
        QTemporaryDir folder;
        const QString record = folder.filePath(QStringLiteral("KX5-03-080000.mp4"));
        {
            QFile file(record);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PELKOSIM1\nchannel KX5 3\n");
            // A second a frame: the shown time moves with every frame played.
            const QDateTime start(QDate(2025, 3, 1), QTime(8, 0));
            // Frame 1 is stamped 08:00:01, frame 2 08:00:02 and so on. With a full second between
            // frames, a single frame played by mistake changes the shown time.
            for (int frame = 1; frame <= 1500; ++frame)
                file.write("frame " + QByteArray::number(frame) + ' ' +
                           start.addSecs(frame).toString(Qt::ISODateWithMs).toLatin1() + '\n');
        }
        VideoPlayBack page;
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *panel = child<VideoBackPanel>(page, "_viewbackPanel");
        auto *play = child<QPushButton>(page, "_playBtn");
        auto *mute = child<QPushButton>(page, "_muteBtn");
        auto *speed = child<PlaySpeedCtrl>(page, "_speedCtrl");
        auto shownTime = [](int window) {
            return QString::fromStdString(PlayerSim_ShownTime(*core(), window));
        };

        // A local record in window 2, selected, with its sound on.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowCentre(panel, 2));
        // The record goes to the selected window, which is why window 2 is clicked first.
        page.slotPlaybackVideo(record);
        QVERIFY(core()->GetChannelState(nullptr, 2) & ChannelStateLocalPlayback);
        QTest::mouseClick(mute, Qt::LeftButton);
        // The field named muted is true while the sound is on, as the checked button is;
        // soundReportSetsTheButtonAndTheSpeedFromThePlayer compares it in the same sense.
        QTRY_VERIFY(page.windowState(2).muted);
        // A remote record in window 1, window 2 still selected.
        selectChannel(page);
        child<QRadioButton>(page, "_remoteRadioBt")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        auto *list = child<SearchResultList>(page, "_resultList");
        QTRY_COMPARE(list->rowCount(), 3);
        list->slotVideoPlayback(list->model()->index(0, 0));
        QVERIFY(core()->GetChannelState(nullptr, 1) & ChannelStateRemotePlayback);
        QCOMPARE(core()->GetSelectedIndex(), 2);
        // Starting the remote record in window 1 must not change the sound button, which still
        // shows the selected window 2.
        QVERIFY(mute->isChecked());

        // Pause with window 2 selected: it reaches both playbacks.
        PlayerSim_ClearCallLog();
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(play->isChecked());
        // Both times are kept at the moment of the pause, so they can be compared after the window
        // changes and the wait.
        const QString stillOne = shownTime(1);
        const QString stillTwo = shownTime(2);

        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowCentre(panel, 1));
        QCOMPARE(core()->GetSelectedIndex(), 1);
        QVERIFY(play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Play"));
        QVERIFY(!speed->isEnabled());
        // The sound was switched on in window 2 only, so the button is unchecked here and checked
        // again when window 2 is selected.
        QVERIFY(!mute->isChecked());

        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowCentre(panel, 2));
        QCOMPARE(core()->GetSelectedIndex(), 2);
        QVERIFY(play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Play"));
        QVERIFY(!speed->isEnabled());
        QVERIFY(mute->isChecked());
        // Five of the player's steps: both pictures stand still.
        QTest::qWait(200);
        QCOMPARE(shownTime(1), stillOne);
        QCOMPARE(shownTime(2), stillTwo);

        // One click resumes it.
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!play->isChecked());
        QCOMPARE(play->toolTip(), QStringLiteral("Pause"));
        QVERIFY(speed->isEnabled());
        QTRY_VERIFY(shownTime(2) != stillTwo);
        // One pause and one resume serve both windows. A further entry would mean that selecting a
        // window had sent a command of its own.
        QCOMPARE(playerCalls(QStringLiteral("PlayBackCtrl")),
                 (QStringList{QStringLiteral("PlayBackCtrl 1"), QStringLiteral("PlayBackCtrl 0")}));
        QVERIFY(!page.windowState(1).paused);
        QVERIFY(!page.windowState(2).paused);
    }

    // Command 4 makes the player one step faster and 3 one step slower. Playback starts at level
    // 2, so fourfold takes two steps up, and going from there to a quarter takes four steps down,
    // from 4 to 0.
    void speedChoicesReachThePlayerOncePerStep_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<int>("level");
        QTest::newRow("1x to 4x") << 1 << QStringList{QStringLiteral("_FourfoldSpeedBtn")}
                                  << QList<int>{4, 4} << 4;
        QTest::newRow("1x to 1/4x")
            << 1 << QStringList{QStringLiteral("_quarterSpeedBtn")} << QList<int>{3, 3} << 0;
        QTest::newRow("4x, then 1/4x")
            << 1
            << QStringList{QStringLiteral("_FourfoldSpeedBtn"), QStringLiteral("_quarterSpeedBtn")}
            << QList<int>{4, 4, 3, 3, 3, 3} << 0;
        // Level 2 goes up once to 3, then down twice to 1. The record plays in window 1 while
        // window 2 is selected, so the commands must not depend on the selection.
        QTest::newRow("2x, then 1/2x, another window selected")
            << 2 << QStringList{QStringLiteral("_doubleSpeedBtn"), QStringLiteral("_halfSpeedBtn")}
            << QList<int>{4, 3, 3} << 1;
    }
    // Clicks the row's segments in order and compares the complete list of commands, so a missing,
    // doubled or misplaced step fails the test.
    void speedChoicesReachThePlayerOncePerStep()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, segments);
        QFETCH(QList<int>, commands);
        QFETCH(int, level);
        VideoPlayBack page;
        QVERIFY(playRemoteRecordWith(page, selected));
        auto *speed = child<PlaySpeedCtrl>(page, "_speedCtrl");
        QVERIFY(speed->isEnabled());
        for (const QString &segment : segments)
            QTest::mouseClick(child<QPushButton>(*speed, segment.toLatin1().constData()),
                              Qt::LeftButton);
        QStringList expected;
        for (int command : commands)
            expected << QStringLiteral("PlayBackCtrl %1").arg(command);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackCtrl")), expected);
        QCOMPARE(speed->currentSpeedLevel(), level);
        // The player counts speed from normal as 0, two below the page's level: level 4 is 2 and
        // level 0 is -2.
        QCOMPARE(core()->GetPlaySpeed(1), level - 2);
        QCOMPARE(page.windowState(1).speedLevel, level);
    }

    // The level follows from the steps and the start at 2: one step up gives 3, two down give 0
    // and two up give 4.
    void soundReportSetsTheButtonAndTheSpeedFromThePlayer_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<int>("steps"); // the player's own speed change
        QTest::addColumn<int>("level");
        QTest::newRow("sound on at 2x") << 1 << true << 1 << 3;
        QTest::newRow("sound off at 1/4x") << 1 << false << -2 << 0;
        QTest::newRow("sound on at 4x, another window selected") << 2 << true << 2 << 4;
    }
    // Changes the speed in the player behind the page's back and then switches the sound. The
    // player's sound report must bring both the button and the speed control in line with the
    // player's real state.
    void soundReportSetsTheButtonAndTheSpeedFromThePlayer()
    {
        QFETCH(int, selected);
        QFETCH(bool, sound);
        QFETCH(int, steps);
        QFETCH(int, level);
        VideoPlayBack page;
        QVERIFY(playRemoteRecordWith(page, selected));
        auto *mute = child<QPushButton>(page, "_muteBtn");
        auto *speed = child<PlaySpeedCtrl>(page, "_speedCtrl");
        // Starts the button from the opposite value, so the later comparison can only succeed if
        // the report really set it.
        mute->setChecked(!sound);
        for (int i = 0; i < qAbs(steps); ++i)
            core()->PlayBackCtrl(steps > 0 ? PBCT_FAST : PBCT_SLOW);
        // The page has not been told about the steps yet, so it still shows normal speed; the
        // sound report below is what makes it read the player's speed.
        QCOMPARE(speed->currentSpeedLevel(), 2);
        // The player reports the window's sound (event 1004 or 1005).
        core()->ChannelCtrl(CCT_SOUND, sound ? 1 : 0, 1);
        QTRY_COMPARE(mute->isChecked(), sound);
        QCOMPARE(speed->currentSpeedLevel(), level);
        QCOMPARE(page.windowState(1).muted, sound);
    }

    void fullScreenEndsHoweverItsPanelGoes_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("closed") << true;
        QTest::newRow("hidden") << false;
    }
    // Leaves full screen by closing or by hiding the panel, depending on the row. Both ways must
    // uncheck the button, hand the player's display back to the page's panel and finally delete
    // the full screen panel.
    void fullScreenEndsHoweverItsPanelGoes()
    {
        QFETCH(bool, close);
        VideoPlayBack page;
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *button = child<QPushButton>(page, "_fullScreenBtn");
        auto *panel = child<VideoBackPanel>(page, "_viewbackPanel");
        QVERIFY(fullScreenPanels().isEmpty());
        // Taken after the page is exposed, when its layout has given the panel its size; the
        // player must get this same size back when full screen ends.
        const QString pageRect =
            QStringLiteral("SetDisplayRect %1x%2").arg(panel->width()).arg(panel->height());
        // Ten rounds in a row would show a panel left over from an earlier use, since exactly one
        // may exist after each click.
        for (int use = 0; use < 10; ++use) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(fullScreenPanels().size(), 1);
            QPointer<FullScreenVideoBackPanel> full = fullScreenPanels().first();
            QVERIFY(button->isChecked());
            QCOMPARE(VideoBackPanel::playerDisplay(), full.data());
            PlayerSim_ClearCallLog();
            if (close)
                full->close();
            else
                full->hide();
            // The button, the display and the logged size are checked without waiting, so they
            // must be settled when close or hide returns. Only the deletion may come later through
            // the event loop.
            QVERIFY(!button->isChecked());
            QCOMPARE(VideoBackPanel::playerDisplay(), panel);
            QCOMPARE(playerCalls(QStringLiteral("SetDisplayRect")), QStringList{pageRect});
            QTRY_VERIFY(!full);
        }
        QVERIFY(fullScreenPanels().isEmpty());
    }

private:
    static PlayerBackCore *core() { return PlayerBackCore::instance(); }

    // Shows the page, selects a window of its panel, finds the channel's
    // records on its device and plays the first in window 1 until its
    // progress comes; false when it does not.
    bool playRemoteRecordWith(VideoPlayBack &page, int selected)
    {
        UI_PARTS::ModalResponder responder;
        EventCounter events;
        page.installEventFilter(&events);
        page.resize(1200, 800);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return false;
        auto *panel = child<VideoBackPanel>(page, "_viewbackPanel");
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, windowCentre(panel, selected));
        selectChannel(page);
        child<QRadioButton>(page, "_remoteRadioBt")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        auto *list = child<SearchResultList>(page, "_resultList");
        if (!QTest::qWaitFor([list] { return list->rowCount() == 3; }))
            return false;
        list->slotVideoPlayback(list->model()->index(0, 0));
        // Waits for the start event and at least two progress reports, so the page has handled a
        // running playback before the caller looks at its controls.
        const bool playing = QTest::qWaitFor([&events] {
            return events.count(PlayStartedEvent) > 0 && events.count(ProgressEvent) > 1;
        });
        page.removeEventFilter(&events);
        // Drops the calls made by the search and the start, so callers can compare the log with
        // their own actions only.
        PlayerSim_ClearCallLog();
        return playing && core()->GetSelectedIndex() == selected;
    }

    // Shows the page, finds the channel's records on its device and plays
    // the first in window 1; the list of the records.
    SearchResultList *playRemoteRecord(VideoPlayBack &page)
    {
        UI_PARTS::ModalResponder responder;
        page.resize(1200, 800);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            qFatal("page not shown");
        selectChannel(page);
        child<QRadioButton>(page, "_remoteRadioBt")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(page, "_searchBtn"), Qt::LeftButton);
        auto *list = child<SearchResultList>(page, "_resultList");
        if (!QTest::qWaitFor([list] { return list->rowCount() == 3; }))
            qFatal("no records");
        list->slotVideoPlayback(list->model()->index(0, 0));
        if (!QTest::qWaitFor([] { return core()->isProgressValid(); }))
            qFatal("no playback");
        PlayerSim_ClearCallLog();
        return list;
    }
};

} // namespace PELKO_PLAYBACK_MODULE

// Makes the main function with an application object, which widgets need, and runs the tests. The
// moc file is included because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(PELKO_PLAYBACK_MODULE::VideoPlayBackTest)
#include "tst_videoplayback.moc"
