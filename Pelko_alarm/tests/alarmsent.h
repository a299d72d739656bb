#pragma once

// The module sends its requests to the alarm server on the connection's line,
// off the test's thread: a test that reads what the server was sent, or waits
// for what it answered, first lets them go out.

#include <Pelko_alarm/alarmserversetup.h>

#include <serversetup/serversetup_sim.h>

#include <QTest>

// Until every request asked so far has been sent (and every connection ended
// has been released) and every answer the server queued has been handed to
// the callbacks. Requests that take longer than 10 s fail the test: what it
// checks next would be read before they went out.
[[nodiscard]] inline bool alarmServerIdle()
{
    PELKO_ALARM_MODULE::AlarmServerSetup *setup = PELKO_ALARM_MODULE::AlarmServerSetup::existing();
    const bool sent = !setup || setup->waitIdle(10000);
    ServerSetupSim::waitIdle();
    return QTest::qVerify(sent, "alarmServerIdle()", "the alarm requests took over 10 s", __FILE__,
                          __LINE__);
}
