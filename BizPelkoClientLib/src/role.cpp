// Roles and role permissions: entity operations and local events.

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

const char kRoleTable[] = "tb_pelko_role";
const char kCreateRoleTable[] =
    "CREATE TABLE  tb_pelko_role (guid varchar(64) NOT NULL,rolename varchar(50) NOT "
    "NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL DEFAULT "
    "CURRENT_TIMESTAMP,info varchar(512) NOT NULL,system int(10) NOT NULL DEFAULT '0',PRIMARY "
    "KEY (guid))";
const char kPermissionTable[] = "tb_pelko_role_permission";
const char kCreatePermissionTable[] =
    "CREATE TABLE tb_pelko_role_permission (guid varchar(64) NOT NULL,role_guid int(11) NOT "
    "NULL,perm_type varchar(50) NOT NULL,perm_value varchar(50) NOT NULL,PRIMARY KEY (guid))";

using RoleSink = IBizPelkoRoleEvent;
using PermissionSink = IBizPelkoRolePermissionEvent;

class CRoleAddEvent final : public RecordEvent<RoleSink, CBizPelkoRole> {
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        int result = kLocalNotStarted;
        tabROLEINFO record{};
        if (m_record && EnsureTable(kRoleTable, kCreateRoleTable)) {
            const std::string guid = MakeGuidText();
            result = kLocalFailed;
            try {
                if (storeDb().execDML(
                        "INSERT INTO tb_pelko_role (guid,rolename,creator,info) VALUES (?,?,?,?)",
                        {guid, m_record->rolename, "ozmif", m_record->info})
                    > 0) {
                    result = kLocalOk;
                    copyField(record.guid, guid);
                    copyField(record.rolename, m_record->rolename);
                    copyField(record.info, m_record->info);
                }
            } catch (const CppSQLite3Exception&) {
            }
        }
        if (m_sink)
            m_sink->OnRoleAdd(sid(), result, result == kLocalOk ? &record : nullptr);
        return result != kLocalNotStarted;
    }
};

class CRoleEditEvent final : public RecordEvent<RoleSink, CBizPelkoRole> {
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        int result = kLocalNotStarted;
        if (m_record) {
            std::string sets;
            SqlArgs args;
            if (m_record->rolenameChanged) {
                sets += "rolename=?";
                args.emplace_back(m_record->rolename);
            }
            if (m_record->infoChanged) {
                sets += sets.empty() ? "info=?" : ",info=?";
                args.emplace_back(m_record->info);
            }
            args.emplace_back(m_record->guid);
            result = sets.empty()
                ? kLocalFailed
                : runChange("UPDATE tb_pelko_role SET " + sets + " WHERE guid=?", args);
        }
        if (m_sink)
            m_sink->OnRoleEdit(sid(), result);
        return result != kLocalNotStarted;
    }
};

class CRoleDelEvent final : public KeyEvent<RoleSink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        const int result = runCascade(
            "DELETE FROM tb_pelko_role WHERE guid=?", m_key,
            {{"tb_pelko_role_permission", "DELETE FROM tb_pelko_role_permission WHERE role_guid=?"},
             {"tb_pelko_video_region", "DELETE FROM tb_pelko_video_region WHERE role_guid=?"},
             {"tb_pelko_alarm_region", "DELETE FROM tb_pelko_alarm_region WHERE role_guid=?"},
             {"tb_pelko_user", "UPDATE tb_pelko_user SET roleguid='' WHERE roleguid=?"}});
        if (m_sink)
            m_sink->OnRoleDelete(sid(), result);
        return true;
    }
};

class CRoleGetEvent final : public KeyEvent<RoleSink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        CppSQLite3Table table;
        const int result =
            runSelect("SELECT guid,rolename,info FROM tb_pelko_role", "guid", m_key, nullptr, table);
        reportTable<tabROLEINFO>(
            result, table,
            [](tabROLEINFO& r, const CppSQLite3Table& t, int row) {
                copyField(r.guid, t.getStringField(row, 0));
                copyField(r.rolename, t.getStringField(row, 1));
                copyField(r.info, t.getStringField(row, 2));
            },
            [this](int res, tabROLEINFO* records, int count) {
                if (m_sink)
                    m_sink->OnRoleGet(sid(), res, records, count);
            });
        return true;
    }
};

class CRolePermissionAddEvent final : public RecordEvent<PermissionSink, CBizPelkoRolePermission> {
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        int result = kLocalNotStarted;
        tabROLEPERMISSIONINFO record{};
        if (m_record && EnsureTable(kPermissionTable, kCreatePermissionTable)) {
            const std::string guid = MakeGuidText();
            result = kLocalFailed;
            try {
                if (storeDb().execDML("INSERT INTO tb_pelko_role_permission (guid,role_guid,"
                                      "perm_type,perm_value) VALUES (?,?,?,?)",
                                      {guid, m_record->roleguid, m_record->type, m_record->value})
                    > 0) {
                    result = kLocalOk;
                    copyField(record.guid, guid);
                    copyField(record.roleguid, m_record->roleguid);
                    copyField(record.type, m_record->type);
                    copyField(record.value, m_record->value);
                }
            } catch (const CppSQLite3Exception&) {
            }
        }
        if (m_sink)
            m_sink->OnRolePermissionAdd(sid(), result, result == kLocalOk ? &record : nullptr);
        return result != kLocalNotStarted;
    }
};

class CRolePermissionDelEvent final : public KeyEvent<PermissionSink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        const int result = runChange("DELETE FROM tb_pelko_role_permission WHERE guid=?", {m_key});
        if (m_sink)
            m_sink->OnRolePermissionDelete(sid(), result);
        return true;
    }
};

class CRolePermissionGetEvent final : public KeyEvent<PermissionSink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        CppSQLite3Table table;
        const int result = runSelect(
            "SELECT guid,role_guid,perm_type,perm_value FROM tb_pelko_role_permission",
            "role_guid", m_key, nullptr, table);
        reportTable<tabROLEPERMISSIONINFO>(
            result, table,
            [](tabROLEPERMISSIONINFO& r, const CppSQLite3Table& t, int row) {
                copyField(r.guid, t.getStringField(row, 0));
                copyField(r.roleguid, t.getStringField(row, 1));
                copyField(r.type, t.getStringField(row, 2));
                copyField(r.value, t.getStringField(row, 3));
            },
            [this](int res, tabROLEPERMISSIONINFO* records, int count) {
                if (m_sink)
                    m_sink->OnRolePermissionGet(sid(), res, records, count);
            });
        return true;
    }
};

} // namespace

int CBizPelkoRoleImpl::Add(const char* name, const char* info)
{
    if (networkMode())
        return wire::roleAdd(name, info);
    auto record = newRecord<CBizPelkoRole>();
    if (record) {
        record->rolename = textArg(name);
        record->info = textArg(info);
    }
    return queueNew<CRoleAddEvent>(sink(), std::move(record));
}

int CBizPelkoRoleImpl::Edit(const char* guid, const char* name, const char* info)
{
    if (networkMode())
        return wire::roleEdit(guid, name, info);
    auto record = newRecord<CBizPelkoRole>();
    if (record) {
        record->guid = textArg(guid);
        record->rolename = textArg(name);
        record->info = textArg(info);
        record->rolenameChanged = record->infoChanged = true;
    }
    return queueNew<CRoleEditEvent>(sink(), std::move(record));
}

int CBizPelkoRoleImpl::Delete(const char* guid)
{
    if (networkMode())
        return wire::roleDelete(guid);
    return queueNew<CRoleDelEvent>(sink(), guid);
}

int CBizPelkoRoleImpl::Get(const char* guid)
{
    if (networkMode())
        return wire::roleGet(guid);
    return queueNew<CRoleGetEvent>(sink(), guid);
}

int CBizPelkoRolePermissionImpl::Add(const char* roleguid, const char* type, const char* value)
{
    if (networkMode())
        return wire::rolePermissionAdd(roleguid, type, value);
    auto record = newRecord<CBizPelkoRolePermission>();
    if (record) {
        record->roleguid = textArg(roleguid);
        record->type = textArg(type);
        record->value = textArg(value);
    }
    return queueNew<CRolePermissionAddEvent>(sink(), std::move(record));
}

int CBizPelkoRolePermissionImpl::Delete(const char* guid)
{
    if (networkMode())
        return wire::rolePermissionDelete(guid);
    return queueNew<CRolePermissionDelEvent>(sink(), guid);
}

int CBizPelkoRolePermissionImpl::Get(const char* roleguid)
{
    if (networkMode())
        return wire::rolePermissionGet(roleguid);
    return queueNew<CRolePermissionGetEvent>(sink(), roleguid);
}
