// Devices and their channels: entity operations and local events (tables
// tb_pelko_device and tb_pelko_channel).

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

#include <string>
#include <vector>

namespace {

const char kDeviceTable[] = "tb_pelko_device";
// The guid is the only unique key here; devnum has no constraint of its own, so uniqueness rests
// on the check made by the add. An insert that leaves out createdate gets the current time.
const char kCreateDeviceTable[] =
    "CREATE TABLE tb_pelko_device (guid varchar(64) NOT NULL,devnum varchar(64) NOT NULL,name "
    "varchar(50) DEFAULT NULL,type int(10) DEFAULT NULL,ip varchar(50) NOT NULL,port int(10) NOT "
    "NULL,user varchar(50) NOT NULL,pwd varchar(50) NOT NULL,chcount int(10) DEFAULT "
    "NULL,status int(10) NOT NULL,vender int(10) NOT NULL,creator varchar(50) NOT "
    "NULL,createdate timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,PRIMARY KEY (guid))";
const char kChannelTable[] = "tb_pelko_channel";
// No foreign key ties device_guid to the device table, so SQLite does not remove these rows with
// their device; the delete event does it by hand. The devnum column repeats the device's number in
// each channel row.
const char kCreateChannelTable[] =
    "CREATE TABLE tb_pelko_channel (guid varchar(64) NOT NULL,channel_name varchar(50) NOT "
    "NULL,device_guid varchar(64) NOT NULL,channel_num int(10) NOT NULL,devnum varchar(50) NOT "
    "NULL,PRIMARY KEY (guid))";
// Finds a device by its number for the add's check. Not unique: a store written
// before the check may hold a number twice, and must still open and list both.
const char kDeviceNumberIndex[] = "tb_pelko_device_devnum";
// NOCASE folds ASCII letters, so "ab12" and "AB12" sort as one key. SQLite can use this index only
// for a comparison that also uses NOCASE, so a lookup with another collation would scan the table.
const char kCreateDeviceNumberIndex[] = "CREATE INDEX IF NOT EXISTS tb_pelko_device_devnum ON "
                                        "tb_pelko_device (devnum COLLATE NOCASE)";

// Result codes of the device add besides the common ones.
constexpr int kDeviceTableFailed = -3;
// Covers both a channel table that could not be made ready and a channel row that was not
// inserted.
constexpr int kChannelFailed = -4;
constexpr int kDeviceRowFailed = -5;

using Sink = IBizPelkoDeviceEvent;

// Adds one device with its numbered channels. The record given is the request; the reply record is
// filled only after the rows are written, so a failed add never fills it.
class CDeviceAddEvent final : public AddEvent<Sink, CBizPelkoDevice, tabDEVICEINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        // The worker already holds this recursive mutex when it calls Run, so this only nests. A
        // plain mutex would deadlock here.
        StoreGuard guard(storeLock());
        m_result = add(m_out);
        // The worker's batch loop ignores this value; what the caller learns travels in m_result.
        return m_result != kLocalNotStarted && m_result != kDeviceTableFailed;
    }

    void Report(bool committed) override
    {
        // Runs after the batch has ended, because a result of kLocalOk counts only once the shared
        // transaction is committed. The worker still holds the store lock during the callback, so
        // a slow sink delays every other worker.
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnDeviceAdd(sid(), result, out(result));
    }

private:
    // The device row and its channel rows are written in one transaction: a
    // failure part-way leaves none of them.
    int add(tabDEVICEINFO &record)
    {
        // The record is null when the caller could not create one; the event is queued all the
        // same so that the sink hears of it.
        if (!m_record)
            return kLocalNotStarted;
        // Zero is allowed and gives a device without channel rows. Refusing negatives here also
        // protects the reserve() in writeRows, where -1 cast to size_t would become the largest
        // possible size.
        if (m_record->chcount < 0 || m_record->chcount > kBizPelkoMaxChannels)
            return kBizPelkoBadChannelCount;
        // The table comes first because the index is built on it; the || skips the index when the
        // table failed. storeStateFailure can answer kBizPelkoStoreBusy instead of the code passed
        // in.
        if (!EnsureTable(kDeviceTable, kCreateDeviceTable) ||
            !EnsureIndex(kDeviceNumberIndex, kCreateDeviceNumberIndex))
            return storeStateFailure(kDeviceTableFailed);
        if (!EnsureTable(kChannelTable, kCreateChannelTable))
            return storeStateFailure(kChannelFailed);
        const CBizPelkoDevice &d = *m_record;
        const std::string guid = MakeGuidText();
        std::vector<std::string> channels;
        // Inside the worker's batch a failure removes again what the add
        // wrote: a savepoint per add would copy every page it touches, and
        // the random keys of a bulk add touch pages all over the indexes.
        // Outside a batch (another program held the store) the add makes a
        // transaction of its own. Either holds the store's write lock from
        // the number's check to the insert, so no other program can add the
        // number in between.
        const bool inBatch = storeDb().inTransaction();
        // The lambdas capture by reference, so `channels` holds the guids of a partly finished
        // write when removeRows needs them. inBatch is read beforehand, since the write may open a
        // transaction of its own.
        const int written = writeUnlessHeld(
            heldKey("device", d.devnum), kBizPelkoDeviceNumberTaken, m_heldByBatch,
            [&] { return textHeld(kDeviceTable, "devnum", d.devnum); },
            [&] { return writeRows(d, guid, channels); });
        if (written != kLocalOk) {
            // A taken number means that writeRows did not run, so there is nothing to remove.
            // Outside a batch the add's own transaction undoes the rows.
            if (inBatch && written != kBizPelkoDeviceNumberTaken)
                removeRows(guid, channels);
            return written;
        }
        // The reply repeats the request and adds the new guid. The channels' guids are not in it;
        // ChannelGet with this guid reads them.
        copyField(record.guid, guid);
        copyField(record.devnum, d.devnum);
        copyField(record.name, d.name);
        copyField(record.ip, d.ip);
        copyField(record.user, d.user);
        copyField(record.pwd, d.pwd);
        record.type = d.type;
        record.port = d.port;
        record.chcount = d.chcount;
        record.vender = d.vender;
        // Must match the status that writeRows binds in the insert.
        record.status = 0;
        return kLocalOk;
    }

    // The device row, then one row per channel, whose guids `channels` keeps.
    static int writeRows(const CBizPelkoDevice &d, const std::string &guid,
                         std::vector<std::string> &channels)
    {
        CppSQLite3DB &db = storeDb();
        // The creator column is NOT NULL without a default, so a value has to be bound. An insert
        // that changes no row is treated as a failure, and `channels` is then still empty.
        if (db.execDML("INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,user,pwd,"
                       "chcount,vender,status,creator) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                       {guid, d.devnum, d.name, d.type, d.ip, d.port, d.user, d.pwd, d.chcount,
                        d.vender, 0, "ozmif"}) == 0)
            return kDeviceRowFailed;
        channels.reserve(static_cast<size_t>(d.chcount));
        // Channel numbers start at 1: a chcount of 4 writes channel_num 1 to 4, named "Channel-1"
        // to "Channel-4".
        for (int n = 1; n <= d.chcount; ++n) {
            // Kept before the insert, so that removeRows also covers a row whose insert failed;
            // deleting a guid that was never written matches nothing and does no harm.
            channels.push_back(MakeGuidText());
            const std::string channelName = "Channel-" + std::to_string(n);
            if (db.execDML("INSERT INTO tb_pelko_channel (guid,channel_name,device_guid,"
                           "channel_num,devnum) VALUES (?,?,?,?,?)",
                           {channels.back(), channelName, guid, n, d.devnum}) == 0)
                return kChannelFailed;
        }
        return kLocalOk;
    }

    // Takes back the rows of a failed add by their new guids. When even that
    // fails, the batch's transaction goes back whole, and every operation of
    // the batch reports failure.
    static void removeRows(const std::string &guid, const std::vector<std::string> &channels)
    {
        CppSQLite3DB &db = storeDb();
        try {
            // Each delete goes by primary key and touches only rows of this add, leaving what
            // earlier events of the batch wrote.
            for (const std::string &channel : channels)
                db.execDML("DELETE FROM tb_pelko_channel WHERE guid=?", {channel});
            db.execDML("DELETE FROM tb_pelko_device WHERE guid=?", {guid});
        } catch (const CppSQLite3Exception &error) {
            storeFailure(error);
            // Leftover rows must not reach the commit. The batch loop checks batchIntact() after
            // each event and takes no more once the transaction is gone.
            endBatch(false);
        }
    }
};

// Updates the flagged columns of one device. The number is not among them, which keeps the copies
// of devnum in the channel rows in step.
class CDeviceEditEvent final : public RecordEvent<Sink, CBizPelkoDevice>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Without a record m_result keeps its starting value, kLocalNotStarted.
        if (m_record) {
            const CBizPelkoDevice &d = *m_record;
            ColumnUpdate update;
            update.set(d.nameChanged, "name", d.name);
            update.set(d.ipChanged, "ip", d.ip);
            update.set(d.portChanged, "port", d.port);
            update.set(d.userChanged, "user", d.user);
            update.set(d.pwdChanged, "pwd", d.pwd);
            m_result = update.run("tb_pelko_device", "guid", d.guid);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnDeviceEdit(sid(), result);
    }
};

// Removes a device by guid together with everything stored under its channels.
class CDeviceDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        m_result = remove();
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnDeviceDelete(sid(), result);
    }

private:
    // The device, its placements in areas and views, then its channels (the
    // placements are found through the channel rows), all or nothing.
    int remove()
    {
        CppSQLite3DB &db = storeDb();
        try {
            StoreTransaction transaction;
            // The count of deleted rows is not looked at, so a guid that matches no device still
            // ends in kLocalOk.
            db.execDML("DELETE FROM tb_pelko_device WHERE guid=?", {m_key});
            // A statement naming a missing table fails when it is prepared, which would undo the
            // whole delete, so each optional table is checked first. Without the channel table the
            // placement deletes cannot run either, as their subqueries read it.
            const bool channels = TableExists(kChannelTable);
            if (channels && TableExists("tb_pelko_region_channel"))
                db.execDML("DELETE FROM tb_pelko_region_channel WHERE chan_guid IN (SELECT guid "
                           "FROM tb_pelko_channel WHERE device_guid=?)",
                           {m_key});
            if (channels && TableExists("tb_pelko_view_channel"))
                db.execDML("DELETE FROM tb_pelko_view_channel WHERE chan_guid IN (SELECT guid "
                           "FROM tb_pelko_channel WHERE device_guid=?)",
                           {m_key});
            // Comes last: once the channel rows are gone, the subqueries above would match nothing
            // and the placements would stay behind.
            if (channels)
                db.execDML("DELETE FROM tb_pelko_channel WHERE device_guid=?", {m_key});
            transaction.commit();
            return kLocalOk;
        } catch (const CppSQLite3Exception &error) {
            return storeFailure(error);
        }
    }
};

class CDeviceGetEvent final : public GetEvent<Sink, tabDEVICEINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The mapper reads columns by position, so the select list and the indexes must change
        // together: status is 9 and vender 10. A null name is read as "" and a null type or
        // chcount as 0.
        load(kDeviceTable,
             "SELECT guid,devnum, name, type, ip, port, user,pwd, chcount, "
             "status, vender FROM tb_pelko_device",
             "guid", " ORDER BY name ASC", [](tabDEVICEINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.devnum, t.getStringField(1));
                 copyField(r.name, t.getStringField(2));
                 r.type = t.getIntField(3);
                 copyField(r.ip, t.getStringField(4));
                 r.port = t.getIntField(5);
                 copyField(r.user, t.getStringField(6));
                 copyField(r.pwd, t.getStringField(7));
                 r.chcount = t.getIntField(8);
                 r.status = t.getIntField(9);
                 r.vender = t.getIntField(10);
             });
        return true;
    }

    void deliver(int result, tabDEVICEINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnDeviceGet(sid(), result, records, count);
    }
};

class CDeviceChannelGetEvent final : public GetEvent<Sink, tabCHANNELINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Filters by the owning device, not by the channel's own guid. No ordering is passed, so a
        // caller that needs channel order should go by channum.
        load(kChannelTable,
             "SELECT guid, channel_name, device_guid, channel_num, devnum FROM tb_pelko_channel",
             "device_guid", nullptr, [](tabCHANNELINFO &r, const CppSQLite3Row &t) {
                 copyField(r.changuid, t.getStringField(0));
                 copyField(r.channame, t.getStringField(1));
                 copyField(r.devguid, t.getStringField(2));
                 r.channum = t.getIntField(3);
                 copyField(r.devnum, t.getStringField(4));
             });
        return true;
    }

    void deliver(int result, tabCHANNELINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnDeviceChannelGet(sid(), result, records, count);
    }
};

} // namespace

// The local road only queues the work; success or failure arrives later through OnDeviceAdd, on a
// worker thread.
int CBizPelkoDeviceImpl::Add(const char *name, const char *devnum, const char *usr, const char *pwd,
                             const char *ip, int port, int chcount, int vender, int type)
{
    if (networkMode())
        return wire::deviceAdd(name, devnum, usr, pwd, ip, port, chcount, vender, type);
    auto record = newRecord<CBizPelkoDevice>();
    if (record) {
        record->name = textArg(name);
        record->devnum = textArg(devnum);
        record->user = textArg(usr);
        record->pwd = textArg(pwd);
        record->ip = textArg(ip);
        record->port = port;
        record->chcount = chcount;
        record->vender = vender;
        record->type = type;
    }
    // The sink is read now and travels with the event, so one set later does not receive this
    // result.
    return queueNew<CDeviceAddEvent>(sink(), std::move(record));
}

int CBizPelkoDeviceImpl::Edit(const char *guid, const char *name, const char *usr, const char *pwd,
                              const char *ip, int port)
{
    if (networkMode())
        return wire::deviceEdit(guid, name, usr, pwd, ip, port);
    auto record = newRecord<CBizPelkoDevice>();
    if (record) {
        record->guid = textArg(guid);
        record->name = textArg(name);
        record->user = textArg(usr);
        record->pwd = textArg(pwd);
        record->ip = textArg(ip);
        record->port = port;
        // All five columns are marked, so a local edit overwrites each of them. A caller changing
        // only the name must pass the current values of the rest; a port of 0 would be stored as
        // 0.
        record->nameChanged = record->userChanged = record->pwdChanged = record->ipChanged =
            record->portChanged = true;
    }
    return queueNew<CDeviceEditEvent>(sink(), std::move(record));
}

int CBizPelkoDeviceImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::deviceDelete(guid);
    return queueNew<CDeviceDelEvent>(sink(), guid);
}

int CBizPelkoDeviceImpl::Get(const char *guid)
{
    if (networkMode())
        return wire::deviceGet(guid);
    return queueNew<CDeviceGetEvent>(sink(), guid);
}

// Takes the device's guid and asks for that device's channels.
int CBizPelkoDeviceImpl::ChannelGet(const char *devguid)
{
    if (networkMode())
        return wire::deviceChannelGet(devguid);
    return queueNew<CDeviceChannelGetEvent>(sink(), devguid);
}
