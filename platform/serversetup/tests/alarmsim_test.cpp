// The simulated alarm server as a client's request object and event sink see it.

#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each answer as one line of text, with the thread it came on.
class Sink final : public IAlarmEvent
{
public:
    std::function<void()> duringCall; // runs inside every answer

    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
        m_threads.clear();
    }
    // Waits for at least n lines.
    bool waitFor(size_t n, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] { return m_lines.size() >= n; });
    }

    void onAlarmTypeDict(ReturnCode result, Language *entries, int count) override
    {
        std::string line = "dict " + std::to_string(result);
        for (int i = 0; i < count; ++i)
            line += std::string(" ") + entries[i].szCode + "=" + entries[i].szName;
        add(line);
    }
    void onAlarmFromServer(AlarmInfo *alarm) override { add("new " + describe(*alarm)); }
    void onAreaUnhandleAlarmCount(ReturnCode result, const char *area, int count) override
    {
        add("area " + std::to_string(result) + " " + area + " " + std::to_string(count));
    }
    void onUnhandleAlarmNum(ReturnCode result, int count) override
    {
        add("unhandled " + std::to_string(result) + " " + std::to_string(count));
    }
    void onUnhandleAlarm(ReturnCode result, AlarmInfo *alarms, int count) override
    {
        add("page " + std::to_string(result) + guids(alarms, count));
    }
    void onUnhandleAlarmBorder(ReturnCode result, AlarmInfo *alarms, int count) override
    {
        add("border " + std::to_string(result) + guids(alarms, count));
    }
    void onHistoryAlarmNum(ReturnCode result, int count) override
    {
        add("history " + std::to_string(result) + " " + std::to_string(count));
    }
    void onHistoryAlarm(ReturnCode result, AlarmInfoInDB *alarms, int count) override
    {
        add("history page " + std::to_string(result) + guids(alarms, count));
    }
    void onHistoryAlarmBorder(ReturnCode result, AlarmInfoInDB *alarms, int count) override
    {
        add("history border " + std::to_string(result) + guids(alarms, count));
    }
    void onAlarmHandleCompleteNotice(AlarmInfo *alarm) override
    {
        add("handled " + describe(*alarm));
    }
    void onDeviceAlarmTypeTotal(ReturnCode result, const char *kind, AlarmType *types,
                                int count) override
    {
        add("total " + std::to_string(result) + " " + kind + typeList(types, count));
    }
    void onDeviceAlarmTypeUndo(ReturnCode result, const char *device, const char *,
                               AlarmType *types, int count) override
    {
        add("shielded " + std::to_string(result) + " " + device + typeList(types, count));
    }
    void onDeviceAlarmTypeOpen(ReturnCode result, const char *device, const char *,
                               AlarmType *types, int count) override
    {
        add("deployed " + std::to_string(result) + " " + device + typeList(types, count));
    }
    void onUndoDeviceAlarmType(ReturnCode result, const char *device, const char *,
                               const char *type, const char *subtype) override
    {
        add("shield " + std::to_string(result) + " " + device + " " + type + "/" + subtype);
    }
    void onOpenDeviceAlarmType(ReturnCode result, const char *device, const char *,
                               const char *type, const char *subtype) override
    {
        add("deploy " + std::to_string(result) + " " + device + " " + type + "/" + subtype);
    }
    void onDeviceControlState(const char *device, bool controlled, const char *begin,
                              const char *end) override
    {
        add(std::string("control state ") + device + " " + std::to_string(controlled) + " " +
            begin + "-" + end);
    }
    void onDeviceControlResult(const char *device, int result, bool controlled, const char *begin,
                               const char *end) override
    {
        add(std::string("control result ") + device + " " + std::to_string(result) + " " +
            std::to_string(controlled) + " " + begin + "-" + end);
    }

private:
    static std::string describe(const AlarmInfo &a)
    {
        return std::string(a.szAlarmGuid) + " " + a.szAreaGuid + " " +
               std::to_string(a.nAreaUnhandleCount);
    }
    template <typename T> static std::string guids(const T *alarms, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(" ") + alarms[i].szAlarmGuid;
        return out;
    }
    static std::string typeList(const AlarmType *types, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(" ") + types[i].szAlarmType + "/" + types[i].szAlarmSubType;
        return out;
    }
    void add(const std::string &line)
    {
        if (duringCall)
            duringCall();
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(line);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<std::thread::id> m_threads;
};

class AlarmSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerSetupSim::reset();
        m_config = GetAlarmConfig();
        m_request = m_config->getAlarmRequest();
        m_request->setAlarmEvent(&m_sink);
    }
    void TearDown() override
    {
        ReleaseAlarmConfig(m_config);
        ServerSetupSim::reset();
    }

    void logIn()
    {
        m_config->connectServer("127.0.0.1", 9100);
        m_config->login("operator", "pw");
        ServerSetupSim::waitIdle();
    }
    std::vector<std::string> answers()
    {
        ServerSetupSim::waitIdle();
        return m_sink.lines();
    }
    void clearAnswers()
    {
        ServerSetupSim::waitIdle();
        m_sink.clear();
    }
    // An unhandled alarm of an area at a time of 2024-05-01.
    static std::string raise(const std::string &guid, const std::string &area,
                             const std::string &time, bool handled = false)
    {
        ServerSetupSim::Alarm alarm;
        alarm.guid = guid;
        alarm.deviceNo = "KX5";
        alarm.areaGuid = area;
        alarm.time = "2024-05-01 " + time;
        alarm.handled = handled;
        return ServerSetupSim::raiseAlarm(alarm);
    }

    Sink m_sink;
    IAlarmConfig *m_config = nullptr;
    IAlarmRequest *m_request = nullptr;
};

TEST_F(AlarmSimTest, AnswersComeOnTheLibraryThreadInTheOrderSentOutsideItsLock)
{
    logIn();
    // Reading the server inside an answer would never return under its lock.
    m_sink.duringCall = [] {
        ServerSetupSim::alarms();
        ServerSetupSim::callLog();
    };
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm getUnhandleAlarmNum" ? ServerSetupSim::Answer::late(40)
                                                   : ServerSetupSim::Answer{};
    });
    m_request->getUnhandleAlarmNum();
    m_request->getAreaUnhandleAlarmCount("area-1");
    m_request->getUnhandleAlarmBorder(50, 1);
    m_request->getHistoryAlarmNum("", "");
    m_request->getDeviceControlState("KX5");
    const std::vector<std::string> lines = answers();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"unhandled 0 0", "area 0 area-1 0", "border 0",
                                        "history 0 0", "control state KX5 0 00:00:00-23:59:59"}));
    for (std::thread::id id : m_sink.threads())
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(AlarmSimTest, RequestsWithoutALoginFail)
{
    m_request->getUnhandleAlarmNum();
    logIn();
    m_request->getUnhandleAlarmNum();
    m_config->disconnectServer();
    m_request->getUnhandleAlarmNum();
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"unhandled 1 0", "unhandled 0 0", "unhandled 1 0"}));
}

TEST_F(AlarmSimTest, NewAndHandledAlarmsCarryTheirAreaAndItsCountAfterTheChange)
{
    logIn();
    raise("g1", "area-a", "10:00:00");
    raise("g2", "area-a", "10:00:01");
    raise("g3", "area-b", "10:00:02");
    AlarmHandleInfo handling{};
    std::strcpy(handling.szAlarmGuid, "g1");
    std::strcpy(handling.szHandleDescribe, "已处理 checked");
    m_request->handleAlarm(&handling);
    m_request->handleAlarm(&handling); // handled already: no notice
    m_request->getAreaUnhandleAlarmCount("area-a");
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"new g1 area-a 1", "new g2 area-a 2", "new g3 area-b 1",
                                        "handled g1 area-a 1", "area 0 area-a 1"}));
    const auto held = ServerSetupSim::alarms();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_TRUE(held[0].handled);
    EXPECT_EQ(held[0].handler, "operator");
    EXPECT_EQ(held[0].handleDescribe, "已处理 checked");
    EXPECT_EQ(ServerSetupSim::unhandledCount("area-a"), 1);
}

// Another operator's handling reaches this client as its own does; an alarm
// handled already is not handled again.
TEST_F(AlarmSimTest, AnotherClientsHandlingIsNoticedByEveryLoggedInClient)
{
    logIn();
    raise("g1", "area-a", "10:00:00");
    raise("g2", "area-a", "10:00:01");
    EXPECT_TRUE(ServerSetupSim::handleAlarm("g1", "elsewhere", "seen"));
    EXPECT_FALSE(ServerSetupSim::handleAlarm("g1", "elsewhere", "again"));
    EXPECT_FALSE(ServerSetupSim::handleAlarm("unknown", "elsewhere", "seen"));
    AlarmHandleInfo handling{};
    std::strcpy(handling.szAlarmGuid, "g1");
    m_request->handleAlarm(&handling); // handled already: no notice
    EXPECT_EQ(answers(), (std::vector<std::string>{"new g1 area-a 1", "new g2 area-a 2",
                                                   "handled g1 area-a 1"}));
    const auto held = ServerSetupSim::alarms();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].handler, "elsewhere");
    EXPECT_EQ(held[0].handleDescribe, "seen");
    EXPECT_FALSE(held[1].handled);
}

TEST_F(AlarmSimTest, UnhandledPagesListTheNewestFirstAroundTheirAnchor)
{
    logIn();
    for (int i = 1; i <= 7; ++i)
        raise("g" + std::to_string(i), "area-a", "10:00:0" + std::to_string(i));
    struct Case
    {
        const char *what;
        std::function<void(IAlarmRequest *)> ask;
        const char *expected;
    };
    const Case cases[] = {
        {"home", [](IAlarmRequest *r) { r->getUnhandleAlarmBorder(3, 1); }, "border 0 g7 g6 g5"},
        {"trailer holds what whole pages leave",
         [](IAlarmRequest *r) { r->getUnhandleAlarmBorder(3, 0); }, "border 0 g1"},
        {"next after g5",
         [](IAlarmRequest *r) { r->getUnhandleAlarmPage("2024-05-01 10:00:05", "g5", 3, 0); },
         "page 0 g4 g3 g2"},
        {"previous before g2",
         [](IAlarmRequest *r) { r->getUnhandleAlarmPage("2024-05-01 10:00:02", "g2", 3, 1); },
         "page 0 g5 g4 g3"},
        {"previous near the top",
         [](IAlarmRequest *r) { r->getUnhandleAlarmPage("2024-05-01 10:00:06", "g6", 3, 1); },
         "page 0 g7"},
        {"anchor gone: by its time",
         [](IAlarmRequest *r) { r->getUnhandleAlarmPage("2024-05-01 10:00:05", "gone", 2, 0); },
         "page 0 g4 g3"},
        {"negative count fails", [](IAlarmRequest *r) { r->getUnhandleAlarmBorder(-1, 1); },
         "border 1"},
    };
    for (const Case &c : cases) {
        clearAnswers();
        c.ask(m_request);
        EXPECT_EQ(answers(), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST_F(AlarmSimTest, HistoryPagesStayInsideTheLastRangeSent)
{
    logIn();
    for (int i = 1; i <= 9; ++i)
        raise("h" + std::to_string(i), "area-a", "10:00:0" + std::to_string(i), true);
    raise("u1", "area-a", "10:00:05"); // unhandled: not history
    clearAnswers();
    m_request->getHistoryAlarmNum("2024-05-01 10:00:03", "2024-05-01 10:00:07");
    m_request->getHistoryAlarmPage("2024-05-01 10:00:07", "h7", 10, 0);
    m_request->getHistoryAlarmBorder("2024-05-01 10:00:01", "2024-05-01 10:00:04", 2, 1);
    m_request->getHistoryAlarmPage("2024-05-01 10:00:03", "h3", 10, 0);
    m_request->getHistoryAlarmPage("2024-05-01 10:00:02", "h2", 10, 1);
    EXPECT_EQ(answers(), (std::vector<std::string>{"history 0 5", "history page 0 h6 h5 h4 h3",
                                                   "history border 0 h4 h3", "history page 0 h2 h1",
                                                   "history page 0 h4 h3"}));
}

TEST_F(AlarmSimTest, DeviceControlAnswersCarryTheBeginAndEndTimesOfDay)
{
    logIn();
    m_request->setDeviceControl("KX5", "08:00:00", "18:30:00");
    m_request->getDeviceControlState("KX5");
    m_request->removeDeviceControl("KX5");
    m_request->getDeviceControlState("KX5");
    m_request->setDeviceControl("", "08:00:00", "18:30:00");
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "control result KX5 0 1 08:00:00-18:30:00",
                             "control state KX5 1 08:00:00-18:30:00",
                             "control result KX5 0 0 08:00:00-18:30:00",
                             "control state KX5 0 08:00:00-18:30:00",
                             "control result  1 0 00:00:00-23:59:59",
                         }));
    EXPECT_FALSE(ServerSetupSim::deviceControl("KX5").controlled);
}

TEST_F(AlarmSimTest, DeviceAlarmTypesAreShieldedAndDeployed)
{
    logIn();
    ServerSetupSim::setDeviceAlarmTypes(
        "ipc", {{"VideoMotion", "MotionStart"}, {"VideoLoss", "LossStart"}});
    m_request->getDeviceAlarmTypeTotal("ipc");
    m_request->undoDeviceAlarmType("KX5", "ipc", "VideoLoss", "LossStart");
    m_request->getDeviceAlarmTypeOpen("KX5", "ipc");
    m_request->getDeviceAlarmTypeUndo("KX5", "ipc");
    m_request->getDeviceAlarmTypeOpen("KX6", "ipc");
    m_request->openDeviceAlarmType("KX5", "ipc", "VideoLoss", "LossStart");
    m_request->getDeviceAlarmTypeUndo("KX5", "ipc");
    EXPECT_EQ(answers(), (std::vector<std::string>{
                             "total 0 ipc VideoMotion/MotionStart VideoLoss/LossStart",
                             "shield 0 KX5 VideoLoss/LossStart",
                             "deployed 0 KX5 VideoMotion/MotionStart",
                             "shielded 0 KX5 VideoLoss/LossStart",
                             "deployed 0 KX6 VideoMotion/MotionStart VideoLoss/LossStart",
                             "deploy 0 KX5 VideoLoss/LossStart",
                             "shielded 0 KX5",
                         }));
}

TEST_F(AlarmSimTest, RuleFailsOrSilencesAnswers)
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm login" ? ServerSetupSim::Answer::fails(3) // wrong password
                                     : ServerSetupSim::Answer{};
    });
    std::vector<int> logins;
    m_config->RegisterCallback(&logins, nullptr, [](void *user, ReturnCode result) {
        static_cast<std::vector<int> *>(user)->push_back(result);
    });
    logIn();
    EXPECT_EQ(logins, std::vector<int>{3});
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm getAlarmTypeDict"      ? ServerSetupSim::Answer::fails(1)
               : call == "alarm getUnhandleAlarmNum" ? ServerSetupSim::Answer::never()
                                                     : ServerSetupSim::Answer{};
    });
    logIn();
    m_request->getAlarmTypeDict();
    m_request->getUnhandleAlarmNum();
    m_request->getAreaUnhandleAlarmCount("area-a");
    EXPECT_EQ(answers(), (std::vector<std::string>{"dict 1", "area 0 area-a 0"}));
    EXPECT_EQ(logins, (std::vector<int>{3, 0}));
}

TEST_F(AlarmSimTest, TheTypeDictionaryIsTheScriptedOne)
{
    logIn();
    ServerSetupSim::setAlarmTypeDict({{"VideoMotion", "移动侦测"}, {"MotionStart", "Start"}});
    m_request->getAlarmTypeDict();
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"dict 0 VideoMotion=移动侦测 MotionStart=Start"}));
}

TEST_F(AlarmSimTest, RaisedAlarmsReachLoggedInSinksAtTheirInterval)
{
    ServerSetupSim::startAlarms(10, {{"KX5", "area-a"}, {"KX6", "area-b"}});
    logIn();
    ASSERT_TRUE(m_sink.waitFor(4, 10s));
    ServerSetupSim::stopAlarms();
    const auto held = ServerSetupSim::alarms();
    ASSERT_GE(held.size(), 4u);
    // Sources and types in turn.
    for (size_t i = 1; i < held.size(); ++i) {
        EXPECT_NE(held[i].deviceNo, held[i - 1].deviceNo);
        EXPECT_NE(held[i].alarmType, held[i - 1].alarmType);
        EXPECT_EQ(held[i].areaGuid, held[i].deviceNo == "KX5" ? "area-a" : "area-b");
    }
    // Stopped: nothing more.
    const size_t count = ServerSetupSim::alarms().size();
    ServerSetupSim::waitIdle();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ServerSetupSim::alarms().size(), count);
}

TEST_F(AlarmSimTest, TheRunningClientsSwitchReadsOnlyItsFormat)
{
    struct Case
    {
        const char *value;
        bool reads;
    };
    const Case cases[] = {
        {"5:KX5@3f2a", true},
        {"30:KX5@area-1,KX6@area-2", true},
        {"5:KX5@", true},
        {"", false},
        {"5", false},
        {"0:KX5@a", false},
        {"x:KX5@a", false},
        {"-5:KX5@a", false},
        {"5:", false},
        {"5:KX5", false},
        {"5:@area", false},
        {"5:KX5@a,", false},
        {"999999:KX5@a", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ServerSetupSim::startAlarmsFromSwitch(c.value), c.reads) << c.value;
        ServerSetupSim::stopAlarms();
    }
}

TEST_F(AlarmSimTest, AtItsCapTheServerMakesRoomWithHandledAlarmsOnly)
{
    constexpr int Cap = 10000;
    // Two handled alarms among the oldest, the rest unhandled.
    for (int i = 0; i < Cap; ++i)
        raise("", "area-a", "10:00:00", i == 3 || i == 70);
    logIn();
    EXPECT_EQ(raise("n1", "area-a", "11:00:00"), "n1");
    EXPECT_EQ(raise("n2", "area-a", "11:00:01"), "n2");
    auto held = ServerSetupSim::alarms();
    ASSERT_EQ(held.size(), size_t(Cap));
    EXPECT_TRUE(std::none_of(held.begin(), held.end(), [](const auto &a) { return a.handled; }));
    EXPECT_EQ(held.front().guid, "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(held.back().guid, "n2");

    // All unhandled: a new alarm is refused, and no one hears of it.
    EXPECT_EQ(raise("n3", "area-a", "11:00:02"), "");
    EXPECT_EQ(raise("h1", "area-a", "11:00:03", true), "");
    held = ServerSetupSim::alarms();
    EXPECT_EQ(held.size(), size_t(Cap));
    EXPECT_EQ(held.back().guid, "n2");
    EXPECT_EQ(answers(), (std::vector<std::string>{"new n1 area-a 9999", "new n2 area-a 10000"}));

    // Once one is handled, it makes room.
    AlarmHandleInfo handling{};
    std::strcpy(handling.szAlarmGuid, "n1");
    m_request->handleAlarm(&handling);
    ServerSetupSim::waitIdle();
    EXPECT_EQ(raise("n4", "area-a", "11:00:04"), "n4");
    held = ServerSetupSim::alarms();
    EXPECT_EQ(held.size(), size_t(Cap));
    EXPECT_TRUE(
        std::none_of(held.begin(), held.end(), [](const auto &a) { return a.guid == "n1"; }));
}

TEST_F(AlarmSimTest, ADisconnectIsAnsweredWithTheDisconnectResult)
{
    struct Results
    {
        std::mutex lock;
        std::vector<int> connects;
    } results;
    m_config->RegisterCallback(
        &results,
        [](void *user, ConnType result) {
            auto *r = static_cast<Results *>(user);
            std::lock_guard<std::mutex> guard(r->lock);
            r->connects.push_back(result);
        },
        [](void *, ReturnCode) {});
    logIn();
    m_config->disconnectServer();
    m_request->getUnhandleAlarmNum();
    EXPECT_EQ(answers(), (std::vector<std::string>{"unhandled 1 0"}));
    std::lock_guard<std::mutex> guard(results.lock);
    EXPECT_EQ(results.connects, (std::vector<int>{CONN_OK, CONN_DISCONNECT}));
}

// A sink replaced (or removed) may be freed at once: the replacement returns
// only after the old sink's callback in progress has returned.
TEST_F(AlarmSimTest, ReplacingTheSinkWaitsForItsCallbackInProgress)
{
    logIn();
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool replaced = false;
    bool returned = false;
    m_sink.duringCall = [&] {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        // A replacement that did not wait would be done well within this.
        changed.wait_for(guard, 200ms, [&] { return replaced; });
        returned = true;
    };
    raise("r1", "area-a", "10:00:00");
    std::thread replacer;
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, 10s, [&] { return entered; }));
        replacer = std::thread([&] {
            m_request->setAlarmEvent(nullptr);
            std::lock_guard<std::mutex> guard(lock);
            replaced = true;
            EXPECT_TRUE(returned);
            changed.notify_all();
        });
    }
    replacer.join();
    m_sink.duringCall = nullptr;
    raise("r2", "area-a", "10:00:01");
    EXPECT_EQ(answers(), (std::vector<std::string>{"new r1 area-a 1"}));
}

} // namespace
