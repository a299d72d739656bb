#pragma once

// Building blocks of the local events: the captured sink, an owned record or up
// to two owned texts.

#include "eventqueue_p.h"
#include "localstore_p.h"

#include <memory>
#include <new>
#include <string>

template <class Sink>
class LocalEvent : public BizEventHandler {
public:
    explicit LocalEvent(Sink* sink) : m_sink(sink) {}

protected:
    int sid() { return GetSid(); }
    Sink* m_sink;
};

template <class Sink, class Record>
class RecordEvent : public LocalEvent<Sink> {
public:
    RecordEvent(Sink* sink, std::unique_ptr<Record> record)
        : LocalEvent<Sink>(sink), m_record(std::move(record))
    {
    }

protected:
    std::unique_ptr<Record> m_record;
};

template <class Sink>
class KeyEvent : public LocalEvent<Sink> {
public:
    KeyEvent(Sink* sink, const char* key, const char* key2 = nullptr)
        : LocalEvent<Sink>(sink), m_key(textArg(key)), m_key2(textArg(key2))
    {
    }

protected:
    std::string m_key;
    std::string m_key2;
};

// Allocates a record without throwing; null leaves the event without one.
template <class Record>
std::unique_ptr<Record> newRecord()
{
    return std::unique_ptr<Record>(new (std::nothrow) Record);
}

// Allocates the event without throwing and queues it; -1 when that fails.
template <class Event, class... Args>
int queueNew(Args&&... args)
{
    return queueEvent(new (std::nothrow) Event(std::forward<Args>(args)...));
}

// Store lock held for a whole Run, sink call included.
using StoreGuard = std::lock_guard<std::recursive_mutex>;
