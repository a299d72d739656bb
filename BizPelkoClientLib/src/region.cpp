// Areas and the channels placed in them: entity operations and local events
// (tables tb_pelko_region and tb_pelko_region_channel).

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

const char kRegionTable[] = "tb_pelko_region";
// creator and info are NOT NULL without a default, so an insert has to supply both, while
// createdate fills itself in. SQLite does not enforce the varchar lengths.
const char kCreateRegionTable[] =
    "CREATE TABLE tb_pelko_region (guid varchar(64) NOT NULL,name varchar(50) NOT NULL,pguid "
    "varchar(64) NOT NULL,level int(10) NOT NULL,creator varchar(50) NOT NULL,createdate "
    "timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,info varchar(1024) NOT NULL,PRIMARY KEY (guid))";
const char kPlacementTable[] = "tb_pelko_region_channel";
// The key is the pair, so one channel may sit in several areas but only once in each.
const char kCreatePlacementTable[] =
    "CREATE TABLE tb_pelko_region_channel (region_guid varchar(64) NOT NULL,chan_guid "
    "varchar(64) NOT NULL,name varchar(50) DEFAULT NULL,PRIMARY KEY (region_guid,chan_guid))";
// Finds a group by its name for the add's check. Not unique: a store written
// before the check may hold a name twice, and must still open and list both.
const char kRegionNameIndex[] = "tb_pelko_region_name";
// The index uses NOCASE because SQLite can only use it for comparisons with the same collation,
// such as the one in the edit's check. NOCASE folds ASCII letters only, so accented letters that
// differ in case count as different.
const char kCreateRegionNameIndex[] =
    "CREATE INDEX IF NOT EXISTS tb_pelko_region_name ON tb_pelko_region (name COLLATE NOCASE)";

using Sink = IBizPelkoRegionEvent;

// Adds one area. Run makes the guid, writes the row and fills m_out, and Report later passes that
// record to the sink, which is how the caller learns the new guid.
class CRegionAddEvent final : public AddEvent<Sink, CBizPelkoRegion, tabREGIONINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The order matters: the index can only be created on a table that exists, and && stops
        // before the index when the table could not be ensured.
        if (m_record && EnsureTable(kRegionTable, kCreateRegionTable) &&
            EnsureIndex(kRegionNameIndex, kCreateRegionNameIndex)) {
            const std::string guid = MakeGuidText();
            const CBizPelkoRegion &r = *m_record;
            // The key is built the same way as in CRegionEditEvent, so an add and a rename to the
            // same name meet under one key. Both lambdas capture locals by reference and must
            // therefore run before this call returns.
            m_result = writeUnlessHeld(
                heldKey("group", r.name), kBizPelkoGroupNameTaken, m_heldByBatch,
                [&] { return textHeld(kRegionTable, "name", r.name); },
                [&] {
                    // The values are bound, not pasted into the statement, so a quote in a name
                    // stays plain data. An insert that changes no row counts as a failure.
                    return storeDb().execDML("INSERT INTO tb_pelko_region (guid,name,pguid,level,"
                                             "creator,info) VALUES (?,?,?,?,?,?)",
                                             {guid, r.name, r.pguid, r.level, "ozmif", r.info}) > 0
                               ? kLocalOk
                               : kLocalFailed;
                });
            // Filled only after a successful write, so a refused or failed add leaves no
            // half-filled record with a guid that is not in the table.
            if (m_result == kLocalOk) {
                copyField(m_out.guid, guid);
                copyField(m_out.pguid, r.pguid);
                copyField(m_out.name, r.name);
                m_out.level = r.level;
                copyField(m_out.info, r.info);
            }
        } else if (m_record) {
            // Reached when there is a record but the table or its index could not be ensured.
            // Without a record neither branch runs and m_result keeps the value it had.
            m_result = storeStateFailure(kLocalNotStarted);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        // The sink gets outcome(committed) rather than m_result, and the record is picked with
        // that same value, so the code and the record it receives belong together.
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionAdd(sid(), result, out(result));
    }
};

// Changes the name and info of one area. Unlike the add, it does not ensure the table first, and
// it leaves pguid and level as they are.
class CRegionEditEvent final : public RecordEvent<Sink, CBizPelkoRegion>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            const CBizPelkoRegion &r = *m_record;
            ColumnUpdate update;
            // Only columns whose flag is set go into the update. The name check below depends on
            // the same nameChanged flag, so an edit that leaves the name out skips the check as
            // well.
            update.set(r.nameChanged, "name", r.name);
            update.set(r.infoChanged, "info", r.info);
            // A name that another group holds is refused as for an add. The
            // group keeps the name it has, in any letter case, even where a
            // store written before the check holds that name twice.
            m_result = r.nameChanged
                           ? writeUnlessHeld(
                                 heldKey("group", r.name), kBizPelkoGroupNameTaken, m_heldByBatch,
                                 [&] {
                                     // Returns 1 when another group has the name and this one does
                                     // not. Say A is "North" and B is "north": renaming A to
                                     // "NORTH" gives 1 AND NOT 1, which is 0, so the write may go
                                     // on. Renaming C to "North" gives 1 AND NOT 0, which is 1,
                                     // and is refused. The bound values must stay in the order
                                     // name, guid, guid, name.
                                     return storeDb().execScalar(
                                                "SELECT EXISTS (SELECT 1 FROM tb_pelko_region "
                                                "WHERE name=? COLLATE NOCASE AND guid<>?) AND NOT "
                                                "EXISTS (SELECT 1 FROM tb_pelko_region WHERE "
                                                "guid=? AND name=? COLLATE NOCASE)",
                                                {r.name, r.guid, r.guid, r.name}) != 0;
                                 },
                                 [&] { return update.run(kRegionTable, "guid", r.guid); })
                           : update.run(kRegionTable, "guid", r.guid);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionEdit(sid(), result);
    }
};

// Deletes an area together with its channel placements and the video and alarm grants that point
// to it.
class CRegionDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The tables of grants are created when a grant is added, so they may not exist yet when
        // an area is deleted. A new table that refers to areas by region_guid needs an entry here,
        // or its rows would outlive the area. Areas below this one, linked by pguid, are not in
        // the list.
        m_result = runCascade(
            "DELETE FROM tb_pelko_region WHERE guid=?", m_key,
            {{kPlacementTable, "DELETE FROM tb_pelko_region_channel WHERE region_guid=?"},
             {"tb_pelko_video_region", "DELETE FROM tb_pelko_video_region WHERE region_guid=?"},
             {"tb_pelko_alarm_region", "DELETE FROM tb_pelko_alarm_region WHERE region_guid=?"}});
        // m_result has been set on every path by now, so there is no unstarted case to test as in
        // the add.
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionDelete(sid(), result);
    }
};

class CRegionGetEvent final : public GetEvent<Sink, tabREGIONINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The lambda reads columns by position, 0 to 4, so a change in the SELECT list must be
        // made in the lambda too.
        load(kRegionTable, "SELECT guid,name,pguid,level,info FROM tb_pelko_region", "guid",
             nullptr, [](tabREGIONINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.name, t.getStringField(1));
                 copyField(r.pguid, t.getStringField(2));
                 r.level = t.getIntField(3);
                 copyField(r.info, t.getStringField(4));
             });
        return true;
    }

    void deliver(int result, tabREGIONINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnRegionGet(sid(), result, records, count);
    }
};

// Places a channel in an area. Run refuses a pair that is already there, and the name is stored
// with the placement, not with the channel.
class CRegionChannelAddEvent final
    : public AddEvent<Sink, CBizPelkoRegionChannel, tabREGIONCHANNELINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kPlacementTable, kCreatePlacementTable)) {
            // The key below joins both guids with a newline. Without a separator, "ab" with "c"
            // and "a" with "bc" would give the same key, and one placement could be taken for the
            // other.
            const CBizPelkoRegionChannel &p = *m_record;
            // Looked up rather than left to the table's key, so that a table
            // another program made without it holds each placement once too.
            m_result = writeUnlessHeld(
                "placement:" + p.regguid + '\n' + p.changuid, kBizPelkoChannelPlaced, m_heldByBatch,
                [&] {
                    // SELECT EXISTS yields exactly one row holding 0 or 1, so there is a value to
                    // read even when the table is empty.
                    return storeDb().execScalar("SELECT EXISTS (SELECT 1 FROM "
                                                "tb_pelko_region_channel WHERE region_guid=? AND "
                                                "chan_guid=?)",
                                                {p.regguid, p.changuid}) != 0;
                },
                [&] {
                    return storeDb().execDML("INSERT INTO tb_pelko_region_channel "
                                             "(region_guid,chan_guid,name) VALUES (?,?,?)",
                                             {p.regguid, p.changuid, p.name}) > 0
                               ? kLocalOk
                               : kLocalFailed;
                });
            // Only the three stored fields are filled in. The device guid, channel number and
            // devnum come from the join in CRegionChannelGetEvent.
            if (m_result == kLocalOk) {
                copyField(m_out.regguid, p.regguid);
                copyField(m_out.changuid, p.changuid);
                copyField(m_out.name, p.name);
            }
        } else if (m_record) {
            m_result = storeStateFailure(kLocalNotStarted);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionChannelAdd(sid(), result, out(result));
    }
};

class CRegionChannelEditEvent final : public RecordEvent<Sink, CBizPelkoRegionChannel>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            // The name is the only column that can change, so an edit without it has nothing to
            // write and fails. The two guids only select the row; moving a channel to another area
            // takes a delete and an add.
            m_result =
                m_record->nameChanged
                    ? runChange("UPDATE tb_pelko_region_channel SET name=? WHERE region_guid=? AND "
                                "chan_guid=?",
                                {m_record->name, m_record->regguid, m_record->changuid})
                    : kLocalFailed;
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionChannelEdit(sid(), result);
    }
};

class CRegionChannelDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // m_key fills the area's placeholder and m_key2 the channel's, which matches the argument
        // order in ChannelDelete.
        m_result =
            runChange("DELETE FROM tb_pelko_region_channel WHERE region_guid=? AND chan_guid=?",
                      {m_key, m_key2});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRegionChannelDelete(sid(), result);
    }
};

// Lists placements by area, each with the device data of its channel.
class CRegionChannelGetEvent final : public GetEvent<Sink, tabREGIONCHANNELINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The LEFT JOIN keeps a placement whose channel has no row in tb_pelko_channel. The t2
        // columns of such a row, the channel guid among them, are then NULL. The name is taken
        // from t1, so it is the one given in this area.
        load(kPlacementTable,
             "SELECT t1.region_guid, t2.guid,t1.name,t2.device_guid,t2.channel_num,t2.devnum FROM "
             "tb_pelko_region_channel t1 LEFT JOIN tb_pelko_channel t2 on t1.chan_guid=t2.guid",
             "t1.region_guid", nullptr, [](tabREGIONCHANNELINFO &r, const CppSQLite3Row &t) {
                 copyField(r.regguid, t.getStringField(0));
                 copyField(r.changuid, t.getStringField(1));
                 copyField(r.name, t.getStringField(2));
                 copyField(r.devguid, t.getStringField(3));
                 r.channum = t.getIntField(4);
                 copyField(r.devnum, t.getStringField(5));
             });
        return true;
    }

    void deliver(int result, tabREGIONCHANNELINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnRegionChannelGet(sid(), result, records, count);
    }
};

// Builds the record shared by ChannelAdd and ChannelEdit. The fields are std::string and hold
// their own copies, so the caller's buffers need not outlive the call. The result is null when
// newRecord gives none.
std::unique_ptr<CBizPelkoRegionChannel> placementRecord(const char *regguid, const char *changuid,
                                                        const char *name)
{
    auto record = newRecord<CBizPelkoRegionChannel>();
    if (record) {
        record->regguid = textArg(regguid);
        record->changuid = textArg(changuid);
        record->name = textArg(name);
    }
    return record;
}

} // namespace

// Queues an add; the outcome reaches the sink through OnRegionAdd, not through the return value.
// The record's guid stays empty, as the event makes one in Run.
int CBizPelkoRegionImpl::Add(const char *name, const char *pguid, int level, const char *info)
{
    // Tested before a record is built, so in network mode the arguments go on unchanged and the
    // local store is not involved.
    if (networkMode())
        return wire::regionAdd(name, pguid, level, info);
    auto record = newRecord<CBizPelkoRegion>();
    if (record) {
        record->name = textArg(name);
        record->pguid = textArg(pguid);
        record->level = level;
        record->info = textArg(info);
    }
    // A null record is queued as well; the event's Run tests m_record before it uses it.
    return queueNew<CRegionAddEvent>(sink(), std::move(record));
}

int CBizPelkoRegionImpl::Edit(const char *guid, const char *name, const char *info)
{
    if (networkMode())
        return wire::regionEdit(guid, name, info);
    auto record = newRecord<CBizPelkoRegion>();
    if (record) {
        record->guid = textArg(guid);
        record->name = textArg(name);
        record->info = textArg(info);
        // Both flags are set, so an edit always writes name and info. To change one, the caller
        // has to pass the current value of the other. An unchanged name passes the check because
        // the group already holds it.
        record->nameChanged = record->infoChanged = true;
    }
    return queueNew<CRegionEditEvent>(sink(), std::move(record));
}

int CBizPelkoRegionImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::regionDelete(guid);
    return queueNew<CRegionDelEvent>(sink(), guid);
}

int CBizPelkoRegionImpl::Get(const char *guid)
{
    if (networkMode())
        return wire::regionGet(guid);
    return queueNew<CRegionGetEvent>(sink(), guid);
}

int CBizPelkoRegionImpl::ChannelAdd(const char *regguid, const char *changuid, const char *name)
{
    if (networkMode())
        return wire::regionChannelAdd(regguid, changuid, name);
    return queueNew<CRegionChannelAddEvent>(sink(), placementRecord(regguid, changuid, name));
}

int CBizPelkoRegionImpl::ChannelEdit(const char *regguid, const char *changuid, const char *name)
{
    if (networkMode())
        return wire::regionChannelEdit(regguid, changuid, name);
    auto record = placementRecord(regguid, changuid, name);
    // placementRecord leaves the flag false, and without this line CRegionChannelEditEvent would
    // report a failure and write nothing.
    if (record)
        record->nameChanged = true;
    return queueNew<CRegionChannelEditEvent>(sink(), std::move(record));
}

int CBizPelkoRegionImpl::ChannelDelete(const char *regguid, const char *changuid)
{
    if (networkMode())
        return wire::regionChannelDelete(regguid, changuid);
    return queueNew<CRegionChannelDelEvent>(sink(), regguid, changuid);
}

int CBizPelkoRegionImpl::ChannelGet(const char *regguid)
{
    if (networkMode())
        return wire::regionChannelGet(regguid);
    return queueNew<CRegionChannelGetEvent>(sink(), regguid);
}
