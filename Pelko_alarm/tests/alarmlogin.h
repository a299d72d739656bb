#pragma once

// Connects and logs in to the alarm server the data center names, as the
// configuration page would; true once both answered success.

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>

#include <QSignalSpy>

inline bool logInToAlarmServer()
{
    using namespace PELKO_ALARM_MODULE;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    QSignalSpy login(hub, &AlarmConfigSignals::signalAlarmServerLoginResult);
    QSignalSpy connected(hub, &AlarmConfigSignals::signalAlarmServerConnectResult);
    AlarmServerSetup::instance()->connectServer();
    if (!connected.wait(10000) || connected.at(0).at(0).value<ConnType_t>() != CONN_OK)
        return false;
    AlarmServerSetup::instance()->loginServer();
    return login.wait(10000) && login.at(0).at(0).value<ReturnCode_t>() == RET_OK;
}
