/*
 * Collects the outcomes of asynchronous operations so that a test can wait for them by sid. Each
 * sink callback passes through one of three helpers, chosen by whether it carries no record, one
 * record or a list, and they copy the data into an Outcome and store it. Storing wakes the waiting
 * tests, which look up their sid and receive a copy. Callbacks and tests may run on different
 * threads, so the outcomes and their order share one mutex. A recorder must be detached from the
 * root before it is destroyed.
 */
#pragma once

// A sink for every kind that keeps a copy of each outcome by sid, and lets a
// test wait for it.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What one sink call reported. The records are kept as raw bytes, so the same type serves every
// record struct; whoever reads them has to name the struct that the callback delivered.
struct Outcome
{
    std::string call; // the sink operation
    int result = 0;
    int count = 0;
    bool hasRecord = false;
    std::string bytes; // the records, copied

    // Rebuilds the records from the bytes. The number comes from the stored size: 200 bytes read
    // as a struct of 100 give two records. T must be plain data that can be copied bytewise, and a
    // wrong T is not detected.
    template <class T> std::vector<T> records() const
    {
        std::vector<T> out(bytes.size() / sizeof(T));
        // With no records there is nothing to copy, and the vector's data pointer may be null.
        if (!out.empty())
            std::memcpy(static_cast<void *>(out.data()), bytes.data(), bytes.size());
        return out;
    }
    // The first record, or an empty one if none came, so a test can compare fields without
    // checking first.
    template <class T> T record() const
    {
        auto all = records<T>();
        return all.empty() ? T{} : all.front();
    }
};

// One object can serve as the sink for all nine kinds because their callback names differ. The
// name given to the helper is what tests compare, so it must equal the callback's own.
class Recorder : public IBizPelkoAccountEvent,
                 public IBizPelkoDeviceEvent,
                 public IBizPelkoViewEvent,
                 public IBizPelkoRegionEvent,
                 public IBizPelkoRoleEvent,
                 public IBizPelkoVideoRegionEvent,
                 public IBizPelkoAlarmRegionEvent,
                 public IBizPelkoServerEvent,
                 public IBizPelkoRolePermissionEvent
{
public:
    virtual ~Recorder() = default;

    // Hands the root plain pointers to this object, which must therefore stay alive until detach
    // or until other sinks are set.
    void attach(IBizPelko *root)
    {
        root->SetAccountEvent(this);
        root->SetDeviceEvent(this);
        root->SetViewEvent(this);
        root->SetRegionEvent(this);
        root->SetRoleEvent(this);
        root->SetVideoRegionEvent(this);
        root->SetAlarmRegionEvent(this);
        root->SetServerEvent(this);
        root->SetRolePermissionEvent(this);
    }

    // Static, since clearing the sinks needs only the root. It must name the same kinds as attach,
    // or the root would keep a pointer to a recorder that is gone.
    static void detach(IBizPelko *root)
    {
        root->SetAccountEvent(nullptr);
        root->SetDeviceEvent(nullptr);
        root->SetViewEvent(nullptr);
        root->SetRegionEvent(nullptr);
        root->SetRoleEvent(nullptr);
        root->SetVideoRegionEvent(nullptr);
        root->SetAlarmRegionEvent(nullptr);
        root->SetServerEvent(nullptr);
        root->SetRolePermissionEvent(nullptr);
    }

    // Every outcome reported for `sid`, in order (a request has at most one).
    size_t countFor(int sid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        // Counts in the order list because the map keeps only the latest outcome of a sid and
        // would hide a duplicate.
        for (int s : m_order)
            n += s == sid ? 1 : 0;
        return n;
    }

    // Waits for the outcome of `sid`; a missing one reads as call "none".
    Outcome wait(int sid, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The condition is tested before sleeping, so an outcome that arrived before the call is
        // found at once. Outcomes of other sids also wake the thread, and it then goes back to
        // waiting.
        m_changed.wait_for(guard, limit, [&] { return m_outcomes.count(sid) > 0; });
        auto it = m_outcomes.find(sid);
        // The result here is 0, as for a success, so only the call name tells a missing outcome
        // from a real one.
        if (it == m_outcomes.end())
            return Outcome{"none", 0, 0, false, {}};
        // A copy, made under the lock. The stored outcome stays, so waiting again for the same sid
        // returns at once.
        return it->second;
    }
    // Looks without waiting, for tests that expect no outcome.
    bool has(int sid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_outcomes.count(sid) > 0;
    }
    // The sids in the order their outcomes arrived, repeats included, as a copy that later
    // callbacks cannot change.
    std::vector<int> order()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_order;
    }
    // Counts sink calls, not sids, so two outcomes for one sid count twice.
    size_t calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_order.size();
    }

    int OnAccountAdd(int s, int r) override { return plain("OnAccountAdd", s, r); }
    int OnAccountEdit(int s, int r) override { return plain("OnAccountEdit", s, r); }
    int OnAccountDelete(int s, int r) override { return plain("OnAccountDelete", s, r); }
    int OnAccountGet(int s, int r, tabACCOUNT *p, int n) override
    {
        return many("OnAccountGet", s, r, p, n);
    }
    int OnAccountLogin(int s, int r) override { return plain("OnAccountLogin", s, r); }
    int OnAccountLogout(int s, int r) override { return plain("OnAccountLogout", s, r); }

    int OnDeviceAdd(int s, int r, tabDEVICEINFO *p) override { return one("OnDeviceAdd", s, r, p); }
    int OnDeviceEdit(int s, int r) override { return plain("OnDeviceEdit", s, r); }
    int OnDeviceDelete(int s, int r) override { return plain("OnDeviceDelete", s, r); }
    int OnDeviceGet(int s, int r, tabDEVICEINFO *p, int n) override
    {
        return many("OnDeviceGet", s, r, p, n);
    }
    int OnDeviceChannelGet(int s, int r, tabCHANNELINFO *p, int n) override
    {
        return many("OnDeviceChannelGet", s, r, p, n);
    }

    int OnViewAdd(int s, int r, tabVIEWINFO *p) override { return one("OnViewAdd", s, r, p); }
    int OnViewEdit(int s, int r) override { return plain("OnViewEdit", s, r); }
    int OnViewDelete(int s, int r) override { return plain("OnViewDelete", s, r); }
    int OnViewGet(int s, int r, tabVIEWINFO *p, int n) override
    {
        return many("OnViewGet", s, r, p, n);
    }
    int OnViewChannelAdd(int s, int r, tabVIEWCHANNELINFO *p) override
    {
        return one("OnViewChannelAdd", s, r, p);
    }
    int OnViewChannelEdit(int s, int r) override { return plain("OnViewChannelEdit", s, r); }
    int OnViewChannelDelete(int s, int r) override { return plain("OnViewChannelDelete", s, r); }
    int OnViewChannelGet(int s, int r, tabVIEWCHANNELINFO *p, int n) override
    {
        return many("OnViewChannelGet", s, r, p, n);
    }

    int OnRegionAdd(int s, int r, tabREGIONINFO *p) override { return one("OnRegionAdd", s, r, p); }
    int OnRegionEdit(int s, int r) override { return plain("OnRegionEdit", s, r); }
    int OnRegionDelete(int s, int r) override { return plain("OnRegionDelete", s, r); }
    int OnRegionGet(int s, int r, tabREGIONINFO *p, int n) override
    {
        return many("OnRegionGet", s, r, p, n);
    }
    int OnRegionChannelAdd(int s, int r, tabREGIONCHANNELINFO *p) override
    {
        return one("OnRegionChannelAdd", s, r, p);
    }
    int OnRegionChannelEdit(int s, int r) override { return plain("OnRegionChannelEdit", s, r); }
    int OnRegionChannelDelete(int s, int r) override
    {
        return plain("OnRegionChannelDelete", s, r);
    }
    int OnRegionChannelGet(int s, int r, tabREGIONCHANNELINFO *p, int n) override
    {
        return many("OnRegionChannelGet", s, r, p, n);
    }

    int OnRoleAdd(int s, int r, tabROLEINFO *p) override { return one("OnRoleAdd", s, r, p); }
    int OnRoleEdit(int s, int r) override { return plain("OnRoleEdit", s, r); }
    int OnRoleDelete(int s, int r) override { return plain("OnRoleDelete", s, r); }
    int OnRoleGet(int s, int r, tabROLEINFO *p, int n) override
    {
        return many("OnRoleGet", s, r, p, n);
    }

    int OnVideoRegionAdd(int s, int r, tabVIDEOREGIONINFO *p) override
    {
        return one("OnVideoRegionAdd", s, r, p);
    }
    int OnVideoRegionDelete(int s, int r) override { return plain("OnVideoRegionDelete", s, r); }
    int OnVideoRegionGet(int s, int r, tabVIDEOREGIONINFO *p, int n) override
    {
        return many("OnVideoRegionGet", s, r, p, n);
    }
    // Alarm regions use the same record struct as video regions; only the call name tells their
    // outcomes apart.
    int OnAlarmRegionAdd(int s, int r, tabVIDEOREGIONINFO *p) override
    {
        return one("OnAlarmRegionAdd", s, r, p);
    }
    int OnAlarmRegionDelete(int s, int r) override { return plain("OnAlarmRegionDelete", s, r); }
    int OnAlarmRegionGet(int s, int r, tabVIDEOREGIONINFO *p, int n) override
    {
        return many("OnAlarmRegionGet", s, r, p, n);
    }

    int OnServerAdd(int s, int r, tabSERVERINFO *p) override { return one("OnServerAdd", s, r, p); }
    int OnServerEdit(int s, int r) override { return plain("OnServerEdit", s, r); }
    int OnServerDelete(int s, int r) override { return plain("OnServerDelete", s, r); }
    int OnServerGet(int s, int r, tabSERVERINFO *p, int n) override
    {
        return many("OnServerGet", s, r, p, n);
    }

    int OnRolePermissionAdd(int s, int r, tabROLEPERMISSIONINFO *p) override
    {
        return one("OnRolePermissionAdd", s, r, p);
    }
    int OnRolePermissionDelete(int s, int r) override
    {
        return plain("OnRolePermissionDelete", s, r);
    }
    int OnRolePermissionGet(int s, int r, tabROLEPERMISSIONINFO *p, int n) override
    {
        return many("OnRolePermissionGet", s, r, p, n);
    }

private:
    // The single place where outcomes enter, for all callbacks. A second outcome for a sid
    // replaces the first in the map but is still added to the order list.
    int store(int sid, Outcome outcome)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_outcomes[sid] = std::move(outcome);
            m_order.push_back(sid);
        }
        // The lock is released first, so woken threads can take it at once. All are woken because
        // each may be waiting for a different sid.
        m_changed.notify_all();
        return 0;
    }
    int plain(const char *call, int sid, int result)
    {
        return store(sid, Outcome{call, result, 0, false, {}});
    }
    // For callbacks with at most one record. There is no count argument, so it is derived: 1 with
    // a pointer, 0 without.
    template <class T> int one(const char *call, int sid, int result, T *record)
    {
        Outcome o{call, result, record ? 1 : 0, record != nullptr, {}};
        // The bytes are copied during the callback, so the outcome does not depend on how long the
        // caller keeps the record.
        if (record)
            o.bytes.assign(reinterpret_cast<const char *>(record), sizeof(T));
        return store(sid, std::move(o));
    }
    // For list callbacks. The count and the presence of the pointer are stored just as reported,
    // so a test can notice when the two disagree.
    template <class T> int many(const char *call, int sid, int result, T *records, int count)
    {
        Outcome o{call, result, count, records != nullptr, {}};
        // The count must be positive before it is multiplied, as a negative one would turn into a
        // huge unsigned size.
        if (records && count > 0)
            o.bytes.assign(reinterpret_cast<const char *>(records), sizeof(T) * count);
        return store(sid, std::move(o));
    }

    // Guards both the map and the order list, which are changed together.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<int, Outcome> m_outcomes;
    std::vector<int> m_order;
};
