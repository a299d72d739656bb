#pragma once

// Building blocks of the local events. Run does the store work and keeps the
// outcome; Report hands it to the sink captured when the operation was called,
// once the worker's batch has been committed (see CBizPelkoCore).

#include "eventqueue_p.h"
#include "localstore_p.h"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

template <class Sink> class LocalEvent : public BizEventHandler
{
public:
    explicit LocalEvent(Sink *sink) : m_sink(sink) {}

protected:
    int sid() { return GetSid(); }
    // The result for the sink: a success whose batch was not committed is
    // lost, and so is a refusal as held that rested on the batch's own
    // writes; both report why the batch failed.
    int outcome(bool committed) const
    {
        return (!committed && (m_result >= 0 || m_heldByBatch)) ? batchFailure() : m_result;
    }

    Sink *m_sink;
    int m_result = kLocalNotStarted;
    // The record was refused as held by a row that the open batch wrote.
    bool m_heldByBatch = false;
};

template <class Sink, class Record> class RecordEvent : public LocalEvent<Sink>
{
public:
    RecordEvent(Sink *sink, std::unique_ptr<Record> record)
        : LocalEvent<Sink>(sink), m_record(std::move(record))
    {
    }

protected:
    std::unique_ptr<Record> m_record;
};

// An add: its record for the sink, when it succeeded.
template <class Sink, class Record, class Out> class AddEvent : public RecordEvent<Sink, Record>
{
public:
    using RecordEvent<Sink, Record>::RecordEvent;

protected:
    // The sink's record: the one written, or null for a failure.
    Out *out(int result) { return result == kLocalOk ? &m_out : nullptr; }
    Out m_out{};
};

template <class Sink> class KeyEvent : public LocalEvent<Sink>
{
public:
    KeyEvent(Sink *sink, const char *key, const char *key2 = nullptr)
        : LocalEvent<Sink>(sink), m_key(textArg(key)), m_key2(textArg(key2))
    {
    }

protected:
    std::string m_key;
    std::string m_key2;
};

// A get: steps its result straight into one array of boundary records, or,
// when the program asked for pages (BizPelkoSetLocalFetchPage), into one page
// at a time, each handed to the sink as soon as it is full.
template <class Sink, class Record> class GetEvent : public KeyEvent<Sink>
{
public:
    using KeyEvent<Sink>::KeyEvent;

    void Report(bool committed) override
    {
        const int result = this->outcome(committed);
        if (result == kLocalOk && !m_rows.empty())
            deliver(result, m_rows.data(), static_cast<int>(m_rows.size()));
        else
            deliver(result, nullptr, 0);
    }

protected:
    // Calls the sink's fetch operation (when there is a sink).
    virtual void deliver(int result, Record *records, int count) = 0;

    // See runSelect.
    template <class Fill>
    void load(const char *ownTable, const char *select, const char *keyColumn, const char *tail,
              Fill fill)
    {
        const size_t page = static_cast<size_t>(localFetchPage());
        if (page > 0)
            m_rows.reserve(page);
        // Whole, the count comes first: a growing array would hold up to three
        // times the rows while it moves.
        const std::function<void(int)> expect = [&](int rows) {
            m_rows.reserve(static_cast<size_t>(rows));
        };
        this->m_result = runSelect(
            ownTable, select, keyColumn, this->m_key, tail,
            page > 0 ? std::function<void(int)>() : expect, [&](const CppSQLite3Row &row) {
                fill(m_rows.emplace_back(), row);
                if (m_rows.size() == page) {
                    deliver(kBizPelkoMoreRecords, m_rows.data(), static_cast<int>(page));
                    m_rows.clear();
                }
            });
        if (this->m_result != kLocalOk)
            std::vector<Record>().swap(m_rows); // no rows of a failed read
    }

    std::vector<Record> m_rows;
};

// Allocates a record without throwing; null leaves the event without one.
template <class Record> std::unique_ptr<Record> newRecord()
{
    return std::unique_ptr<Record>(new (std::nothrow) Record);
}

// Allocates the event without throwing and queues it; -1 when that fails.
template <class Event, class... Args> int queueNew(Args &&...args)
{
    return queueEvent(new (std::nothrow) Event(std::forward<Args>(args)...));
}

// Store lock held for a whole Run.
using StoreGuard = std::lock_guard<std::recursive_mutex>;
