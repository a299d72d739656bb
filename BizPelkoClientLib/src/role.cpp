// Roles and role permissions: entity operations and local events.

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

// Keeps roles and their permissions, either on a remote side or in the local SQLite store. Each
// public method first asks networkMode(): if it is set, the arguments go to a wire:: call and that
// call's return value is passed on; otherwise they are packed into a record or key and queued as
// an event. An event's Run() works on the tables under the store lock and normally leaves a code
// in m_result. Report() or deliver() then passes the outcome to the sink, if there is one.
const char kRoleTable[] = "tb_pelko_role";
// The insert below names only guid, rolename, creator and info, so createdate and system take
// their defaults: the current time and 0.
const char kCreateRoleTable[] =
    "CREATE TABLE  tb_pelko_role (guid varchar(64) NOT NULL,rolename varchar(50) NOT "
    "NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL DEFAULT "
    "CURRENT_TIMESTAMP,info varchar(512) NOT NULL,system int(10) NOT NULL DEFAULT '0',PRIMARY "
    "KEY (guid))";
const char kPermissionTable[] = "tb_pelko_role_permission";
// Only guid is the key, so one role may hold several rows with the same perm_type. SQLite keeps
// non-numeric text as text even in an int(11) column, which is how role_guid can hold a role's
// GUID.
const char kCreatePermissionTable[] =
    "CREATE TABLE tb_pelko_role_permission (guid varchar(64) NOT NULL,role_guid int(11) NOT "
    "NULL,perm_type varchar(50) NOT NULL,perm_value varchar(50) NOT NULL,PRIMARY KEY (guid))";

using RoleSink = IBizPelkoRoleEvent;
using PermissionSink = IBizPelkoRolePermissionEvent;

class CRoleAddEvent final : public AddEvent<RoleSink, CBizPelkoRole, tabROLEINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        // Held until Run() returns, so the table check and the insert fall under one hold of the
        // lock.
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kRoleTable, kCreateRoleTable)) {
            // The key is made here and not by the database, so it can be handed back through m_out
            // without reading the row again.
            const std::string guid = MakeGuidText();
            // Failure is assumed before the insert is tried: zero changed rows leave this code,
            // one row turns it into kLocalOk, and an exception replaces it with what
            // storeFailure() returns.
            m_result = kLocalFailed;
            try {
                if (storeDb().execDML(
                        "INSERT INTO tb_pelko_role (guid,rolename,creator,info) VALUES (?,?,?,?)",
                        {guid, m_record->rolename, "ozmif", m_record->info}) > 0) {
                    m_result = kLocalOk;
                    copyField(m_out.guid, guid);
                    copyField(m_out.rolename, m_record->rolename);
                    copyField(m_out.info, m_record->info);
                }
            } catch (const CppSQLite3Exception &error) {
                m_result = storeFailure(error);
            }
        }
        // Without a record or a table m_result was not set by the insert branch, so a value still
        // at kLocalNotStarted makes Run() return false.
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        // m_result is not reported directly: the code also has to take in whether the work was
        // committed, which is known only after Run().
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRoleAdd(sid(), result, out(result));
    }
};

class CRoleEditEvent final : public RecordEvent<RoleSink, CBizPelkoRole>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            // Each set() pairs a changed flag with its column and value, and run() names the row
            // by guid. CBizPelkoRoleImpl::Edit raises both flags, so its edits write rolename and
            // info together. Nothing here creates the table.
            ColumnUpdate update;
            update.set(m_record->rolenameChanged, "rolename", m_record->rolename);
            update.set(m_record->infoChanged, "info", m_record->info);
            m_result = update.run("tb_pelko_role", "guid", m_record->guid);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRoleEdit(sid(), result);
    }
};

class CRoleDelEvent final : public KeyEvent<RoleSink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Permissions and area grants go with the role, but accounts are kept and only lose their
        // roleguid. Each dependent statement comes with its table's name, as a table may not exist
        // yet when a role is deleted. A new table that refers to roles needs an entry here, or its
        // rows outlive the role.
        m_result = runCascade(
            "DELETE FROM tb_pelko_role WHERE guid=?", m_key,
            {{"tb_pelko_role_permission", "DELETE FROM tb_pelko_role_permission WHERE role_guid=?"},
             {"tb_pelko_video_region", "DELETE FROM tb_pelko_video_region WHERE role_guid=?"},
             {"tb_pelko_alarm_region", "DELETE FROM tb_pelko_alarm_region WHERE role_guid=?"},
             {"tb_pelko_user", "UPDATE tb_pelko_user SET roleguid='' WHERE roleguid=?"}});
        // Returns true whatever runCascade() gave, so a failure shows only in m_result.
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRoleDelete(sid(), result);
    }
};

class CRoleGetEvent final : public GetEvent<RoleSink, tabROLEINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The query has no WHERE clause; the column to filter by is passed separately. An empty
        // key lists all roles. The field numbers in the lambda follow the SELECT order, so change
        // both together.
        load(kRoleTable, "SELECT guid,rolename,info FROM tb_pelko_role", "guid", nullptr,
             [](tabROLEINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.rolename, t.getStringField(1));
                 copyField(r.info, t.getStringField(2));
             });
        return true;
    }

    void deliver(int result, tabROLEINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnRoleGet(sid(), result, records, count);
    }
};

// Stores one permission row under a new guid. The role's guid is written as given, without a check
// that such a role exists.
class CRolePermissionAddEvent final
    : public AddEvent<PermissionSink, CBizPelkoRolePermission, tabROLEPERMISSIONINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kPermissionTable, kCreatePermissionTable)) {
            const std::string guid = MakeGuidText();
            m_result = kLocalFailed;
            try {
                if (storeDb().execDML("INSERT INTO tb_pelko_role_permission (guid,role_guid,"
                                      "perm_type,perm_value) VALUES (?,?,?,?)",
                                      {guid, m_record->roleguid, m_record->type, m_record->value}) >
                    0) {
                    // m_out is filled only after the row went in, from the same values that were
                    // bound to the statement.
                    m_result = kLocalOk;
                    copyField(m_out.guid, guid);
                    copyField(m_out.roleguid, m_record->roleguid);
                    copyField(m_out.type, m_record->type);
                    copyField(m_out.value, m_record->value);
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
            m_sink->OnRolePermissionAdd(sid(), result, out(result));
    }
};

// Removes a single permission by its own guid, not by role; the rows of a whole role go through
// CRoleDelEvent.
class CRolePermissionDelEvent final : public KeyEvent<PermissionSink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        m_result = runChange("DELETE FROM tb_pelko_role_permission WHERE guid=?", {m_key});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnRolePermissionDelete(sid(), result);
    }
};

class CRolePermissionGetEvent final : public GetEvent<PermissionSink, tabROLEPERMISSIONINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The filter column is role_guid, so the key is a role's guid and one request can return
        // several rows.
        load(kPermissionTable,
             "SELECT guid,role_guid,perm_type,perm_value FROM tb_pelko_role_permission",
             "role_guid", nullptr, [](tabROLEPERMISSIONINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.roleguid, t.getStringField(1));
                 copyField(r.type, t.getStringField(2));
                 copyField(r.value, t.getStringField(3));
             });
        return true;
    }

    void deliver(int result, tabROLEPERMISSIONINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnRolePermissionGet(sid(), result, records, count);
    }
};

} // namespace

int CBizPelkoRoleImpl::Add(const char *name, const char *info)
{
    if (networkMode())
        return wire::roleAdd(name, info);
    auto record = newRecord<CBizPelkoRole>();
    // A null record is still queued. CRoleAddEvent::Run() then skips the insert, so the failure
    // comes out through the event.
    if (record) {
        record->rolename = textArg(name);
        record->info = textArg(info);
    }
    return queueNew<CRoleAddEvent>(sink(), std::move(record));
}

int CBizPelkoRoleImpl::Edit(const char *guid, const char *name, const char *info)
{
    if (networkMode())
        return wire::roleEdit(guid, name, info);
    auto record = newRecord<CBizPelkoRole>();
    if (record) {
        record->guid = textArg(guid);
        record->rolename = textArg(name);
        record->info = textArg(info);
        // Both flags are raised whatever the arguments are, so an edit overwrites both texts. A
        // caller who wants to change one must pass the other's present value too.
        record->rolenameChanged = record->infoChanged = true;
    }
    return queueNew<CRoleEditEvent>(sink(), std::move(record));
}

int CBizPelkoRoleImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::roleDelete(guid);
    return queueNew<CRoleDelEvent>(sink(), guid);
}

int CBizPelkoRoleImpl::Get(const char *guid)
{
    if (networkMode())
        return wire::roleGet(guid);
    return queueNew<CRoleGetEvent>(sink(), guid);
}

int CBizPelkoRolePermissionImpl::Add(const char *roleguid, const char *type, const char *value)
{
    if (networkMode())
        return wire::rolePermissionAdd(roleguid, type, value);
    auto record = newRecord<CBizPelkoRolePermission>();
    if (record) {
        record->roleguid = textArg(roleguid);
        record->type = textArg(type);
        record->value = textArg(value);
    }
    // The record is moved into the event, so it must not be used here afterwards.
    return queueNew<CRolePermissionAddEvent>(sink(), std::move(record));
}

int CBizPelkoRolePermissionImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::rolePermissionDelete(guid);
    return queueNew<CRolePermissionDelEvent>(sink(), guid);
}

int CBizPelkoRolePermissionImpl::Get(const char *roleguid)
{
    if (networkMode())
        return wire::rolePermissionGet(roleguid);
    return queueNew<CRolePermissionGetEvent>(sink(), roleguid);
}
