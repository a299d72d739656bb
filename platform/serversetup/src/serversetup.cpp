#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The library's one callback thread: interface calls queue their answers here,
// and they run in order, outside every lock of the library.
class Dispatcher
{
public:
    ~Dispatcher() { stop(); }

    void post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_tasks.push_back(std::move(task));
        m_wake.notify_all();
    }

    void waitIdle()
    {
        if (std::this_thread::get_id() == m_thread.get_id())
            return;
        std::unique_lock<std::mutex> guard(m_lock);
        m_idle.wait(guard, [this] { return m_tasks.empty() && !m_running; });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
            m_thread.join();
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = false;
        m_tasks.clear();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                break;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_running = true;
            guard.unlock();
            task();
            guard.lock();
            m_running = false;
            if (m_tasks.empty())
                m_idle.notify_all();
        }
        m_running = false;
        m_idle.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
    bool m_running = false;
    bool m_stopping = false;
};

struct SimState
{
    std::mutex lock;
    ServerSetupSim::ConnectRule rule;
    int info[3] = {0, 0, 0};
    ServerSetupSim::Layout layout;
    LoginType storeLogin = LOGIN_OK;
    int recordIndex = -1;
    std::string silentStore;
    std::condition_variable silentChanged;
    ServerSetupSim::StorageQueryRule storageQuery;
    std::vector<std::string> log;
    std::vector<ServerSetupSim::ConnectCall> connects;
};

SimState &sim()
{
    static SimState state;
    return state;
}

Dispatcher &dispatcher()
{
    static Dispatcher d;
    return d;
}

void record(std::string line)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().log.push_back(std::move(line));
}

void keepConnect(const char *kind, const char *ip, int port, const char *user, const char *password)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().connects.push_back(
        {kind, ip ? ip : "", port, user ? user : "", password ? password : ""});
}

ConnType connectAnswer(const std::string &ip, int port)
{
    ServerSetupSim::ConnectRule rule;
    {
        std::lock_guard<std::mutex> guard(sim().lock);
        rule = sim().rule;
    }
    return rule ? rule(ip, port) : CONN_OK;
}

// What every interface object shares with the callbacks it queued: the
// registered callbacks, and whether the object was released since.
template <typename Callbacks> struct Registration
{
    std::mutex lock;
    Callbacks callbacks;
    bool released = false;

    Callbacks current()
    {
        std::lock_guard<std::mutex> guard(lock);
        return released ? Callbacks{} : callbacks;
    }
};

struct MatrixCallbacks
{
    void *user = nullptr;
    MatrixConnectCallback connect = nullptr;
    MatrixInfoCallback info = nullptr;
    MatrixLayoutCallback layout = nullptr;
};

class MatrixConfig final : public IMatrixConfig
{
public:
    std::shared_ptr<Registration<MatrixCallbacks>> reg =
        std::make_shared<Registration<MatrixCallbacks>>();

    int connectServer(const char *ip, int port) override
    {
        const std::string address = ip ? ip : "";
        record("matrix connectServer " + address + ":" + std::to_string(port));
        auto r = reg;
        dispatcher().post([r, address, port] {
            const ConnType answer = connectAnswer(address, port);
            const MatrixCallbacks cb = r->current();
            if (cb.connect)
                cb.connect(cb.user, answer);
        });
        return 0;
    }
    int disconnectServer() override
    {
        record("matrix disconnectServer");
        return 0;
    }
    void RegisterCallback(void *user, MatrixConnectCallback connect, MatrixInfoCallback info,
                          MatrixLayoutCallback layout, MatrixUnusedCallback,
                          MatrixUnusedCallback) override
    {
        record("matrix RegisterCallback");
        std::lock_guard<std::mutex> guard(reg->lock);
        reg->callbacks = MatrixCallbacks{user, connect, info, layout};
    }
    LoginType login(const char *user, const char *) override
    {
        record(std::string("matrix login ") + (user ? user : ""));
        auto r = reg;
        dispatcher().post([r] {
            int info[3];
            {
                std::lock_guard<std::mutex> guard(sim().lock);
                std::memcpy(info, sim().info, sizeof info);
            }
            const MatrixCallbacks cb = r->current();
            if (cb.info)
                cb.info(cb.user, info[0], info[1], info[2]);
        });
        return LOGIN_OK;
    }
    int loginForce() override
    {
        record("matrix loginForce");
        return 1;
    }
    int setMonitorMatrix(int, int) override { return command("setMonitorMatrix"); }
    int getLayout() override
    {
        record("matrix getLayout");
        auto r = reg;
        dispatcher().post([r] {
            ServerSetupSim::Layout layout;
            {
                std::lock_guard<std::mutex> guard(sim().lock);
                layout = sim().layout;
            }
            // The library's record: a header followed by its mirror entries.
            const size_t entries = layout.mirrors.size();
            std::vector<char> block(sizeof(_MIRRORLAYOUT) + entries * sizeof(_MIRRORENTRY));
            auto *raw = reinterpret_cast<_MIRRORLAYOUT *>(block.data());
            raw->rcLayout = layout.rect;
            raw->nMirrorCount = int32_t(entries);
            std::memcpy(raw->values, layout.values, sizeof raw->values);
            if (entries)
                std::memcpy(raw->mirrors, layout.mirrors.data(), entries * sizeof(_MIRRORENTRY));
            const MatrixCallbacks cb = r->current();
            if (cb.layout)
                cb.layout(cb.user, raw);
        });
        return 0;
    }
    int swapMonitorIndex(int, int) override { return command("swapMonitorIndex"); }
    int montorConfig(bool) override { return command("montorConfig"); }
    int setScreenNum(int, int) override { return command("setScreenNum"); }
    int SetVideoRes(int, _ST_ChnInfo *, int) override { return command("SetVideoRes"); }
    int removeVideoRes(int, int) override { return command("removeVideoRes"); }
    int getVideoRes(int) override { return command("getVideoRes"); }
    int SetGroupRes(int, _ST_ChnInfo *, int, int) override { return command("SetGroupRes"); }
    int removeGroupRes(int) override { return command("removeGroupRes"); }
    int getGroupRes(int) override { return command("getGroupRes"); }
    int groupPollingCtrl(int, PollingState) override { return command("groupPollingCtrl"); }
    int clearRes(int) override { return command("clearRes"); }
    int setMontorVideoFullScreen(int, POINT) override
    {
        return command("setMontorVideoFullScreen");
    }
    int setMonitorRect(int, RECT) override { return command("setMonitorRect"); }
    int swapMonitorVideo(int, int) override { return command("swapMonitorVideo"); }

private:
    static int command(const char *name)
    {
        record(std::string("matrix ") + name);
        return 0;
    }
};

struct StoreCallbacks
{
    void *user = nullptr;
    StoreConnectCallback connect = nullptr;
    StoreRecordResCallback records = nullptr;
    StoreRecordIndexCallback index = nullptr;
};

class StoreConfig final : public IStoreConfig
{
public:
    std::shared_ptr<Registration<StoreCallbacks>> reg =
        std::make_shared<Registration<StoreCallbacks>>();
    std::shared_ptr<std::vector<_ST_ChnInfoName>> recorded =
        std::make_shared<std::vector<_ST_ChnInfoName>>();

    int connect(const char *ip, int port, const char *user, const char *password) override
    {
        const std::string address = ip ? ip : "";
        record("store connect " + address + ":" + std::to_string(port) + " " + (user ? user : ""));
        keepConnect("store", ip, port, user, password);
        {
            std::lock_guard<std::mutex> guard(sim().lock);
            if (!sim().silentStore.empty() && sim().silentStore == address)
                return 1;
        }
        auto r = reg;
        dispatcher().post([r, address, port] {
            const ConnType answer = connectAnswer(address, port);
            LoginType login;
            {
                std::lock_guard<std::mutex> guard(sim().lock);
                login = sim().storeLogin;
            }
            const StoreCallbacks cb = r->current();
            if (cb.connect)
                cb.connect(cb.user, answer, answer == CONN_OK ? login : LOGIN_FAILED);
        });
        return 1;
    }
    int disconnect() override
    {
        record("store disconnect");
        return 0;
    }
    void RegisterCallback(void *user, StoreConnectCallback connect, StoreRecordResCallback records,
                          StoreRecordIndexCallback index) override
    {
        record("store RegisterCallback");
        std::lock_guard<std::mutex> guard(reg->lock);
        reg->callbacks = StoreCallbacks{user, connect, records, index};
    }
    int setRecordRes(_ST_ChnInfoName *list, int count) override
    {
        record("store setRecordRes " + std::to_string(count));
        auto copy = std::make_shared<std::vector<_ST_ChnInfoName>>();
        if (list && count > 0)
            copy->assign(list, list + count);
        std::atomic_store(&recorded, copy);
        return 0;
    }
    int getRecordRes() override
    {
        record("store getRecordRes");
        auto r = reg;
        auto list = std::atomic_load(&recorded);
        dispatcher().post([r, list] {
            // A copy that lives only for the call, as the library's own does.
            std::vector<_ST_ChnInfoName> records(*list);
            const StoreCallbacks cb = r->current();
            if (cb.records)
                cb.records(cb.user, records.empty() ? nullptr : records.data(),
                           int(records.size()));
        });
        return 0;
    }
    int GetRecordIndex(_ST_ChnInfoName channel) override
    {
        record("store GetRecordIndex " +
               std::string(channel.info.szDevNo,
                           strnlen(channel.info.szDevNo, sizeof channel.info.szDevNo)) +
               " " + std::to_string(channel.info.nChannel));
        auto r = reg;
        dispatcher().post([r] {
            int index;
            {
                std::lock_guard<std::mutex> guard(sim().lock);
                index = sim().recordIndex;
            }
            const StoreCallbacks cb = r->current();
            if (cb.index)
                cb.index(index);
        });
        return 0;
    }
};

class BaseMatrixConfig final : public IBaseMatrixConfig
{
public:
    int connectServer(int, const char *, const char *, const char *ip, int port) override
    {
        record(std::string("base matrix connectServer ") + (ip ? ip : "") + ":" +
               std::to_string(port));
        return connectAnswer(ip ? ip : "", port) == CONN_OK ? 0 : -1;
    }
    int login() override { return 0; }
    int disconnectServer() override { return 0; }
    int reboot() override { return 0; }
    int restoreDefault(int) override { return 0; }
    int upgrade(int, const char *) override { return 0; }
    int getUpgradeState() override { return 0; }
    int reserved7() override { return 0; }
    int setScreenArrange(int, int) override { return 0; }
};

class StorageConfig final : public IStorageConfig
{
public:
    int connect(int, const char *user, const char *password, const char *ip, int port) override
    {
        record(std::string("storage connect ") + (ip ? ip : "") + ":" + std::to_string(port) + " " +
               (user ? user : ""));
        keepConnect("storage", ip, port, user, password);
        m_ip = ip ? ip : "";
        {
            // A silent server holds the caller, as a connect to a host that
            // never answers does.
            std::unique_lock<std::mutex> guard(sim().lock);
            sim().silentChanged.wait(guard, [this] { return sim().silentStore != m_ip; });
        }
        return connectAnswer(m_ip, port) == CONN_OK ? 0 : -1;
    }
    int login() override { return 0; }
    int reserved2() override { return 0; }
    int reserved3() override { return 0; }
    int reserved4() override { return 0; }
    int reserved5() override { return 0; }
    int reserved6() override { return 0; }
    int reserved7() override { return 0; }
    int queryChannel(const void *query) override
    {
        if (!query)
            return -1;
        const char *bytes = static_cast<const char *>(query);
        const std::string device(bytes + 100, strnlen(bytes + 100, 40));
        int32_t channel = 0;
        std::memcpy(&channel, bytes + 140, sizeof channel);
        record("storage queryChannel " + m_ip + " " + device + " " + std::to_string(channel));
        ServerSetupSim::StorageQueryRule rule;
        {
            std::lock_guard<std::mutex> guard(sim().lock);
            rule = sim().storageQuery;
        }
        return rule ? rule(m_ip, device, channel) : 0;
    }

private:
    std::string m_ip;
};

struct AlarmCallbacks
{
    void *user = nullptr;
    AlarmConnectCallback connect = nullptr;
    AlarmLoginCallback login = nullptr;
};

class AlarmConfig final : public IAlarmConfig
{
public:
    std::shared_ptr<Registration<AlarmCallbacks>> reg =
        std::make_shared<Registration<AlarmCallbacks>>();

    int connectServer(const char *ip, int port) override
    {
        const std::string address = ip ? ip : "";
        record("alarm connectServer " + address + ":" + std::to_string(port));
        auto r = reg;
        dispatcher().post([r, address, port] {
            const ConnType answer = connectAnswer(address, port);
            const AlarmCallbacks cb = r->current();
            if (cb.connect)
                cb.connect(cb.user, answer);
        });
        return 0;
    }
    int login(const char *user, const char *) override
    {
        record(std::string("alarm login ") + (user ? user : ""));
        auto r = reg;
        dispatcher().post([r] {
            const AlarmCallbacks cb = r->current();
            if (cb.login)
                cb.login(cb.user, RET_OK);
        });
        return 0;
    }
    int disconnectServer() override
    {
        record("alarm disconnectServer");
        return 0;
    }
    IAlarmRequest *getAlarmRequest() override { return nullptr; }
    int reserved4() override { return 0; }
    void RegisterCallback(void *user, AlarmConnectCallback connect,
                          AlarmLoginCallback login) override
    {
        record("alarm RegisterCallback");
        std::lock_guard<std::mutex> guard(reg->lock);
        reg->callbacks = AlarmCallbacks{user, connect, login};
    }
};

// Marks an object released; a callback already running for it has returned
// when this returns (unless called from a callback).
template <typename Config> void release(Config *config)
{
    if (!config)
        return;
    {
        std::lock_guard<std::mutex> guard(config->reg->lock);
        config->reg->released = true;
    }
    dispatcher().waitIdle();
    delete config;
}

} // namespace

extern "C" {
void InitServerSetupSdk()
{
    record("InitServerSetupSdk");
}

void ReleaseServerSetupSdk()
{
    record("ReleaseServerSetupSdk");
}
}

IMatrixConfig *GetMatrixConfig()
{
    return new MatrixConfig;
}

void ReleaseMatrixConfig(IMatrixConfig *config)
{
    release(static_cast<MatrixConfig *>(config));
}

IBaseMatrixConfig *CreateBaseMatrixConfig()
{
    return new BaseMatrixConfig;
}

void ReleaseBaseMatrixConfig(IBaseMatrixConfig *config)
{
    delete static_cast<BaseMatrixConfig *>(config);
}

IStoreConfig *GetStoreConfig()
{
    return new StoreConfig;
}

void ReleaseStoreConfig(IStoreConfig *config)
{
    release(static_cast<StoreConfig *>(config));
}

IStorageConfig *GetStorageConfig()
{
    return new StorageConfig;
}

void ReleaseStorageConfig(IStorageConfig *config)
{
    delete static_cast<StorageConfig *>(config);
}

IAlarmConfig *GetAlarmConfig()
{
    return new AlarmConfig;
}

void ReleaseAlarmConfig(IAlarmConfig *config)
{
    release(static_cast<AlarmConfig *>(config));
}

namespace ServerSetupSim {

void setConnectRule(ConnectRule rule)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().rule = std::move(rule);
}

void setMatrixInfo(int a, int b, int c)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().info[0] = a;
    sim().info[1] = b;
    sim().info[2] = c;
}

void setMatrixLayout(const Layout &layout)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().layout = layout;
}

void setStoreLogin(LoginType login)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().storeLogin = login;
}

void setRecordIndex(int index)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().recordIndex = index;
}

void setSilentStoreAddress(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().silentStore = ip;
    sim().silentChanged.notify_all();
}

void setStorageQueryRule(StorageQueryRule rule)
{
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().storageQuery = std::move(rule);
}

void emitMatrixConnect(IMatrixConfig *config, int value)
{
    auto r = static_cast<MatrixConfig *>(config)->reg;
    dispatcher().post([r, value] {
        const MatrixCallbacks cb = r->current();
        if (cb.connect)
            cb.connect(cb.user, static_cast<ConnType>(value));
    });
}

void waitIdle()
{
    dispatcher().waitIdle();
}

std::vector<std::string> callLog()
{
    std::lock_guard<std::mutex> guard(sim().lock);
    return sim().log;
}

std::vector<ConnectCall> connectCalls()
{
    std::lock_guard<std::mutex> guard(sim().lock);
    return sim().connects;
}

void reset()
{
    waitIdle();
    std::lock_guard<std::mutex> guard(sim().lock);
    sim().rule = nullptr;
    sim().info[0] = sim().info[1] = sim().info[2] = 0;
    sim().layout = Layout{};
    sim().storeLogin = LOGIN_OK;
    sim().recordIndex = -1;
    sim().silentStore.clear();
    sim().silentChanged.notify_all();
    sim().storageQuery = nullptr;
    sim().log.clear();
    sim().connects.clear();
}

} // namespace ServerSetupSim
