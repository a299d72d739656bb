// The alarm server: alarms with their areas, handling and history, the alarm
// types of devices and their control times; one server for the process. Each
// request is answered on the library's thread in the order sent.

#include "simcore_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <set>

namespace ServerSetupSim {
namespace Internal {
namespace {

// The server holds this many alarms at most, so a client that runs for days
// with alarms raised at an interval never grows it: handled ones make room
// first, and unhandled ones are never dropped.
constexpr size_t MaxAlarms = 10000;

// Each pair is a type code and its display name. getAlarmTypeDict sends the list as it stands, and
// it is kept apart from the types a device kind can raise.
Pairs defaultDict()
{
    return {{"VideoMotion", "Motion detection"}, {"VideoLoss", "Video loss"},
            {"VideoBlind", "Video blind"},       {"AlarmLocal", "Alarm input"},
            {"MotionStart", "Motion started"},   {"LossStart", "Signal lost"},
            {"BlindStart", "Camera covered"},    {"InputClosed", "Input closed"}};
}

// The pairs here are alarm type and subtype, not code and name. All four kinds start from the same
// list, and setDeviceAlarmTypes can later replace it for one kind without touching the others.
std::map<std::string, Pairs> defaultKindTypes()
{
    const Pairs types = {{"VideoMotion", "MotionStart"},
                         {"VideoLoss", "LossStart"},
                         {"VideoBlind", "BlindStart"},
                         {"AlarmLocal", "InputClosed"}};
    return {{"card", types}, {"dvr", types}, {"ipc", types}, {"nvr", types}};
}

// What a client has registered. RegisterCallback fills the first three fields and setAlarmEvent
// the last, so either can change while the other stays.
struct AlarmCallbacks
{
    void *user = nullptr;
    AlarmConnectCallback connect = nullptr;
    AlarmLoginCallback login = nullptr;
    IAlarmEvent *events = nullptr;
};

// What the server knows of one client connection (one IAlarmConfig).
struct Session
{
    Registration<AlarmCallbacks> reg;
    // Guards the fields below it. They are written both by the client's own calls and by tasks on
    // the library's thread. It is released before callbacks run, since a callback may send a
    // request that takes it again.
    std::mutex lock;
    bool connected = false;
    bool loggedIn = false;
    // Stored by login whatever its result, but read only for requests that passed the login check;
    // it becomes the handler name of the alarms this client handles.
    std::string user;
    // The range of the last history count or border sent.
    std::string historyBegin;
    // Both ends are set when the request is sent, not when it is answered, and getHistoryAlarmPage
    // copies them when it is sent. Both empty, as at the start, means the whole history.
    std::string historyEnd;

    bool isLoggedIn()
    {
        std::lock_guard<std::mutex> guard(lock);
        return loggedIn;
    }
};

struct AlarmServer
{
    // Guards everything below. It is not recursive, so functions that lock it themselves, such as
    // deviceControl and raiseAlarm, must not be called while it is held.
    std::mutex lock;
    // Sorted by alarm time, with equal times in order of arrival. raiseAlarm keeps this order, and
    // paging relies on it.
    std::vector<Alarm> alarms; // oldest first
    uint64_t raised = 0;       // numbers the guids it gives
    Pairs dict = defaultDict();
    std::map<std::string, Pairs> kindTypes = defaultKindTypes();
    // Device number to the (type, subtype) pairs switched off for it. A pair not listed is open,
    // so a device without an entry has nothing switched off.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> shielded;
    // By device number. An entry appears with the first change made to a device, and deviceControl
    // answers a default record for the rest.
    std::map<std::string, DeviceControl> control;
    // Weak, so that this list never keeps a released client's session alive. Expired entries are
    // skipped by liveSessions and cleared out when the next AlarmConfig is made.
    std::vector<std::weak_ptr<Session>> sessions;

    // The caller holds the lock. This scans the whole list, so a count reflects a change only if
    // it is taken after the change.
    int unhandled(const std::string &area) const
    {
        return int(std::count_if(alarms.begin(), alarms.end(),
                                 [&](const Alarm &a) { return !a.handled && a.areaGuid == area; }));
    }

    // The alarms that pass, newest first.
    template <typename Pass> std::vector<const Alarm *> select(Pass &&pass) const
    {
        // The pointers lead into alarms, so they hold only while the lock is kept and nothing is
        // inserted or erased. Callers copy out what they need before letting go of it.
        std::vector<const Alarm *> out;
        for (auto it = alarms.rbegin(); it != alarms.rend(); ++it)
            if (pass(*it))
                out.push_back(&*it);
        return out;
    }
};

AlarmServer &server()
{
    // Never deleted, so threads and tasks that still run while the process exits find a live
    // server and a usable mutex.
    static AlarmServer *s = new AlarmServer;
    return *s;
}

// Year first and zero padded, so comparing two of these texts compares the times. The insertion
// order, the history range and the paging anchor all depend on that; another format would break
// them.
std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // The reentrant form, because now() is reached from the generator's thread, the library's
    // thread and callers' threads, which would otherwise share one static buffer.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The number goes in as 12 hexadecimal digits: 1 ends in 000000000001 and 255 in 0000000000ff. The
// text is then 36 characters long, which fits the buffer with its terminator.
std::string newGuid(uint64_t n)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx",
                  static_cast<unsigned long long>(n));
    return text;
}

// The fields both alarm records share, at the same offsets.
template <typename Record> Record alarmRecord(const Alarm &a)
{
    // Cleared first, so the fields that only one of the two records has are zero until toInfo or
    // toStored fills them.
    Record r{};
    putText(r.szAlarmGuid, a.guid);
    putText(r.szDeviceNo, a.deviceNo);
    putText(r.szDeviceType, a.deviceType);
    putText(r.szAlarmType, a.alarmType);
    putText(r.szAlarmSubType, a.alarmSubType);
    putText(r.szAlarmDescribe, a.describe);
    putText(r.szAlarmTime, a.time);
    return r;
}

// The count is passed in because it needs the server's list and lock, while this function works
// from the alarm alone.
AlarmInfo toInfo(const Alarm &a, int areaCount)
{
    AlarmInfo r = alarmRecord<AlarmInfo>(a);
    putText(r.szAreaGuid, a.areaGuid);
    r.nAreaUnhandleCount = areaCount;
    return r;
}

AlarmInfoInDB toStored(const Alarm &a)
{
    AlarmInfoInDB r = alarmRecord<AlarmInfoInDB>(a);
    putText(r.szHandler, a.handler);
    putText(r.szHandleTime, a.handleTime);
    putText(r.szHandleDescribe, a.handleDescribe);
    return r;
}

// Indexes into a list made by select(), so 0 is the newest alarm. The default is an empty range.
struct Range
{
    size_t first = 0;
    size_t last = 0; // one past
};

// The newest (home) or the oldest page of n alarms, newest first; the oldest
// page holds what is left over by whole pages from the newest.
Range borderPage(size_t n, int count, bool home)
{
    // With 25 alarms and a count of 10, the newest page is {0, 10} and the oldest {20, 25}, the 5
    // left over. With 20 alarms the oldest is {10, 20}, a whole page. The count must not be
    // negative, which page() checks first.
    const size_t size = size_t(count);
    // A zero size would divide by zero in the remainder below, and zero alarms would make the
    // subtraction wrap around.
    if (size == 0 || n == 0)
        return {};
    if (home)
        return {0, std::min(size, n)};
    // When nothing is left over, n is a non-zero multiple of size, so taking a whole page off it
    // cannot go below zero.
    const size_t rest = n % size;
    return {n - (rest ? rest : size), n};
}

// The count alarms just newer (previous) or just older than the anchor, which
// is found by guid, or else by its time.
Range anchoredPage(const std::vector<const Alarm *> &list, const std::string &time,
                   const std::string &guid, int count, bool previous)
{
    const size_t size = size_t(count);
    // An empty guid is never looked up, so a client can anchor by time alone.
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const Alarm *a) { return !guid.empty() && a->guid == guid; });
    size_t newer; // alarms before the anchor in the list
    size_t older; // index of the first alarm after it
    if (at != list.end()) {
        newer = size_t(at - list.begin());
        older = newer + 1;
    } else {
        // The list is newest first, so the number of later alarms is also the index where they
        // end. For times 12:05, 12:04, 12:03, 12:02 and an anchor of 12:03, newer is 2 and older
        // is 3. Alarms at exactly the anchor's time fall in neither page. An empty time counts
        // every alarm as newer, so the previous page is then the oldest one.
        newer = size_t(std::count_if(list.begin(), list.end(),
                                     [&](const Alarm *a) { return a->time > time; }));
        older = size_t(
            std::find_if(list.begin(), list.end(), [&](const Alarm *a) { return a->time < time; }) -
            list.begin());
    }
    // The page ends right at the anchor: with 7 newer alarms and a count of 3 it is {4, 7}. With
    // only 2 newer and a count of 5 the min stops the unsigned subtraction at 0, giving {0, 2}.
    if (previous)
        return {newer - std::min(newer, size), newer};
    // If nothing is older, older equals the list's size and the range comes out empty.
    return {older, std::min(list.size(), older + size)};
}

// The unhandled alarms; the history: the handled ones between begin and end
// (either empty: open).
bool unhandled(const Alarm &a)
{
    return !a.handled;
}
std::function<bool(const Alarm &)> history(const std::string &begin, const std::string &end)
{
    // Captures copies, as the filter is used after the arguments may be gone. The bounds are
    // inclusive and apply to the time the alarm was raised, not handled. They compare as text, so
    // an end of a bare date leaves out that day's alarms, because the longer text sorts after it.
    return [=](const Alarm &a) {
        return a.handled && (begin.empty() || a.time >= begin) && (end.empty() || a.time <= end);
    };
}

std::string num(int value)
{
    return std::to_string(value);
}

using Delivery = std::function<void(IAlarmEvent &)>;
// Runs on the library's thread; failure is the rule's result, or RET_FAILED
// when the session is not logged in, else 0. Gives what the sink is sent.
using Work = std::function<Delivery(int failure, Session &session)>;

// An empty list reaches the sink as a null pointer with a count of 0; the standard leaves open
// what data() gives for an empty vector.
template <typename T> T *data(std::vector<T> &v)
{
    return v.empty() ? nullptr : v.data();
}

std::vector<AlarmType> typeList(const Pairs &pairs)
{
    std::vector<AlarmType> out;
    for (const auto &p : pairs) {
        AlarmType t{};
        putText(t.szAlarmType, p.first);
        putText(t.szAlarmSubType, p.second);
        out.push_back(t);
    }
    return out;
}

// The client's requests. Each copies its arguments into strings on the caller's thread, since the
// pointers may be gone when the work runs, and passes the work to send(). The work reads or
// changes the server under its lock and returns a delivery, which calls the sink after the lock is
// released. A return of 0 means the request was accepted, not that it succeeded; the result comes
// with the event.
class AlarmRequest final : public IAlarmRequest
{
public:
    AlarmRequest(std::shared_ptr<Session> session, const Caller &caller)
        : m_session(std::move(session)), m_caller(caller)
    {
    }

    // Takes effect at once instead of in line with the requests. Answers still queued go to the
    // sink registered at the time they are delivered.
    int setAlarmEvent(IAlarmEvent *events) override
    {
        m_caller.note("setAlarmEvent");
        // The sink replaced may be freed once this returns.
        m_session->reg.replace([events](AlarmCallbacks &cb) { cb.events = events; });
        return 0;
    }
    int getAlarmTypeDict() override
    {
        return send("getAlarmTypeDict", {}, [](int failure, Session &) -> Delivery {
            std::vector<Language> entries;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                for (const auto &entry : server().dict) {
                    Language l{};
                    putText(l.szCode, entry.first);
                    putText(l.szName, entry.second);
                    entries.push_back(l);
                }
            }
            // The delivery owns the records, so the pointer given to the sink is good only during
            // the call. It is mutable because the sink takes a pointer to non-const records.
            return [failure, entries](IAlarmEvent &e) mutable {
                e.onAlarmTypeDict(ReturnCode(failure), data(entries), int(entries.size()));
            };
        });
    }
    int handleAlarm(const AlarmHandleInfo *handling) override
    {
        const std::string guid = handling ? fieldText(handling->szAlarmGuid) : std::string();
        const std::string describe =
            handling ? fieldText(handling->szHandleDescribe) : std::string();
        // Without a record there is nothing to queue: the call is noted, fails at once and brings
        // no event.
        if (!handling) {
            m_caller.note("handleAlarm");
            return -1;
        }
        return send(
            "handleAlarm", {guid},
            [guid, describe](int failure, Session &session) -> Delivery {
                // An empty delivery means no event. The client hears nothing when the request
                // fails, when the guid is unknown or when the alarm is already handled.
                if (failure)
                    return nullptr;
                std::string user;
                {
                    // The name is copied and the session's lock released before the server's is
                    // taken, so the two are never nested and no lock order has to be kept.
                    std::lock_guard<std::mutex> guard(session.lock);
                    user = session.user;
                }
                AlarmInfo handled;
                {
                    std::lock_guard<std::mutex> guard(server().lock);
                    auto &alarms = server().alarms;
                    auto it = std::find_if(alarms.begin(), alarms.end(), [&](const Alarm &a) {
                        return !a.handled && a.guid == guid;
                    });
                    if (it == alarms.end())
                        return nullptr;
                    Alarm &a = *it;
                    a.handled = true;
                    a.handler = user;
                    a.handleTime = now();
                    a.handleDescribe = describe;
                    // Counted after the alarm is marked, so it is no longer included: with 3
                    // unhandled in the area before, the event reports 2. This event goes only to
                    // the client that sent the request, unlike the one from the free handleAlarm.
                    handled = toInfo(a, server().unhandled(a.areaGuid));
                }
                return
                    [handled](IAlarmEvent &e) mutable { e.onAlarmHandleCompleteNotice(&handled); };
            },
            sentRecords(handling, 1), sizeof(AlarmHandleInfo));
    }
    int getAreaUnhandleAlarmCount(const char *areaGuid) override
    {
        const std::string area = text(areaGuid);
        return send("getAreaUnhandleAlarmCount", {area}, [area](int failure, Session &) {
            int count = 0;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                count = server().unhandled(area);
            }
            return Delivery([=](IAlarmEvent &e) {
                e.onAreaUnhandleAlarmCount(ReturnCode(failure), area.c_str(), count);
            });
        });
    }
    int getUnhandleAlarmNum() override
    {
        // Counts over all areas, unlike getAreaUnhandleAlarmCount.
        return send("getUnhandleAlarmNum", {}, [](int failure, Session &) {
            int count = 0;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                count =
                    int(std::count_if(server().alarms.begin(), server().alarms.end(), unhandled));
            }
            return Delivery(
                [=](IAlarmEvent &e) { e.onUnhandleAlarmNum(ReturnCode(failure), count); });
        });
    }
    int getUnhandleAlarmPage(const char *alarmTime, const char *alarmGuid, int count,
                             int previous) override
    {
        // The client pages by sending back the time and guid of an alarm it already has. The
        // anchor is searched among unhandled alarms only, so if it has been handled meanwhile its
        // guid is not found and its time decides.
        const std::string time = text(alarmTime), guid = text(alarmGuid);
        return send("getUnhandleAlarmPage", {time, guid, num(count), num(previous)},
                    [=](int failure, Session &) {
                        return page(
                            failure, count, unhandled,
                            [&](const auto &list) {
                                return anchoredPage(list, time, guid, count, previous != 0);
                            },
                            &IAlarmEvent::onUnhandleAlarm);
                    });
    }
    int getUnhandleAlarmBorder(int count, int home) override
    {
        return send("getUnhandleAlarmBorder", {num(count), num(home)}, [=](int failure, Session &) {
            return page(
                failure, count, unhandled,
                [&](const auto &list) { return borderPage(list.size(), count, home != 0); },
                &IAlarmEvent::onUnhandleAlarmBorder);
        });
    }
    int getHistoryAlarmNum(const char *beginTime, const char *endTime) override
    {
        const std::string begin = text(beginTime), end = text(endTime);
        // Stored before the request is queued, so a page request sent straight after uses this
        // range, even if this one's answer is late, fails or never comes.
        setHistoryRange(begin, end);
        return send("getHistoryAlarmNum", {begin, end}, [=](int failure, Session &) {
            int count = 0;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                count = int(server().select(history(begin, end)).size());
            }
            return Delivery(
                [=](IAlarmEvent &e) { e.onHistoryAlarmNum(ReturnCode(failure), count); });
        });
    }
    int getHistoryAlarmPage(const char *alarmTime, const char *alarmGuid, int count,
                            int previous) override
    {
        const std::string time = text(alarmTime), guid = text(alarmGuid);
        std::string begin, end;
        {
            // The range is fixed now. A count or border request sent later changes it for later
            // pages, not for this one while it waits.
            std::lock_guard<std::mutex> guard(m_session->lock);
            begin = m_session->historyBegin;
            end = m_session->historyEnd;
        }
        return send("getHistoryAlarmPage", {time, guid, num(count), num(previous)},
                    [=](int failure, Session &) {
                        return page(
                            failure, count, history(begin, end),
                            [&](const auto &list) {
                                return anchoredPage(list, time, guid, count, previous != 0);
                            },
                            &IAlarmEvent::onHistoryAlarm);
                    });
    }
    int getHistoryAlarmBorder(const char *beginTime, const char *endTime, int count,
                              int home) override
    {
        const std::string begin = text(beginTime), end = text(endTime);
        setHistoryRange(begin, end);
        return send(
            "getHistoryAlarmBorder", {begin, end, num(count), num(home)},
            [=](int failure, Session &) {
                return page(
                    failure, count, history(begin, end),
                    [&](const auto &list) { return borderPage(list.size(), count, home != 0); },
                    &IAlarmEvent::onHistoryAlarmBorder);
            });
    }
    int getDeviceAlarmTypeTotal(const char *deviceType) override
    {
        const std::string kind = text(deviceType);
        return send("getDeviceAlarmTypeTotal", {kind}, [kind](int failure, Session &) {
            std::vector<AlarmType> types;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                // An unknown kind is not an error: the answer has an empty list and the result
                // unchanged.
                const auto it = server().kindTypes.find(kind);
                if (it != server().kindTypes.end())
                    types = typeList(it->second);
            }
            return Delivery([=](IAlarmEvent &e) mutable {
                e.onDeviceAlarmTypeTotal(ReturnCode(failure), kind.c_str(), data(types),
                                         int(types.size()));
            });
        });
    }
    int getDeviceAlarmTypeUndo(const char *deviceNo, const char *deviceType) override
    {
        return deviceTypes("getDeviceAlarmTypeUndo", deviceNo, deviceType, false);
    }
    int getDeviceAlarmTypeOpen(const char *deviceNo, const char *deviceType) override
    {
        return deviceTypes("getDeviceAlarmTypeOpen", deviceNo, deviceType, true);
    }
    int undoDeviceAlarmType(const char *deviceNo, const char *deviceType, const char *alarmType,
                            const char *alarmSubType) override
    {
        return switchType("undoDeviceAlarmType", deviceNo, deviceType, alarmType, alarmSubType,
                          false);
    }
    int openDeviceAlarmType(const char *deviceNo, const char *deviceType, const char *alarmType,
                            const char *alarmSubType) override
    {
        return switchType("openDeviceAlarmType", deviceNo, deviceType, alarmType, alarmSubType,
                          true);
    }
    int setDeviceControl(const char *deviceNo, const char *beginTime, const char *endTime) override
    {
        const std::string begin = text(beginTime), end = text(endTime);
        return controlDevice("setDeviceControl", deviceNo, {begin, end}, [=](DeviceControl &c) {
            // Replaces the whole record, so times from an earlier control do not survive.
            c = DeviceControl{true, begin, end};
        });
    }
    int removeDeviceControl(const char *deviceNo) override
    {
        // Only the flag is cleared. The old times stay and are still reported in the result and by
        // getDeviceControlState.
        return controlDevice("removeDeviceControl", deviceNo, {},
                             [](DeviceControl &c) { c.controlled = false; });
    }
    int getDeviceControlState(const char *deviceNo) override
    {
        const std::string device = text(deviceNo);
        return send("getDeviceControlState", {device}, [device](int failure, Session &) {
            // No event in these cases, because this callback is given no result code that could
            // tell a failure from a device without control.
            if (failure || device.empty())
                return Delivery();
            const DeviceControl c = deviceControl(device);
            return Delivery([=](IAlarmEvent &e) {
                e.onDeviceControlState(device.c_str(), c.controlled, c.beginTime.c_str(),
                                       c.endTime.c_str());
            });
        });
    }

private:
    // Records the request and queues its answer as the rule says.
    int send(const char *name, std::vector<std::string> args, Work work, std::string records = {},
             size_t recordSize = 0)
    {
        // The caller records the request and gives the rule's answer. A silent one still returns
        // 0, and then no work runs and no event comes.
        const Answer answer = m_caller.ask(name, std::move(args), std::move(records), recordSize);
        if (answer.silent)
            return 0;
        // The task holds the session itself and not this object, so it can still run after the
        // AlarmConfig has been released.
        dispatcher().post(
            [s = m_session, failure = answer.result, work = std::move(work)] {
                // Login is checked when the request's turn comes, not when it is sent. A client
                // may therefore send login and a request back to back, and the request passes if
                // the login has succeeded by then. A failure from the rule takes precedence.
                int code = failure;
                if (code == 0 && !s->isLoggedIn())
                    code = RET_FAILED;
                // The work runs on failure too, since most requests answer with the failure code
                // and empty data. It is expected to leave the server unchanged then.
                const Delivery delivery = work(code, *s);
                if (delivery)
                    s->reg.call([&](const AlarmCallbacks &cb) {
                        if (cb.events)
                            delivery(*cb.events);
                    });
            },
            answer.delayMs);
        return 0;
    }

    void setHistoryRange(const std::string &begin, const std::string &end)
    {
        std::lock_guard<std::mutex> guard(m_session->lock);
        m_session->historyBegin = begin;
        m_session->historyEnd = end;
    }

    // A page of the alarms that pass, as records of the answer's kind, newest
    // first; pick chooses its range in the list.
    template <typename Record, typename Pass, typename Pick>
    static Delivery page(int failure, int count, Pass &&pass, Pick &&pick,
                         void (IAlarmEvent::*answer)(ReturnCode, Record *, int))
    {
        // A negative count must be caught here, because pick turns it into an unsigned size, where
        // -1 would become a huge page. A count of 0 is accepted and gives an empty page.
        if (!failure && count < 0)
            failure = RET_FAILED;
        std::vector<Record> records;
        if (!failure) {
            std::lock_guard<std::mutex> guard(server().lock);
            // The list points into the server's alarms, so the records are copied before the lock
            // goes. The delivery then works only on its own copies.
            const auto list = server().select(pass);
            const Range range = pick(list);
            // The null pointer is never read; its type picks the asRecord overload. Record itself
            // is deduced from the callback passed in, so choosing the event also chooses the
            // record.
            for (size_t i = range.first; i < range.last; ++i)
                records.push_back(asRecord(*list[i], static_cast<Record *>(nullptr)));
        }
        return [=](IAlarmEvent &e) mutable {
            (e.*answer)(ReturnCode(failure), data(records), int(records.size()));
        };
    }
    static AlarmInfo asRecord(const Alarm &a, AlarmInfo *)
    {
        // Runs under the lock that page() holds. The area is counted anew for each record, so a
        // large page over a full server scans the list many times.
        return toInfo(a, server().unhandled(a.areaGuid));
    }
    static AlarmInfoInDB asRecord(const Alarm &a, AlarmInfoInDB *) { return toStored(a); }

    int deviceTypes(const char *name, const char *deviceNo, const char *deviceType, bool open)
    {
        // Open types are the kind's list without the pairs switched off for the device. The other
        // answer is the device's switched-off pairs alone, whatever the kind. With the default
        // types and VideoLoss/LossStart switched off, an "ipc" device gets three open types and
        // one undone. An unknown kind gives an empty open list.
        const std::string device = text(deviceNo), kind = text(deviceType);
        return send(name, {device, kind}, [=](int failure, Session &) {
            if (!failure && device.empty())
                failure = RET_FAILED;
            Pairs pairs;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                const AlarmServer &s = server();
                const auto shielded = s.shielded.find(device);
                // Matches the whole pair, so switching off one subtype leaves the other subtypes
                // of the same type open.
                auto isShielded = [&](const std::pair<std::string, std::string> &t) {
                    return shielded != s.shielded.end() && shielded->second.count(t) > 0;
                };
                const auto types = s.kindTypes.find(kind);
                if (open && types != s.kindTypes.end())
                    std::copy_if(types->second.begin(), types->second.end(),
                                 std::back_inserter(pairs),
                                 [&](const auto &t) { return !isShielded(t); });
                else if (!open && shielded != s.shielded.end())
                    pairs.assign(shielded->second.begin(), shielded->second.end());
            }
            return Delivery([=, types = typeList(pairs)](IAlarmEvent &e) mutable {
                (e.*(open ? &IAlarmEvent::onDeviceAlarmTypeOpen
                          : &IAlarmEvent::onDeviceAlarmTypeUndo))(ReturnCode(failure),
                                                                  device.c_str(), kind.c_str(),
                                                                  data(types), int(types.size()));
            });
        });
    }

    int switchType(const char *name, const char *deviceNo, const char *deviceType,
                   const char *alarmType, const char *alarmSubType, bool open)
    {
        const std::string device = text(deviceNo), kind = text(deviceType), type = text(alarmType),
                          subtype = text(alarmSubType);
        return send(name, {device, kind, type, subtype}, [=](int failure, Session &) {
            // Only the device and the type are required. An empty subtype is accepted and stored
            // as a subtype of its own, not as a wildcard.
            if (!failure && (device.empty() || type.empty()))
                failure = RET_FAILED;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                // The device kind is not part of the key; it is only echoed in the answer. The
                // lookup creates an empty set for a new device, which reads the same as no entry.
                // Repeating a switch changes nothing, because a set holds a pair once.
                auto &shielded = server().shielded[device];
                if (open)
                    shielded.erase({type, subtype});
                else
                    shielded.insert({type, subtype});
            }
            return Delivery([=](IAlarmEvent &e) {
                (e.*(open ? &IAlarmEvent::onOpenDeviceAlarmType
                          : &IAlarmEvent::onUndoDeviceAlarmType))(ReturnCode(failure),
                                                                  device.c_str(), kind.c_str(),
                                                                  type.c_str(), subtype.c_str());
            });
        });
    }

    // A change of a device's control, answered with the control it has after.
    template <typename Change>
    int controlDevice(const char *name, const char *deviceNo, std::vector<std::string> args,
                      Change change)
    {
        const std::string device = text(deviceNo);
        // The device goes first, so the request is recorded with its arguments in the order of the
        // call.
        args.insert(args.begin(), device);
        return send(name, std::move(args), [=](int failure, Session &) {
            if (!failure && device.empty())
                failure = RET_FAILED;
            if (!failure) {
                std::lock_guard<std::mutex> guard(server().lock);
                // A device seen for the first time starts from a default record, which the change
                // then edits.
                change(server().control[device]);
            }
            // Outside the block above, because deviceControl takes the same lock and would
            // deadlock inside it. It is read on failure as well, so the client is told the control
            // still in force along with the failure.
            const DeviceControl c = deviceControl(device);
            return Delivery([=](IAlarmEvent &e) {
                e.onDeviceControlResult(device.c_str(), failure, c.controlled, c.beginTime.c_str(),
                                        c.endTime.c_str());
            });
        });
    }

    // Shared with the tasks in the queue, which may outlast this object.
    std::shared_ptr<Session> m_session;
    const Caller &m_caller; // the interface's, whose address follows its connects
};

// One client's connection. connectServer, then login, then requests is the order that succeeds,
// and each step is checked on the library's thread when its turn comes. The calls return before
// their effect, and the callbacks report the result.
class AlarmConfig final : public IAlarmConfig
{
public:
    // Declared before m_request, which is constructed from it; members are initialised in the
    // order of declaration.
    std::shared_ptr<Session> session = std::make_shared<Session>();
    Registration<AlarmCallbacks> &registration() { return session->reg; }

    AlarmConfig() : m_request(session, m_caller)
    {
        // Dropping the expired sessions here keeps the list from growing in a process that makes
        // and releases many connections.
        std::lock_guard<std::mutex> guard(server().lock);
        auto &sessions = server().sessions;
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                      [](const std::weak_ptr<Session> &s) { return s.expired(); }),
                       sessions.end());
        sessions.push_back(session);
    }

    int connectServer(const char *ip, int port) override
    {
        connectLater(m_caller, "connectServer", ip, port, [s = session](ConnType result) {
            {
                std::lock_guard<std::mutex> guard(s->lock);
                s->connected = result == CONN_OK;
                // Any connect result ends the login, so a client has to log in again even after a
                // successful reconnect.
                s->loggedIn = false;
            }
            s->reg.call([&](const AlarmCallbacks &cb) {
                if (cb.connect)
                    cb.connect(cb.user, result);
            });
        });
        return 0;
    }
    // Only the user name is recorded and kept. The result depends on the rule and on whether the
    // session is connected.
    int login(const char *user, const char *) override
    {
        const std::string name = text(user);
        const Answer answer = m_caller.ask("login", {name});
        if (answer.silent)
            return 0;
        dispatcher().post(
            [s = session, name, failure = answer.result] {
                int result = failure;
                {
                    std::lock_guard<std::mutex> guard(s->lock);
                    // Checked when the login's turn comes, so it can be sent right after
                    // connectServer without waiting for the callback, if the connection is made by
                    // then.
                    if (result == 0 && !s->connected)
                        result = RET_FAILED;
                    // Assigned either way, so a failed second login also ends an earlier
                    // successful one.
                    s->loggedIn = result == 0;
                    s->user = name;
                }
                s->reg.call([&](const AlarmCallbacks &cb) {
                    if (cb.login)
                        cb.login(cb.user, ReturnCode(result));
                });
            },
            answer.delayMs);
        return 0;
    }
    int disconnectServer() override
    {
        return settle(m_caller.ask("disconnectServer"), [&] {
            // In order with the requests sent before; answered with the
            // disconnect result, as a connection the server dropped is.
            dispatcher().post([s = session] {
                {
                    std::lock_guard<std::mutex> guard(s->lock);
                    // Both flags go, so a later login fails until connectServer has succeeded
                    // again.
                    s->connected = s->loggedIn = false;
                }
                s->reg.call([](const AlarmCallbacks &cb) {
                    if (cb.connect)
                        cb.connect(cb.user, CONN_DISCONNECT);
                });
            });
            return 0;
        });
    }
    // Points at a member, so it stays owned by this object and is valid only until the config is
    // released.
    IAlarmRequest *getAlarmRequest() override { return &m_request; }
    int reserved4() override { return -1; }
    void RegisterCallback(void *user, AlarmConnectCallback connect,
                          AlarmLoginCallback login) override
    {
        m_caller.note("RegisterCallback");
        // All three are set in one update, so a callback is not paired with the user pointer of an
        // earlier registration. The event sink is left as it is.
        session->reg.update([&](AlarmCallbacks &cb) {
            cb.user = user;
            cb.connect = connect;
            cb.login = login;
        });
    }

private:
    // Must stay declared before m_request, which keeps a reference to it for its whole life.
    Caller m_caller{"alarm", {}};
    AlarmRequest m_request;
};

// Raises alarms at an interval on a thread of its own.
class Generator
{
public:
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first.
    ~Generator() { stop(); }

    void start(int intervalMs, const std::vector<AlarmSource> &sources)
    {
        // Assigning over a running thread would also end the process. Since this comes before the
        // check, an interval of 0 or an empty source list serves to stop the alarms.
        stop();
        if (intervalMs <= 0 || sources.empty())
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        // The lambda holds its own copy of the sources, because the caller's vector may be gone
        // while the thread runs.
        m_thread = std::thread([this, intervalMs, sources] { run(intervalMs, sources); });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Set under the lock, so it cannot slip in between the thread's check and its sleep,
            // where the wake-up would be lost.
            m_stopping = true;
            m_wake.notify_all();
        }
        // Joined without the lock: the thread has to take it again to return from its wait, so
        // holding it here would deadlock.
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> guard(m_lock);
        // Cleared only after the join, when the old thread has surely seen it. Left set, it would
        // make the next thread quit at its first wait.
        m_stopping = false;
    }

private:
    void run(int intervalMs, const std::vector<AlarmSource> &sources)
    {
        for (size_t n = 0;; ++n) {
            {
                std::unique_lock<std::mutex> guard(m_lock);
                // True means stop was asked for, false that the interval passed. The wait comes
                // first in the loop, so the first alarm is raised one interval after the start,
                // and a stop does not have to sit out the interval.
                if (m_wake.wait_for(guard, std::chrono::milliseconds(intervalMs),
                                    [this] { return m_stopping; }))
                    return;
            }
            // The same n picks the source and the type. With 2 sources and 4 types, n = 0 to 3
            // gives source 0 type 0, source 1 type 1, source 0 type 2 and source 1 type 3, then
            // starts over. start() refuses an empty list, so the remainder never divides by zero.
            const AlarmSource &source = sources[n % sources.size()];
            Alarm alarm;
            alarm.deviceNo = source.deviceNo;
            alarm.areaGuid = source.areaGuid;
            alarm.describe = "Simulated alarm";
            {
                std::lock_guard<std::mutex> guard(server().lock);
                const auto it = server().kindTypes.find(alarm.deviceType);
                // A kind can be missing or have an empty list after setDeviceAlarmTypes. The alarm
                // is then raised with its types unset here, and the remainder below is not taken
                // with 0.
                if (it != server().kindTypes.end() && !it->second.empty()) {
                    alarm.alarmType = it->second[n % it->second.size()].first;
                    alarm.alarmSubType = it->second[n % it->second.size()].second;
                }
            }
            // Called after the block, as raiseAlarm takes the server's lock itself. It also fills
            // in the guid and the time, which are not set here.
            raiseAlarm(alarm);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stopping = false;
};

// Stopped before the callback thread at exit: constructed after it.
Generator &generator()
{
    // Called for their effect on order: statics are destroyed in reverse, so the generator's
    // thread is joined while the dispatcher it posts to still exists.
    server();
    dispatcher();
    static Generator g;
    return g;
}

// "<seconds>:<device>@<area>[,<device>@<area>...]"
bool parseSwitch(const std::string &value, int &intervalMs, std::vector<AlarmSource> &sources)
{
    const size_t colon = value.find(':');
    // Allows 1 to 5 digits before the colon. The largest, 99999, becomes 99999000 milliseconds,
    // which fits an int, so neither the conversion nor the multiplication can overflow.
    if (colon == std::string::npos || colon == 0 || colon > 5)
        return false;
    const std::string seconds = value.substr(0, colon);
    if (!std::all_of(seconds.begin(), seconds.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    intervalMs = std::stoi(seconds) * 1000;
    // "0" passes the digit check but is no interval.
    if (intervalMs <= 0)
        return false;
    size_t start = colon + 1;
    // For "5:cam1@areaA,cam2@areaB" the items are [2, 12) and [13, 23), and start then becomes 24,
    // past the size of 23. The <= lets an empty item at the end be seen, so "5:" and a trailing
    // comma are refused.
    while (start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string item = value.substr(start, comma - start);
        const size_t at = item.find('@');
        // The device must not be empty, but the area may be: "cam1@" is accepted. On failure the
        // sources read so far stay in the output, so the caller has to discard them.
        if (at == 0 || at == std::string::npos)
            return false;
        sources.push_back(AlarmSource{item.substr(0, at), item.substr(at + 1)});
        start = comma + 1;
    }
    return !sources.empty();
}

// The sessions alive now; under the server's lock.
std::vector<std::shared_ptr<Session>> liveSessions()
{
    // The strong references keep each session alive until its event is delivered, even if its
    // client is released in between.
    std::vector<std::shared_ptr<Session>> live;
    for (const auto &weak : server().sessions)
        if (auto session = weak.lock())
            live.push_back(std::move(session));
    return live;
}

// Sends a record through one callback of the event sink of every session
// that is logged in when it arrives.
void sendToLoggedIn(std::vector<std::shared_ptr<Session>> sessions, const AlarmInfo &info,
                    void (IAlarmEvent::*callback)(AlarmInfo *))
{
    // One task per session, so the login check and the call are made separately for each client.
    for (auto &session : sessions)
        dispatcher().post([s = std::move(session), info, callback] {
            if (!s->isLoggedIn())
                return;
            // The captured record is const in here, while the sink takes a pointer it may write
            // through.
            AlarmInfo copy = info; // the library's record, gone after the call
            s->reg.call([&](const AlarmCallbacks &cb) {
                if (cb.events)
                    (cb.events->*callback)(&copy);
            });
        });
}

} // namespace

// Puts the data back to its start, with guid numbers from 1 again. Sessions are left alone, so
// connected clients stay logged in, and a running generator goes on raising alarms.
void resetAlarms()
{
    std::lock_guard<std::mutex> guard(server().lock);
    AlarmServer &s = server();
    s.alarms.clear();
    s.raised = 0;
    s.dict = defaultDict();
    s.kindTypes = defaultKindTypes();
    s.shielded.clear();
    s.control.clear();
}

void startAlarmsFromEnvironment()
{
    const char *value = std::getenv("SERVERSETUP_SIM_ALARMS");
    // Unset or empty means no alarms and no message; a value that cannot be parsed is reported,
    // and the program carries on.
    if (value && *value && !startAlarmsFromSwitch(value))
        std::fprintf(stderr, "serversetup: SERVERSETUP_SIM_ALARMS ignored; expected "
                             "<seconds>:<device>@<area>[,<device>@<area>...]\n");
}

} // namespace Internal

using namespace Internal;

// Stores an alarm and tells the logged-in clients. Returns its guid, either the one it came with
// or a new one, or an empty string when there was no room for it.
std::string raiseAlarm(Alarm alarm)
{
    std::vector<std::shared_ptr<Session>> live;
    AlarmInfo info{};
    {
        std::lock_guard<std::mutex> guard(server().lock);
        AlarmServer &s = server();
        if (s.alarms.size() >= MaxAlarms) {
            // The list is oldest first, so this finds the oldest handled alarm. One goes out for
            // each one in, which holds the list at the limit.
            const auto handled = std::find_if(s.alarms.begin(), s.alarms.end(),
                                              [](const Alarm &a) { return a.handled; });
            if (handled == s.alarms.end())
                return std::string(); // full of alarms still to handle
            s.alarms.erase(handled);
        }
        // Counts alarms that bring their own guid as well, so given numbers can have gaps: if the
        // second alarm has its own, the third still gets 3. A refused alarm uses up no number.
        const uint64_t number = ++s.raised;
        if (alarm.guid.empty())
            alarm.guid = newGuid(number);
        if (alarm.time.empty())
            alarm.time = now();
        // Finds the place after all alarms of the same or an earlier time, so an alarm with a past
        // time lands in the middle and the list stays sorted.
        auto at =
            std::upper_bound(s.alarms.begin(), s.alarms.end(), alarm.time,
                             [](const std::string &time, const Alarm &a) { return time < a.time; });
        s.alarms.insert(at, alarm);
        if (alarm.handled)
            return alarm.guid; // a record of the history, not news
        // Counted after the insertion, so the new alarm is included: the first one in an area
        // reports 1.
        info = toInfo(alarm, s.unhandled(alarm.areaGuid));
        live = liveSessions();
    }
    // The record and the sessions were taken under the lock, but the posting needs neither the
    // lock nor the stored alarm.
    sendToLoggedIn(std::move(live), info, &IAlarmEvent::onAlarmFromServer);
    return alarm.guid;
}

// Handles an alarm from the server's side and tells every logged-in client. Returns false, with no
// event, if the guid is unknown or its alarm is already handled, so the first handler's record is
// never overwritten.
bool handleAlarm(const std::string &guid, const std::string &handler, const std::string &describe)
{
    std::vector<std::shared_ptr<Session>> live;
    AlarmInfo info{};
    {
        std::lock_guard<std::mutex> guard(server().lock);
        auto &alarms = server().alarms;
        const auto it = std::find_if(alarms.begin(), alarms.end(),
                                     [&](const Alarm &a) { return !a.handled && a.guid == guid; });
        if (it == alarms.end())
            return false;
        it->handled = true;
        it->handler = handler;
        it->handleTime = now();
        it->handleDescribe = describe;
        info = toInfo(*it, server().unhandled(it->areaGuid));
        live = liveSessions();
    }
    sendToLoggedIn(std::move(live), info, &IAlarmEvent::onAlarmHandleCompleteNotice);
    return true;
}

// A copy taken under the lock, handled alarms included, oldest first; changing it does not affect
// the server.
std::vector<Alarm> alarms()
{
    std::lock_guard<std::mutex> guard(server().lock);
    return server().alarms;
}

int unhandledCount(const std::string &areaGuid)
{
    std::lock_guard<std::mutex> guard(server().lock);
    return server().unhandled(areaGuid);
}

void setAlarmTypeDict(const Pairs &dict)
{
    std::lock_guard<std::mutex> guard(server().lock);
    server().dict = dict;
}

// Replaces the kind's whole list, or adds a kind not yet known. Pairs already switched off for
// devices stay as they are.
void setDeviceAlarmTypes(const std::string &deviceType, const Pairs &types)
{
    std::lock_guard<std::mutex> guard(server().lock);
    server().kindTypes[deviceType] = types;
}

// Returns a copy, and a default record for a device never changed, without adding an entry. It
// takes the server's lock itself, so the caller must not hold it.
DeviceControl deviceControl(const std::string &deviceNo)
{
    std::lock_guard<std::mutex> guard(server().lock);
    auto it = server().control.find(deviceNo);
    return it == server().control.end() ? DeviceControl{} : it->second;
}

void startAlarms(int intervalMs, const std::vector<AlarmSource> &sources)
{
    generator().start(intervalMs, sources);
}

// A value that does not parse returns false before anything is touched, so alarms already running
// go on. A good one replaces them.
bool startAlarmsFromSwitch(const std::string &value)
{
    int intervalMs = 0;
    std::vector<AlarmSource> sources;
    if (!parseSwitch(value, intervalMs, sources))
        return false;
    startAlarms(intervalMs, sources);
    return true;
}

// Returns once the thread has ended, so it raises nothing more, though events already queued may
// still arrive.
void stopAlarms()
{
    generator().stop();
}

} // namespace ServerSetupSim

// The caller owns the result and gives it back through ReleaseAlarmConfig.
IAlarmConfig *GetAlarmConfig()
{
    return new ServerSetupSim::Internal::AlarmConfig;
}

void ReleaseAlarmConfig(IAlarmConfig *config)
{
    ServerSetupSim::Internal::releaseConfig<ServerSetupSim::Internal::AlarmConfig>(config);
}
