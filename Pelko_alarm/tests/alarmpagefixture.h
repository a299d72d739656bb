#pragma once

// The alarm check pages' tests: the data center on a store of their own with
// an alarm server record, the module logged in to the server simulation, and
// alarms raised there at chosen times.

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmstore.h"

#include <Pelko_commonUseLib/pagingbrowsewidget.h>

#include <QDateTime>
#include <QLabel>
#include <QSignalSpy>

struct AlarmPageFixture
{
    AlarmStore store;

    bool open()
    {
        if (!store.open() || !store.wipe() ||
            store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1).isEmpty() ||
            store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                .isEmpty())
            return false;
        // The module keeps its alarm-to-record store under the current directory.
        if (!QDir::setCurrent(store.folder.path()))
            return false;
        PELKO_ALARM_MODULE::AlarmModuleConfig::instance();
        return true;
    }

    void close()
    {
        PELKO_ALARM_MODULE::AlarmModuleConfig::release();
        store.close();
    }

    // A fresh server with no alarms, the module logged in to it.
    static bool freshLogin()
    {
        using namespace PELKO_ALARM_MODULE;
        ServerSetupSim::reset();
        AlarmConfigSignals *hub = AlarmConfigSignals::instance();
        QSignalSpy connected(hub, &AlarmConfigSignals::signalAlarmServerConnectResult);
        QSignalSpy login(hub, &AlarmConfigSignals::signalAlarmServerLoginResult);
        AlarmServerSetup::instance()->connectServer();
        if (!connected.wait(10000) || connected.at(0).at(0).value<ConnType_t>() != CONN_OK)
            return false;
        AlarmServerSetup::instance()->loginServer();
        return login.wait(10000) && login.at(0).at(0).value<ReturnCode_t>() == RET_OK;
    }

    // Raises n alarms of KX5, a second apart from start on, oldest first;
    // their guids, oldest first.
    static QStringList raise(int n, const QDateTime &start, bool handled = false)
    {
        QStringList guids;
        for (int i = 0; i < n; ++i) {
            ServerSetupSim::Alarm alarm;
            alarm.deviceNo = "KX5";
            alarm.alarmType = "VideoMotion";
            alarm.describe = "motion " + std::to_string(i);
            alarm.areaGuid = "area-7";
            alarm.time =
                start.addSecs(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
            alarm.handled = handled;
            if (handled) {
                alarm.handler = "vqz";
                alarm.handleTime = alarm.time;
                alarm.handleDescribe = "checked";
            }
            guids << QString::fromStdString(ServerSetupSim::raiseAlarm(alarm));
        }
        // Sent to the module before the caller looks; the test fails otherwise.
        if (!alarmServerIdle())
            return QStringList();
        return guids;
    }
};

// The counts a paging bar shows.
inline QString shownTotal(QWidget *bar)
{
    return bar->findChild<QLabel *>(QStringLiteral("totallCount"))->text();
}
inline QString shownCurrent(QWidget *bar)
{
    return bar->findChild<QLabel *>(QStringLiteral("curPageCount"))->text();
}
