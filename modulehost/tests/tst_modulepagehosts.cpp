#include <modulehost/playbackcheck.h>

#include <Pelko_playback/videoplayback.h>

#include <QtTest>

using namespace MODULEHost;

// The playback tab holds the playback module's page, filling the tab.
class tst_PlayBackCheck : public QObject
{
    Q_OBJECT

private slots:
    void describesThePlaybackTab()
    {
        PlayBackCheck view;
        QCOMPARE(view.displayName(), QStringLiteral("V-Playback"));
        QCOMPARE(view.descriptionName(), QStringLiteral("Video Playback"));
        QVERIFY(view.icon().endsWith(QLatin1String("images/icon_tab_video_palyback.png")));
        QCOMPARE(view.tabFlag(), TAB_PLAYBACK);
    }

    void pageFillsTheTabAndFollowsMoves()
    {
        PlayBackCheck view;
        view.resize(1100, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *page = view.findChild<PELKO_PLAYBACK_MODULE::Pelko_playback *>();
        QVERIFY(page);
        QCOMPARE(page->parentWidget(), &view);
        QCOMPARE(page->geometry(), view.rect());
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("PELKO_PLAYBACK_MODULE__VideoPlayBack")));
        view.WindowMoved();
    }
};

QTEST_MAIN(tst_PlayBackCheck)
#include "tst_playbackcheck.moc"
