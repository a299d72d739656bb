// Shows the alarm check page logged in to the server simulation, with
// unhandled alarms in the latest tab (two of them checked, one of a device
// number the account system does not know) and a searched history, then the
// alarm video window of that unknown device with its bars, then a handling
// that a silent server never completes, and saves screenshots of the whole
// screen:
//   alarmcheck_preview <output folder> [zh_cn]
// writes alarmcheck_hint.png, alarmcheck_latest.png, alarmcheck_history.png,
// alarmcheck_unknown_device.png and alarmcheck_handle_failed.png.
// Run under a real or virtual X server:
//   cd build/bin && xvfb-run -a ./alarmcheck_preview /tmp/shots
// Its data center and store live in a temporary folder.
#include <Pelko_alarm/alarmeventoperpage.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmpagefixture.h"
#include "preview.h"

#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

using namespace PELKO_ALARM_MODULE;

namespace {

// Handled alarms of the last hours, for the history.
void raiseHistory()
{
    const char *const handlers[] = {"vqz", "admin"};
    const char *const describes[] = {"Checked on site", "False alarm: a cat", "Door closed"};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 64; ++i) {
        ServerSetupSim::Alarm alarm;
        alarm.deviceNo = i % 3 ? "KX5" : "KX6";
        alarm.alarmType = i % 2 ? "301" : "302";
        alarm.alarmSubType = "3011";
        alarm.describe = i % 2 ? "Movement at the north gate" : "Video lost";
        alarm.time = now.addSecs(-600 * (64 - i))
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                         .toStdString();
        alarm.handled = true;
        alarm.handler = handlers[i % 2];
        alarm.handleTime = now.addSecs(-600 * (64 - i) + 120)
                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                               .toStdString();
        alarm.handleDescribe = describes[i % 3];
        ServerSetupSim::raiseAlarm(alarm);
    }
}

// The two ticked alarms handled while the server never answers: the wait
// runs out and the page says the handling failed. The dialogs are modal: the
// steps run from timers inside their event loops.
void handleOnASilentServer(const QString &out, LatestAlarmCheckPage *latest)
{
    AlarmVideoDlgManager::instance()->clearAll();
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm handleAlarm" ? ServerSetupSim::Answer::never()
                                           : ServerSetupSim::Answer();
    });
    latest->setWaitTimeoutMs(1500);
    after(800, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialog->findChild<QLineEdit *>(QStringLiteral("describeLineEt"))
            ->setText(QStringLiteral("Checked on site"));
        dialog->findChild<QPushButton *>(QStringLiteral("handleBt"))->click();
    });
    after(3500, [out] {
        shoot(out + QStringLiteral("/alarmcheck_handle_failed.png"));
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
        QApplication::quit();
    });
    after(300,
          [latest] { latest->findChild<QPushButton *>(QStringLiteral("handleAlarmBt"))->click(); });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = startPreview(app, argc, argv, translator);

    AlarmPageFixture fixture;
    if (!fixture.open() ||
        fixture.store.addDevice(QStringLiteral("KX6"), QStringLiteral("Yard camera"), 3, 1)
            .isEmpty())
        return 1;
    ServerSetupSim::setAlarmTypeDict(
        {{"301", "Motion detection"}, {"302", "Video loss"}, {"3011", "Start"}});

    AlarmEventOperPage page;
    page.setGeometry(
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
    page.show();
    auto *tabs = page.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *latest = page.findChild<LatestAlarmCheckPage *>();
    auto *latestTable = latest->findChild<LatestAlarmTableWt *>();

    after(800, [&] {
        shoot(out + QStringLiteral("/alarmcheck_hint.png"));
        if (!AlarmPageFixture::freshLogin()) {
            std::printf("login failed\n");
            QApplication::exit(1);
            return;
        }
        ServerSetupSim::setAlarmTypeDict(
            {{"301", "Motion detection"}, {"302", "Video loss"}, {"3011", "Start"}});
        AlarmInteractionPort::instance()->slotAlarmServerLoginResult(RET_OK);
        raiseHistory();
        // Unhandled alarms arrive one by one, as news.
        for (int i = 0; i < 12; ++i) {
            ServerSetupSim::Alarm alarm;
            alarm.deviceNo = i == 9 ? "QZ-404" : i % 2 ? "KX5" : "KX6";
            alarm.alarmType = i % 3 ? "301" : "302";
            alarm.alarmSubType = "3011";
            alarm.describe = i % 3 ? "Movement at the north gate" : "Video lost";
            alarm.time = QDateTime::currentDateTime()
                             .addSecs(-60 * (12 - i))
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             .toStdString();
            ServerSetupSim::raiseAlarm(alarm);
        }
        after(1500, [&] {
            // The alarm video windows the news opened would cover the page.
            AlarmVideoDlgManager::instance()->clearAll();
            latest->slotGetAlarmTotalCount();
            latestTable->setCheckedByKeyValue(latestTable->getRowKeyValue(1));
            latestTable->setCheckedByKeyValue(latestTable->getRowKeyValue(2));
            after(800, [&] {
                shoot(out + QStringLiteral("/alarmcheck_latest.png"));
                tabs->setCurrentIndex(1);
                page.findChild<HistoryAlarmCheckPage *>()
                    ->findChild<QPushButton *>(QStringLiteral("searchBt"))
                    ->click();
                after(1500, [&] {
                    shoot(out + QStringLiteral("/alarmcheck_history.png"));
                    tabs->setCurrentIndex(0);
                    ServerSetupSim::Alarm unknown;
                    unknown.deviceNo = "QZ-404";
                    unknown.alarmType = "301";
                    unknown.alarmSubType = "3011";
                    unknown.describe = "Movement at the north gate";
                    ServerSetupSim::raiseAlarm(unknown);
                    after(1000, [&] {
                        // The pointer over the window shows its bars.
                        if (AlarmVideoDlg *window =
                                AlarmVideoDlgManager::instance()->dialogs().value("QZ-404")) {
                            QEvent enter(QEvent::Enter);
                            QApplication::sendEvent(window, &enter);
                        }
                        after(500, [&] {
                            shoot(out + QStringLiteral("/alarmcheck_unknown_device.png"));
                            handleOnASilentServer(out, latest);
                        });
                    });
                });
            });
        });
    });
    const int result = app.exec();
    fixture.close();
    return result;
}
