#pragma once
// The fake account server's in-memory records and the answers to every
// request of the protocol.

#include <cjson/cJSON.h>

#include <string>

namespace pelko::testsupport {

class AccountStore
{
public:
    AccountStore();
    ~AccountStore();
    AccountStore(const AccountStore &) = delete;
    AccountStore &operator=(const AccountStore &) = delete;

    // The reply line (without "\r\n") to a parsed request, or "" when the
    // request number is unknown to the protocol.
    std::string answer(const cJSON *request);
    // The reply line refusing a request with ret (store unchanged).
    std::string refusal(const cJSON *request, int ret) const;

    bool loadSeed(const std::string &json, std::string *error);
    std::string dump() const;
    void addAccount(const std::string &usr, const std::string &password,
                    const std::string &roleguid);
    void addDevices(int devices, int channelsEach);

private:
    cJSON *table(const char *name) const;
    cJSON *addDevice(cJSON *device, bool makeChannels);
    std::string newGuid();

    cJSON *m_tables;
    unsigned long m_nextGuid = 1;
};

// Reply numbers are request numbers plus one.
constexpr int replyNumberOf(int requestNumber)
{
    return requestNumber + 1;
}

} // namespace pelko::testsupport
