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

// Which address a storage server (Windows or Linux) never answers: a Windows
// server's connect is taken but no connect callback ever follows; a Linux
// server's connect blocks its caller until the address is no longer silent
// (another address or reset). Empty (the default): all answer.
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

// The calls made so far, one line each ("connectServer 10.0.0.1:8000"); never
// with passwords.
SERVERSETUP_EXPORT std::vector<std::string> callLog();

// The arguments of every storage-server connect so far (kind "store" for a
// Windows, "storage" for a Linux server), passwords included, so that a test
// can tell which server was sent which credentials. Never logged.
struct ConnectCall
{
    std::string kind;
    std::string ip;
    int port = 0;
    std::string user;
    std::string password;
};
SERVERSETUP_EXPORT std::vector<ConnectCall> connectCalls();

// Back to the start: default rule and reports, empty log and connect list.
SERVERSETUP_EXPORT void reset();

} // namespace ServerSetupSim
