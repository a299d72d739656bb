#pragma once

// Controls of the server simulation, for tests and demonstrations. Process-wide
// and safe on any thread.

#include <serversetup/serversetup.h>

#include <functional>
#include <string>
#include <vector>

namespace ServerSetupSim {

// Decides the connect answer for an address; the default answers CONN_OK for
// every address. Runs on the library's thread, never under its lock.
using ConnectRule = std::function<ConnType(const std::string &ip, int port)>;
SERVERSETUP_EXPORT void setConnectRule(ConnectRule rule);

// What a decoder reports: its information and its layout (the rectangle, four
// more integers and the mirrors).
struct Layout
{
    RECT rect;
    int values[4] = {};
    std::vector<_MIRRORENTRY> mirrors;
};
SERVERSETUP_EXPORT void setMatrixInfo(int a, int b, int c);
SERVERSETUP_EXPORT void setMatrixLayout(const Layout &layout);

// What a storage server reports for its recorded channels and record indexes.
SERVERSETUP_EXPORT void setStoreLogin(LoginType login);
SERVERSETUP_EXPORT void setRecordIndex(int index);

// Which address a storage server (Windows or Linux) never answers: its connect
// is taken but no connect callback ever follows. Empty (the default): all answer.
SERVERSETUP_EXPORT void setSilentStoreAddress(const std::string &ip);

// The answer of a Linux storage server's channel query, by the address it was
// connected to, the device number and the channel; the default answers 0.
using StorageQueryRule =
    std::function<int(const std::string &ip, const std::string &deviceNumber, int channel)>;
SERVERSETUP_EXPORT void setStorageQueryRule(StorageQueryRule rule);

// Sends a raw matrix connect callback value (for values outside 0 to 4).
SERVERSETUP_EXPORT void emitMatrixConnect(IMatrixConfig *config, int value);

// Blocks until every callback queued so far has returned.
SERVERSETUP_EXPORT void waitIdle();

// The calls made so far, one line each ("connectServer 10.0.0.1:8000"), the
// latest 4096 of them; never with passwords.
SERVERSETUP_EXPORT std::vector<std::string> callLog();

// Back to the start: default rule and reports, empty log.
SERVERSETUP_EXPORT void reset();

} // namespace ServerSetupSim
