#pragma once

// The module sends its requests to the alarm server on the connection's line,
// off the test's thread: a test that reads what the server was sent, or waits
// for what it answered, first lets them go out.

#include <Pelko_alarm/alarmserversetup.h>

#include <serversetup/serversetup_sim.h>

// Until every request asked so far has been sent (and every connection ended
// has been released) and every answer the server queued has been handed to
// the callbacks; false when the requests took longer than 10 s.
inline bool alarmServerIdle()
{
    PELKO_ALARM_MODULE::AlarmServerSetup *setup = PELKO_ALARM_MODULE::AlarmServerSetup::existing();
    const bool sent = !setup || setup->waitIdle(10000);
    ServerSetupSim::waitIdle();
    return sent;
}
