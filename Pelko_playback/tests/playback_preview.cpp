// Records a sample channel with the video player for a few seconds, then opens
// the playback page, finds the recording of today with a local search, plays
// it, and saves screenshots of the whole screen:
//   playback_preview <output folder>
// writes playback_results.png (the page with the found records),
// playback_playing.png (during the playback), playback_device.png (a device
// search's record playing in window 1 while window 2 is selected),
// playback_window_one.png (window 1 clicked), playback_fullscreen.png (full
// screen) and playback_fullscreen_closed.png (its panel closed without
// Escape). Run under a real or virtual X server, in the program folder:
// cd build/bin && xvfb-run -a ./playback_preview /tmp/shots
// With "--record <device number> <channel> <seconds>" it only records that
// channel into the store folder, as the live view does, for the client to find.
#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videobackpanel.h>
#include <Pelko_playback/videoplayback.h>

#include <cfgparser/systemconfig.h>
#include <streamview/streamview.h>

#include "playbackcache.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

void after(int milliseconds, std::function<void()> step)
{
    QTimer::singleShot(milliseconds, step);
}

// A left click on a window of the page's four (1 top left, 2 top right).
void clickWindow(QWidget *page, int window)
{
    auto *panel =
        page->findChild<PELKO_PLAYBACK_MODULE::VideoBackPanel *>(QStringLiteral("_viewbackPanel"));
    const QPoint at(((window - 1) % 2 * 2 + 1) * panel->width() / 4,
                    ((window - 1) / 2 * 2 + 1) * panel->height() / 4);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, panel->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
}

// The sample channel as the player connects it: channel 3 of device KX5.
_ST_ChnInfo sampleChannel()
{
    _ST_ChnInfo info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.szChnName, "gate cam");
    std::strcpy(info.szDevNo, "KX5");
    std::strcpy(info.szDevIP, "127.0.0.5");
    info.nChannel = 3;
    info.nWindow = 1;
    return info;
}

// Shoots the full screen, closes its panel as a window manager would and
// shoots the page again, then quits.
void fullScreen(QWidget *page, const QString &out)
{
    shoot(out + QStringLiteral("/playback_fullscreen.png"));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<PELKO_PLAYBACK_MODULE::FullScreenVideoBackPanel *>(widget))
            widget->close();
    }
    after(1500, [page, out] {
        shoot(out + QStringLiteral("/playback_fullscreen_closed.png"));
        const bool checked =
            page->findChild<QPushButton *>(QStringLiteral("_fullScreenBtn"))->isChecked();
        std::printf("full screen button %s\n", checked ? "checked" : "unchecked");
        QApplication::quit();
    });
}

} // namespace

// Records one channel for some seconds, then quits.
int recordOnly(QApplication &app, const char *device, int channelNumber, int seconds)
{
    const QByteArray store = PARSERCFG::SystemConfig::instance()->storePath().toUtf8();
    Player_SetStorePath(store.constData());
    CStreamView recorder;
    recorder.DividWindow(SPLIT_1);
    _ST_ChnInfo channel = sampleChannel();
    std::strncpy(channel.szDevNo, device, sizeof channel.szDevNo - 1);
    channel.nChannel = channelNumber;
    recorder.Connect(channel);
    after(500, [&recorder] { recorder.ChannelCtrl(CCT_LOCAL_RECORD, 1, 1); });
    after(500 + seconds * 1000, [&recorder] {
        std::printf("%s\n", recorder.GetRecordFileName(1) ? recorder.GetRecordFileName(1) : "-");
        recorder.ChannelCtrl(CCT_LOCAL_RECORD, 0, 1);
        QApplication::quit();
    });
    return app.exec();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--record") == 0)
        return recordOnly(app, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    fillPlaybackCache();
    // The player records into the configured store folder.
    const QByteArray store = PARSERCFG::SystemConfig::instance()->storePath().toUtf8();
    Player_SetStorePath(store.constData());
    std::printf("store: %s\n", store.constData());

    auto recorder = std::make_shared<CStreamView>();
    recorder->DividWindow(SPLIT_1);
    _ST_ChnInfo channel = sampleChannel();
    recorder->Connect(channel);
    after(500, [recorder] { recorder->ChannelCtrl(CCT_LOCAL_RECORD, 1, 1); });

    auto *page = new PELKO_PLAYBACK_MODULE::Pelko_playback;
    page->resize(1280, 800);
    after(4000, [recorder, page, out]() mutable {
        recorder->ChannelCtrl(CCT_LOCAL_RECORD, 0, 1);
        recorder->DisconnectAll(1);
        page->show();
        after(1500, [page, out] {
            auto *tree = page->findChild<QTreeWidget *>();
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("c3")) {
                    tree->expandAll();
                    tree->setCurrentItem(*it);
                }
            }
            page->findChild<QPushButton *>(QStringLiteral("_searchBtn"))->click();
            after(800, [page, out] {
                shoot(out + QStringLiteral("/playback_results.png"));
                auto *list = page->findChild<PELKO_PLAYBACK_MODULE::SearchResultList *>();
                std::printf("rows: %d\n", list->rowCount());
                if (list->rowCount() > 0)
                    list->slotVideoPlayback(list->model()->index(0, 0));
                after(1500, [page, out] {
                    shoot(out + QStringLiteral("/playback_playing.png"));
                    page->findChild<QPushButton *>(QStringLiteral("_stopBtn"))->click();
                    clickWindow(page, 2);
                    page->findChild<QPushButton *>(QStringLiteral("_pointBtn"))->click();
                    page->findChild<QRadioButton *>(QStringLiteral("_remoteRadioBt"))
                        ->setChecked(true);
                    page->findChild<QPushButton *>(QStringLiteral("_searchBtn"))->click();
                    after(1500, [page, out] {
                        auto *list = page->findChild<PELKO_PLAYBACK_MODULE::SearchResultList *>();
                        if (list->rowCount() > 0)
                            list->slotVideoPlayback(list->model()->index(0, 0));
                        after(1500, [page, out] {
                            shoot(out + QStringLiteral("/playback_device.png"));
                            clickWindow(page, 1);
                            after(500, [page, out] {
                                shoot(out + QStringLiteral("/playback_window_one.png"));
                                page->findChild<QPushButton *>(QStringLiteral("_fullScreenBtn"))
                                    ->click();
                                after(1500, [page, out] { fullScreen(page, out); });
                            });
                        });
                    });
                });
            });
        });
    });
    const int result = app.exec();
    delete page;
    return result;
}
