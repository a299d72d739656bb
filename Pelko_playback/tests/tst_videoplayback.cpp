#include <Pelko_playback/calendarwidget.h>
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/playspeedctrl.h>
#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videobackpanel.h>
#include <Pelko_playback/videoplayback.h>

#include <cfgparser/systemconfig.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include "playbackcache.h"

#include <QtTest>

#include <QApplication>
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

template <typename T> T *child(QWidget &page, const char *name)
{
    T *widget = page.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &guid)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == guid)
            return *it;
    }
    return nullptr;
}

} // namespace

class VideoPlayBackTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // A store folder whose name is not Latin-1 text.
    QString m_root = m_temp.filePath(QStringLiteral("\u5f55\u50cf"));
    QString m_today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    // Selects the channel "c3" in the page's camera tree.
    void selectChannel(VideoPlayBack &page)
    {
        auto *tree = child<CameraTree>(page, "_cameraBox")->getTreeWidget();
        QTRY_VERIFY(findItem(tree, QStringLiteral("c3")));
        tree->setCurrentItem(findItem(tree, QStringLiteral("c3")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        fillPlaybackCache();

        const QString ini = m_temp.filePath(QStringLiteral("sysConfig.ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Storage/path"), m_root + QLatin1Char('/'));
        }
        PARSERCFG::SystemConfig::instance()->setConfigFile(ini);
        QVERIFY(QDir(m_root).mkpath(m_today));
        for (const char *name :
             {"KX5-03-080000.mp4", "KX5-03-090000-alarm.mp4", "KX5-04-100000.mp4"}) {
            QFile file(QDir(m_root + QLatin1Char('/') + m_today).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    void init() { PlayerSim_ClearCallLog(); }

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

        list->slotVideoPlayback(list->model()->index(0, 0));
        const QString expected =
            QStringLiteral("LocalVideoPlay %1/%2/KX5-03-090000-alarm.mp4 window 0")
                .arg(m_root, m_today);
        QCOMPARE(playerCalls(QStringLiteral("LocalVideoPlay")), QStringList{expected});
    }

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
        QTRY_VERIFY(slider->value() > 0 || core()->isProgressValid());
        slider->setValue(300);
        QVERIFY(playerCalls(QStringLiteral("PlayBackSeek")).isEmpty());
        slider->resize(400, slider->height());
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        QCOMPARE(slider->value(), 500);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
        slider->setValue(100);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")).size(), 1);
        QTest::mouseClick(child<QPushButton>(page, "_stopBtn"), Qt::LeftButton);
        QVERIFY(!slider->isEnabled());
    }

    void windowWithoutStateShowsPausedAtNormalSpeed()
    {
        VideoPlayBack page;
        page.show();
        page.slotChangeCurrentState(true);
        QVERIFY(child<QPushButton>(page, "_playBtn")->isChecked());
        QCOMPARE(child<QSlider>(page, "_slider")->value(), 0);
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
        QPointer<FullScreenVideoBackPanel> panel;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *full = qobject_cast<FullScreenVideoBackPanel *>(widget))
                panel = full;
        }
        QVERIFY(panel);
        QTest::keyClick(panel.data(), Qt::Key_A);
        QVERIFY(panel);
        QTest::keyClick(panel.data(), Qt::Key_Escape);
        QTRY_VERIFY(!panel);
        QVERIFY(!button->isChecked());
    }

private:
    static PlayerBackCore *core() { return PlayerBackCore::instance(); }
};

} // namespace PELKO_PLAYBACK_MODULE

QTEST_MAIN(PELKO_PLAYBACK_MODULE::VideoPlayBackTest)
#include "tst_videoplayback.moc"
