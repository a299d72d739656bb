// Storage servers: the Windows kind keeps the list of channels it records and
// answers through callbacks; the Linux kind keeps its channel set and answers
// at once.

#include "simcore_p.h"

#include <algorithm>
#include <map>
#include <optional>

namespace ServerSetupSim {
namespace Internal {
namespace {

// A Linux storage server records at most this many channels.
constexpr size_t MaxStorageChannels = 512;
// "Connect success" in a Windows server's recording state codes.
constexpr int RecordingConnected = 3;

// Everything here is guarded by lock. A server exists only as a map entry under its address, so
// its channels outlive the interface objects, and two objects connected to one address share them.
struct StorageState
{
    std::mutex lock;
    LoginType storeLogin = LOGIN_OK;
    // When set, GetRecordIndex answers with it for every server instead of searching the list.
    std::optional<int> recordIndex;
    // The address whose connects are accepted but never answered; empty means no such server.
    std::string silentStore;
    StoreStateRule storeState;
    StorageStatusRule storageStatus;
    StorageQueryRule storageQuery;
    std::map<std::string, std::vector<_ST_ChnInfoName>> store;        // Windows, by address
    std::map<std::string, std::vector<StorageChannelRecord>> storage; // Linux, by address
};

StorageState &state()
{
    // Never deleted, so an answer still running at exit can use it.
    static StorageState *s = new StorageState;
    return *s;
}

std::string num(int value)
{
    return std::to_string(value);
}

// The answers of one Windows storage server keep their order; a late one holds
// back no other server's.
std::string storeLane(const std::string &ip)
{
    return "store " + ip;
}

// Registration::call copies the set as a whole, so a running answer never mixes the user pointer
// of one registration with the functions of another. A null function means that answer is dropped.
struct StoreCallbacks
{
    void *user = nullptr;
    StoreConnectCallback connect = nullptr;
    StoreRecordResCallback records = nullptr;
    StoreRecordIndexCallback index = nullptr;
};
using StoreRegistration = Registration<StoreCallbacks>;

// A request's return value says only whether it was taken; the outcome comes through a callback.
// Queued answers hold reg rather than this, so the object may be deleted before they run, and
// Registration::call then drops them. m_caller has no lock, so calls on one object must not
// overlap.
class StoreConfig final : public IStoreConfig
{
public:
    std::shared_ptr<StoreRegistration> reg = std::make_shared<StoreRegistration>();
    StoreRegistration &registration() { return *reg; }

    // Returns 1 when the request was taken and 0 when it failed, the reverse of the other calls
    // here, where 0 is success. After a 0 no callback follows.
    int connect(const char *ip, int port, const char *user, const char *password) override
    {
        // Kept even when the connect fails, so later calls on this object work on this address.
        m_caller.ip = text(ip);
        const Answer answer =
            m_caller.askConnect("connect", {m_caller.ip + ":" + num(port), text(user)}, password);
        if (answer.result != 0)
            return 0; // failed at once
        {
            std::lock_guard<std::mutex> guard(state().lock);
            if (answer.silent ||
                (!state().silentStore.empty() && state().silentStore == m_caller.ip))
                return 1;
        }
        // The connect rule and the login result are both read at delivery, so changing them while
        // the answer waits still takes effect.
        dispatcher().post(
            [r = reg, ip = m_caller.ip, port] {
                const ConnType result = connectAnswer(ip, port);
                LoginType login;
                {
                    std::lock_guard<std::mutex> guard(state().lock);
                    // A refused connection reports LOGIN_FAILED whatever setStoreLogin chose.
                    login = result == CONN_OK ? state().storeLogin : LOGIN_FAILED;
                }
                // The state lock is released by now, so the callback may call back into this
                // object.
                r->call([&](const StoreCallbacks &cb) {
                    if (cb.connect)
                        cb.connect(cb.user, result, login);
                });
            },
            answer.delayMs, storeLane(m_caller.ip));
        return 1;
    }
    // Keeps the address and the queued answers: a later getStoreRecordRes still reads the same
    // server. A delay is spent sleeping in the calling thread.
    int disconnect() override
    {
        return settle(m_caller.ask("disconnect"), [] { return 0; });
    }
    void RegisterCallback(void *user, StoreConnectCallback connect, StoreRecordResCallback records,
                          StoreRecordIndexCallback index) override
    {
        m_caller.note("RegisterCallback");
        // Answers already queued use the new callbacks, as they are read at delivery. This does
        // not wait for a callback in progress.
        reg->set(StoreCallbacks{user, connect, records, index});
    }
    // The server keeps the list it is sent and answers with it, as its record
    // list, through the records callback.
    int setStoreRecordRes(_ST_ChnInfoName *list, int count) override
    {
        // Safe to build before the count is checked, since sentRecords gives no bytes for a null
        // list or a count of 0 or less.
        const Answer answer = m_caller.ask("setStoreRecordRes", {num(count)},
                                           sentRecords(list, count), sizeof(_ST_ChnInfoName));
        // When the rule fails the call, the list is not stored and no callback comes. A delay does
        // not hold up the caller; it goes to the posted answer.
        return failOr(answer, [&] {
            if (count < 0 || (count > 0 && !list))
                return -1;
            {
                std::lock_guard<std::mutex> guard(state().lock);
                // Replaces the whole list. A count of 0, with or without a list, empties it.
                state().store[m_caller.ip].assign(list, list + count);
            }
            // Outside the block above, because sendRecordList takes the state lock again.
            sendRecordList(answer);
            return 0;
        });
    }
    // A server that was never sent a list answers with a null pointer and count 0.
    int getStoreRecordRes() override
    {
        const Answer answer = m_caller.ask("getStoreRecordRes");
        return failOr(answer, [&] {
            sendRecordList(answer);
            return 0;
        });
    }
    // Answers with the zero-based place in the list, or -1 when the channel is not in it. With
    // device A channels 1 and 2 stored in that order, channel 2 gives 1. The search is done now,
    // so a list sent before the answer is delivered does not change it.
    int GetRecordIndex(_ST_ChnInfoName channel) override
    {
        const Answer answer =
            m_caller.ask("GetRecordIndex", {}, sentRecords(&channel, 1), sizeof channel);
        return failOr(answer, [&] {
            int index = -1;
            {
                std::lock_guard<std::mutex> guard(state().lock);
                if (state().recordIndex) {
                    index = *state().recordIndex;
                } else {
                    const std::vector<_ST_ChnInfoName> &list = state().store[m_caller.ip];
                    const std::string device = fieldText(channel.info.szDevNo);
                    auto at = std::find_if(list.begin(), list.end(), [&](const _ST_ChnInfoName &r) {
                        return fieldText(r.info.szDevNo) == device &&
                               r.info.nChannel == channel.info.nChannel;
                    });
                    if (at != list.end())
                        index = int(at - list.begin());
                }
            }
            // A silenced request still returns 0; only the callback is missing.
            if (!answer.silent)
                dispatcher().post(
                    [r = reg, index] {
                        r->call([&](const StoreCallbacks &cb) {
                            if (cb.index)
                                cb.index(index);
                        });
                    },
                    answer.delayMs, storeLane(m_caller.ip));
            return 0;
        });
    }

private:
    // The server's record list as it holds it now, each with its recording
    // state, through the records callback, as late as the rule says.
    void sendRecordList(const Answer &answer)
    {
        // Taken at the call, not at delivery, so a later setStoreRecordRes does not alter an
        // answer already queued.
        std::vector<_ST_ChnInfoName> records;
        StoreStateRule rule;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            records = state().store[m_caller.ip];
            rule = state().storeState;
        }
        // Works on the copy, so the stored records keep the state they were sent with, and without
        // the lock, so the rule may use functions that take it.
        for (_ST_ChnInfoName &r : records)
            r.nState = rule ? rule(m_caller.ip, fieldText(r.info.szDevNo), r.info.nChannel)
                            : RecordingConnected;
        if (answer.silent)
            return;
        dispatcher().post(
            [r = reg, records = std::move(records)]() mutable {
                // The library's array lives only for the call.
                std::vector<_ST_ChnInfoName> list(records);
                r->call([&](const StoreCallbacks &cb) {
                    if (cb.records)
                        cb.records(cb.user, list.empty() ? nullptr : list.data(), int(list.size()));
                });
            },
            answer.delayMs, storeLane(m_caller.ip));
    }

    Caller m_caller{"store", {}};
};

// Device number and channel number together identify a channel. Differences in other fields do not
// count, nor do bytes after the NUL in the device number.
bool sameChannel(const StorageChannelRecord &a, const StorageChannelRecord &b)
{
    return fieldText(a.szDevNo) == fieldText(b.szDevNo) && a.nChannel == b.nChannel;
}

// Takes calls from several threads at once: each call works on the server
// the interface was connected to when the call was made, and answers from it
// however late, even when the interface has been connected elsewhere since.
class StorageConfig final : public IStorageConfig
{
public:
    int connect(int mode, const char *user, const char *password, const char *ip, int port) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Calls made while the new connect is still waiting find no connection and get -1.
            m_connected = false;
        }
        // A local caller, so m_lock is not held while connectAtOnce sleeps out a delay.
        Caller caller{"storage", {}};
        const int result = connectAtOnce(caller, "connect", mode, user, ip, port, password);
        std::lock_guard<std::mutex> guard(m_lock);
        // Taken over even after a refusal; m_connected is what stops later calls from reaching
        // that server.
        m_caller = caller;
        m_connected = result == 0;
        return result;
    }
    // Checks only that there is a connection, and changes nothing on the server.
    int login() override
    {
        return onServer("login", {},
                        [](std::vector<StorageChannelRecord> &, const std::string &) { return 0; });
    }
    // Succeeds without a connection too, and is recorded under the last address used.
    int disconnect() override
    {
        Caller caller{"storage", {}};
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_connected = false;
            caller = m_caller;
        }
        return settle(caller.ask("disconnect"), [] { return 0; });
    }
    int reserved3() override { return -1; }
    // Adds new channels at the end and replaces those already held, all or nothing. A channel
    // listed twice in one request ends with its last record.
    int addChannels(const StorageChannelRecord *channels, int count) override
    {
        return onServer(
            "addChannels", {num(count)},
            [&](std::vector<StorageChannelRecord> &held, const std::string &) {
                if (count < 0 || (count > 0 && !channels))
                    return -1;
                // Changed in a copy, so a refusal leaves the set as it was: with 511 held, two new
                // channels make 513, which is over 512, and the 511 stay. If one of the two is
                // already held, the total is 512 and is accepted.
                std::vector<StorageChannelRecord> next = held;
                for (int i = 0; i < count; ++i) {
                    auto at = std::find_if(next.begin(), next.end(), [&](const auto &c) {
                        return sameChannel(c, channels[i]);
                    });
                    // Replaced in place, which keeps the position queryChannel reports.
                    if (at != next.end())
                        *at = channels[i];
                    else
                        next.push_back(channels[i]);
                }
                if (next.size() > MaxStorageChannels)
                    return -1;
                held = std::move(next);
                return 0;
            },
            sentRecords(channels, count));
    }
    // Channels the server does not hold are ignored and the result is still 0. The rest keep their
    // order but move up: deleting the first of three turns positions 2 and 3 into 1 and 2.
    int deleteChannels(const StorageChannelRecord *channels, int count) override
    {
        return onServer(
            "deleteChannels", {num(count)},
            [&](std::vector<StorageChannelRecord> &held, const std::string &) {
                if (count < 0 || (count > 0 && !channels))
                    return -1;
                held.erase(std::remove_if(held.begin(), held.end(),
                                          [&](const StorageChannelRecord &c) {
                                              return std::any_of(
                                                  channels, channels + count,
                                                  [&](const auto &d) { return sameChannel(c, d); });
                                          }),
                           held.end());
                return 0;
            },
            sentRecords(channels, count));
    }
    // Empties the set but leaves the connection open.
    int resetChannels() override
    {
        return onServer("resetChannels", {},
                        [](std::vector<StorageChannelRecord> &held, const std::string &) {
                            held.clear();
                            return 0;
                        });
    }
    // Returns how many records were written, or a negative value on failure.
    int getChannels(StorageChannelRecord *channels, int capacity) override
    {
        std::vector<StorageChannelRecord> held;
        std::string answeredBy;
        const int result = onServer(
            "getChannels", {num(capacity)},
            [&](std::vector<StorageChannelRecord> &server, const std::string &ip) {
                if (capacity < 0 || (!channels && capacity > 0))
                    return -1;
                // A smaller array gets only the front of the set: with 10 held and a capacity of
                // 4, the first 4 are copied and 4 is returned.
                held.assign(server.begin(),
                            server.begin() + std::min<size_t>(server.size(), size_t(capacity)));
                answeredBy = ip;
                return 0;
            });
        // A positive failure from the rule is negated, so 5 comes back as -5 and cannot be read as
        // a count of channels.
        if (result != 0)
            return result < 0 ? result : -result;
        StorageStatusRule rule;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            rule = state().storageStatus;
        }
        // Runs after the state lock is released, so the status rule may take it. The status goes
        // only into the caller's array, not into the server's set.
        for (size_t i = 0; i < held.size(); ++i) {
            channels[i] = held[i];
            putText(channels[i].szStatus,
                    rule ? rule(answeredBy, fieldText(held[i].szDevNo), held[i].nChannel)
                         : std::string("connected"));
        }
        return int(held.size());
    }
    // The query is read as a whole StorageChannelRecord, so it must point to at least that many
    // bytes; only device and channel number are used. A null query is recorded with an empty
    // device and channel 0, then refused.
    int queryChannel(const void *query) override
    {
        StorageChannelRecord wanted{};
        if (query)
            std::memcpy(&wanted, query, sizeof wanted);
        const std::string device = fieldText(wanted.szDevNo);
        int position = 0;
        std::string answeredBy;
        const int result =
            onServer("queryChannel", {device, num(wanted.nChannel)},
                     [&](std::vector<StorageChannelRecord> &held, const std::string &ip) {
                         if (!query)
                             return -1;
                         answeredBy = ip;
                         auto at = std::find_if(held.begin(), held.end(), [&](const auto &c) {
                             return sameChannel(c, wanted);
                         });
                         // One-based, so that 0 can mean not held: the first channel gives 1.
                         position = at == held.end() ? 0 : int(at - held.begin()) + 1;
                         return 0;
                     });
        if (result != 0)
            return result < 0 ? result : -result;
        StorageQueryRule rule;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            rule = state().storageQuery;
        }
        // The rule replaces the position, but only after the call itself has succeeded.
        return rule ? rule(answeredBy, device, wanted.nChannel) : position;
    }

private:
    // A call on the channel set of the server connected when it was made; -1
    // without a connection.
    template <typename F>
    int onServer(const char *name, std::vector<std::string> args, F &&f, std::string records = {})
    {
        // Copied under m_lock and used from then on, so a connect or disconnect during the delay
        // does not redirect this call.
        Caller caller{"storage", {}};
        bool connected;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            caller = m_caller;
            connected = m_connected;
        }
        // The delay is slept before the state lock is taken, so a slow server does not block the
        // others. A failure from the rule comes before the -1 for no connection.
        return settle(
            caller.ask(name, std::move(args), std::move(records), sizeof(StorageChannelRecord)),
            [&] {
                if (!connected)
                    return -1;
                std::lock_guard<std::mutex> guard(state().lock);
                // f runs with the state lock held and must not call anything that takes it. An
                // address seen for the first time gets an empty set here.
                return f(state().storage[caller.ip], caller.ip);
            });
    }

    std::mutex m_lock; // m_caller and m_connected
    Caller m_caller{"storage", {}};
    bool m_connected = false;
};

} // namespace

// Interface objects are not touched: one that was connected stays so and finds an empty set.
void resetStorage()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().storeLogin = LOGIN_OK;
    state().recordIndex.reset();
    state().silentStore.clear();
    state().storeState = nullptr;
    state().storageStatus = nullptr;
    state().storageQuery = nullptr;
    state().store.clear();
    state().storage.clear();
}

} // namespace Internal

using namespace Internal;

// Applies to every Windows server, including connects queued but not yet answered.
void setStoreLogin(LoginType login)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().storeLogin = login;
}

// Stays in force until reset; a negative value is passed on like any other.
void setRecordIndex(int index)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().recordIndex = index;
}

// Holds one address at a time, compared as text with the one given to connect. An empty string
// turns it off.
void setSilentStoreAddress(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().silentStore = ip;
}

void setStoreStateRule(StoreStateRule rule)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().storeState = std::move(rule);
}

void setStorageStatusRule(StorageStatusRule rule)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().storageStatus = std::move(rule);
}

void setStorageQueryRule(StorageQueryRule rule)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().storageQuery = std::move(rule);
}

// Uses find rather than the index operator, so asking about an unknown address does not create a
// server. The records are as sent, password fields included.
std::vector<_ST_ChnInfoName> storeRecords(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(state().lock);
    auto it = state().store.find(ip);
    return it == state().store.end() ? std::vector<_ST_ChnInfoName>{} : it->second;
}

// The status text is the one the client sent, not the one getChannels fills in.
std::vector<StorageChannelRecord> storageChannels(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(state().lock);
    auto it = state().storage.find(ip);
    return it == state().storage.end() ? std::vector<StorageChannelRecord>{} : it->second;
}

} // namespace ServerSetupSim

IStoreConfig *GetStoreConfig()
{
    return new ServerSetupSim::Internal::StoreConfig;
}

// Expects an object from GetStoreConfig, as the cast is unchecked. Called from inside a callback,
// it does not wait for that callback to end.
void ReleaseStoreConfig(IStoreConfig *config)
{
    ServerSetupSim::Internal::releaseConfig<ServerSetupSim::Internal::StoreConfig>(config);
}

IStorageConfig *GetStorageConfig()
{
    return new ServerSetupSim::Internal::StorageConfig;
}

// A plain delete is enough because these calls answer before they return and queue nothing. Calls
// on other threads must have returned first.
void ReleaseStorageConfig(IStorageConfig *config)
{
    delete static_cast<ServerSetupSim::Internal::StorageConfig *>(config);
}
