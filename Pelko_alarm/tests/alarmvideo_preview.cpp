// Records a few seconds of a sample device as an alarm video window does,
// links an alarm to the recording, then shows the handling dialog and the
// recording view (small, after the end, full screen), with the alarm video
// window's button bar beside the dialog, then five alarm video windows over a
// main window, and saves screenshots of the whole screen:
//   alarmvideo_preview <output folder> [zh_cn]
// writes handlealarm.png, recording_small.png, recording_end.png,
// recording_full.png, alarmwindows.png and handle_disconnected.png. Run under a real or virtual X
// server:
//   cd build/bin && xvfb-run -a ./alarmvideo_preview /tmp/shots
// Its data center, store and recordings live in a temporary folder.
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>
#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_alarm/handlealarmdlg.h>

#include "alarmstore.h"
#include "preview.h"
#include "storagefolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

using namespace PELKO_ALARM_MODULE;

namespace {

void doubleClick(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    QMouseEvent event(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Five devices alarm one after the other over a main window; the latest
// window shows its bars.
void showAlarmWindows(const AlarmHint &first, const QString &out)
{
    auto *mainWindow = new QMainWindow;
    auto *label = new QLabel(QStringLiteral("Main window"), mainWindow);
    label->setAlignment(Qt::AlignCenter);
    mainWindow->setCentralWidget(label);
    mainWindow->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    mainWindow->show();
    PARSERCFG::SystemConfig::instance()->setMainWindow(mainWindow);
    const QStringList devices{QStringLiteral("KX6"), QStringLiteral("KX7"), QStringLiteral("KX8"),
                              QStringLiteral("KX9"), first.deviceId};
    for (int i = 0; i < devices.size(); ++i) {
        AlarmHint alarm = first;
        alarm.alarmGuid = QStringLiteral("window-alarm-%1").arg(i);
        alarm.deviceId = devices.at(i);
        alarm.deviceName =
            i + 1 < devices.size() ? QStringLiteral("Camera %1").arg(i + 6) : first.deviceName;
        after(300 * i, [alarm] { AlarmVideoDlgManager::instance()->slotNewAlarmComing(alarm); });
    }
    after(300 * devices.size() + 2500, [out] {
        AlarmVideoDlg *large = AlarmVideoDlgManager::instance()->dialogAtIndex(4);
        QCoreApplication::postEvent(large, new QEvent(QEvent::Enter));
        after(700, [out] {
            shoot(out + QStringLiteral("/alarmwindows.png"));
            // The handle button without an alarm server: its message box.
            after(800, [out] {
                shoot(out + QStringLiteral("/handle_disconnected.png"));
                if (QWidget *box = QApplication::activeModalWidget())
                    box->close();
                AlarmVideoDlgManager::instance()->clearAll();
                QApplication::quit();
            });
            AlarmVideoDlgManager::instance()->dialogAtIndex(4)->slotHandleAlarmBtClicked();
        });
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = startPreview(app, argc, argv, translator);

    StorageFolder folder;
    AlarmStore store;
    if (!folder.open() || !store.open() || !store.wipe())
        return 1;
    const QString device =
        store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1);
    QList<QPair<QString, int>> channels{{device, 1}};
    for (int i = 6; i <= 9; ++i) {
        channels.append({store.addDevice(QStringLiteral("KX%1").arg(i),
                                         QStringLiteral("Camera %1").arg(i), 3, 1),
                         1});
    }
    const QString area = store.addArea(channels);
    store.core()->EditOneRegion(area, QStringLiteral("North gate"), QString());
    AlarmModuleConfig::instance();
    AlarmInteractionPort::instance()->slotGetAlarmTypeDictComing(
        RET_OK, {{QStringLiteral("301"), QStringLiteral("Motion detection")}});

    AlarmHint alarm;
    alarm.alarmGuid = QStringLiteral("preview-alarm");
    alarm.deviceId = QStringLiteral("KX5");
    alarm.deviceName = QStringLiteral("Gate camera");
    alarm.alarmSubType = QStringLiteral("301");
    alarm.alarmDescribe = QStringLiteral("Movement at the <north> gate");
    alarm.areaGuid = area;

    auto recorder = std::make_shared<AlarmVideoPanel>();
    recorder->resize(640, 480);
    recorder->setAlarmVideoMode();
    recorder->setLinkDeviceID(alarm.deviceId);

    after(3000, [=] {
        AlarmVideoRelation::instance()->addRelation({alarm.alarmGuid, recorder->recordFileName()});
        std::printf("recording: %s\n", qPrintable(recorder->recordFileName()));
        recorder->clear();

        // The alarm video window's button bar, small and large, beside it.
        for (int mode : {0, 1}) {
            auto *bar = new AlarmVideoOperButtonsWt;
            bar->setDisplayMode(mode);
            bar->setSoundClosed(mode == 1);
            bar->setGeometry(100, 100 + mode * 80, 400, bar->height());
            bar->show();
            after(900, [bar] { bar->hide(); });
        }
        auto *handle = new HandleAlarmDlg;
        handle->show();
        handle->findChild<QLineEdit *>(QStringLiteral("describeLineEt"))
            ->setText(QStringLiteral("Checked on site"));
        after(800, [=] {
            shoot(out + QStringLiteral("/handlealarm.png"));
            handle->hide();
            auto *view = new AlarmVideoRecordingViewDlg;
            view->show();
            view->showAlarmRecording(alarm);
            QCoreApplication::postEvent(view, new QEvent(QEvent::Enter));
            after(1000, [=] {
                shoot(out + QStringLiteral("/recording_small.png"));
                after(4000, [=] {
                    shoot(out + QStringLiteral("/recording_end.png"));
                    doubleClick(view->findChild<AlarmVideoPanel *>());
                    after(1500, [=] {
                        shoot(out + QStringLiteral("/recording_full.png"));
                        view->hide();
                        showAlarmWindows(alarm, out);
                    });
                });
            });
        });
    });
    const int result = app.exec();
    AlarmModuleConfig::release();
    store.close();
    return result;
}
