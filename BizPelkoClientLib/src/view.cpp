// Saved views and the channels in their windows: entity operations and local
// events (tables tb_pelko_view and tb_pelko_view_channel).

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

// Keeps saved views and the channels placed in them, over the network or in two local SQLite
// tables. The public methods branch on networkMode() and, for the local store, queue an event
// holding a record or one or two keys. Run() does the SQL under the store lock, and Report() or
// deliver() hands the outcome to the one sink interface that views and view channels share. A view
// has a guid of its own, while a channel entry is known by its view and channel together, and
// deleting a view takes its entries along.
const char kViewTable[] = "tb_pelko_view";
const char kCreateViewTable[] =
    "CREATE TABLE tb_pelko_view (guid varchar(64) NOT NULL,name varchar(50) NOT NULL,divide "
    "int(10) NOT NULL,PRIMARY KEY (guid))";
const char kViewChannelTable[] = "tb_pelko_view_channel";
// The key is the pair of view and channel, so a channel can be in a view once but in many views.
// position is not part of the key: the table accepts two channels of one view at the same
// position.
const char kCreateViewChannelTable[] =
    "CREATE TABLE tb_pelko_view_channel (view_guid varchar(50) NOT NULL,chan_guid varchar(64) "
    "NOT NULL,position int(11) NOT NULL,PRIMARY KEY (view_guid,chan_guid))";

using Sink = IBizPelkoViewEvent;

class CViewAddEvent final : public AddEvent<Sink, CBizPelkoView, tabVIEWINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kViewTable, kCreateViewTable)) {
            // The guid is made before the insert, so the caller can be told the new view's key
            // without a query.
            const std::string guid = MakeGuidText();
            m_result = kLocalFailed;
            try {
                if (storeDb().execDML("INSERT INTO tb_pelko_view (guid,name,divide) VALUES (?,?,?)",
                                      {guid, m_record->name, m_record->divide}) > 0) {
                    // From here on the row exists in the store, so m_out may describe it. On the
                    // other paths m_out is not filled by this method.
                    m_result = kLocalOk;
                    copyField(m_out.guid, guid);
                    copyField(m_out.name, m_record->name);
                    m_out.divide = m_record->divide;
                }
            } catch (const CppSQLite3Exception &error) {
                m_result = storeFailure(error);
            }
        }
        return m_result != kLocalNotStarted;
    }

    // The sink gets both the code and what out() gives for that same code, so the two are worked
    // out from one value.
    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewAdd(sid(), result, out(result));
    }
};

class CViewEditEvent final : public RecordEvent<Sink, CBizPelkoView>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            ColumnUpdate update;
            // A column whose flag is down is not meant to be written. CBizPelkoViewImpl::Edit
            // raises both, so name and divide are replaced together.
            update.set(m_record->nameChanged, "name", m_record->name);
            update.set(m_record->divideChanged, "divide", m_record->divide);
            m_result = update.run("tb_pelko_view", "guid", m_record->guid);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewEdit(sid(), result);
    }
};

class CViewDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The channel entries refer to the view by guid, and the table declares no foreign key, so
        // they must be removed here or they would stay behind without a view. The table name goes
        // along with its statement because the entry table is created only by the first channel
        // add.
        m_result = runCascade(
            "DELETE FROM tb_pelko_view WHERE guid=?", m_key,
            {{kViewChannelTable, "DELETE FROM tb_pelko_view_channel WHERE view_guid=?"}});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewDelete(sid(), result);
    }
};

class CViewGetEvent final : public GetEvent<Sink, tabVIEWINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Filters on guid when a key is given. divide is read as an integer and the other two
        // fields as text, in SELECT order.
        load(kViewTable, "SELECT guid,name,divide FROM tb_pelko_view", "guid", nullptr,
             [](tabVIEWINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.name, t.getStringField(1));
                 r.divide = t.getIntField(2);
             });
        return true;
    }

    void deliver(int result, tabVIEWINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnViewGet(sid(), result, records, count);
    }
};

// Puts a channel into a view. No guid is made, since the two given guids form the key; neither is
// checked against its own table.
class CViewChannelAddEvent final : public AddEvent<Sink, CBizPelkoViewChannel, tabVIEWCHANNELINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kViewChannelTable, kCreateViewChannelTable)) {
            const CBizPelkoViewChannel &c = *m_record;
            m_result = kLocalFailed;
            try {
                // Adding the same pair again breaks the primary key. SQLite then refuses the row,
                // and the exception ends up as a storeFailure() code, so an existing position is
                // not overwritten.
                if (storeDb().execDML("INSERT INTO tb_pelko_view_channel (view_guid,chan_guid,"
                                      "position) VALUES (?,?,?)",
                                      {c.viewguid, c.changuid, c.position}) > 0) {
                    m_result = kLocalOk;
                    // Only these three members are copied. The name, device and number members of
                    // the record are read by CViewChannelGetEvent from the channel table and are
                    // not looked up here.
                    copyField(m_out.viewguid, c.viewguid);
                    copyField(m_out.changuid, c.changuid);
                    m_out.position = c.position;
                }
            } catch (const CppSQLite3Exception &error) {
                m_result = storeFailure(error);
            }
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewChannelAdd(sid(), result, out(result));
    }
};

class CViewChannelEditEvent final : public RecordEvent<Sink, CBizPelkoViewChannel>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            // position is the one column that can change, as the other two are the key, so a plain
            // UPDATE replaces ColumnUpdate. Without the flag there is nothing to write and the
            // edit counts as failed. The bound values follow the question marks: position first,
            // then view and channel.
            m_result =
                m_record->positionChanged
                    ? runChange("UPDATE tb_pelko_view_channel SET position=? WHERE view_guid=? AND "
                                "chan_guid=?",
                                {m_record->position, m_record->viewguid, m_record->changuid})
                    : kLocalFailed;
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewChannelEdit(sid(), result);
    }
};

class CViewChannelDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Both keys are needed: view_guid alone would empty the view, and chan_guid alone would
        // take the channel out of all views.
        m_result = runChange("DELETE FROM tb_pelko_view_channel WHERE view_guid=? AND chan_guid=?",
                             {m_key, m_key2});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnViewChannelDelete(sid(), result);
    }
};

class CViewChannelGetEvent final : public GetEvent<Sink, tabVIEWCHANNELINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The LEFT JOIN keeps an entry whose channel is not in tb_pelko_channel: it still comes
        // back with its view and position, and the columns from t2 are NULL. The filter column
        // carries the t1 prefix to match the alias in the query.
        load(kViewChannelTable,
             "SELECT t1.view_guid,t2.guid,t2.channel_name,t2.device_guid,t2.channel_num,t2.devnum,"
             "t1.position FROM tb_pelko_view_channel t1 LEFT JOIN tb_pelko_channel t2 on "
             "t1.chan_guid=t2.guid",
             "t1.view_guid", nullptr, [](tabVIEWCHANNELINFO &r, const CppSQLite3Row &t) {
                 copyField(r.viewguid, t.getStringField(0));
                 copyField(r.changuid, t.getStringField(1));
                 copyField(r.channame, t.getStringField(2));
                 copyField(r.devguid, t.getStringField(3));
                 // channel_num is an integer but devnum is copied as text. The numbers 0 to 6
                 // follow the SELECT list, where position comes last.
                 r.channum = t.getIntField(4);
                 copyField(r.devnum, t.getStringField(5));
                 r.position = t.getIntField(6);
             });
        return true;
    }

    void deliver(int result, tabVIEWCHANNELINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnViewChannelGet(sid(), result, records, count);
    }
};

// Builds the record for both ChannelAdd and ChannelEdit. positionChanged is not set here because
// only an edit needs it. Returns null if no record could be made.
std::unique_ptr<CBizPelkoViewChannel> viewChannelRecord(const char *viewguid, const char *changuid,
                                                        int position)
{
    auto record = newRecord<CBizPelkoViewChannel>();
    if (record) {
        record->viewguid = textArg(viewguid);
        record->changuid = textArg(changuid);
        record->position = position;
    }
    return record;
}

} // namespace

int CBizPelkoViewImpl::Add(const char *name, int divide)
{
    if (networkMode())
        return wire::viewAdd(name, divide);
    auto record = newRecord<CBizPelkoView>();
    if (record) {
        record->name = textArg(name);
        record->divide = divide;
    }
    return queueNew<CViewAddEvent>(sink(), std::move(record));
}

int CBizPelkoViewImpl::Edit(const char *guid, const char *name, int divide)
{
    if (networkMode())
        return wire::viewEdit(guid, name, divide);
    auto record = newRecord<CBizPelkoView>();
    if (record) {
        record->guid = textArg(guid);
        record->name = textArg(name);
        record->divide = divide;
        // An edit takes the full new state of the view, so both columns are marked as changed.
        record->nameChanged = record->divideChanged = true;
    }
    return queueNew<CViewEditEvent>(sink(), std::move(record));
}

int CBizPelkoViewImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::viewDelete(guid);
    return queueNew<CViewDelEvent>(sink(), guid);
}

int CBizPelkoViewImpl::Get(const char *guid)
{
    if (networkMode())
        return wire::viewGet(guid);
    return queueNew<CViewGetEvent>(sink(), guid);
}

int CBizPelkoViewImpl::ChannelAdd(const char *viewguid, const char *changuid, int position)
{
    if (networkMode())
        return wire::viewChannelAdd(viewguid, changuid, position);
    // The helper's result goes straight into the event, null included; Run() tests for it.
    return queueNew<CViewChannelAddEvent>(sink(), viewChannelRecord(viewguid, changuid, position));
}

int CBizPelkoViewImpl::ChannelEdit(const char *viewguid, const char *changuid, int position)
{
    if (networkMode())
        return wire::viewChannelEdit(viewguid, changuid, position);
    auto record = viewChannelRecord(viewguid, changuid, position);
    if (record)
        record->positionChanged = true;
    return queueNew<CViewChannelEditEvent>(sink(), std::move(record));
}

int CBizPelkoViewImpl::ChannelDelete(const char *viewguid, const char *changuid)
{
    if (networkMode())
        return wire::viewChannelDelete(viewguid, changuid);
    // The order matters: the first key is bound to view_guid and the second to chan_guid.
    return queueNew<CViewChannelDelEvent>(sink(), viewguid, changuid);
}

int CBizPelkoViewImpl::ChannelGet(const char *viewguid)
{
    if (networkMode())
        return wire::viewChannelGet(viewguid);
    return queueNew<CViewChannelGetEvent>(sink(), viewguid);
}
