// Servers of the site: entity operations and local events (table tb_pelko_server).
// Their passwords stay readable: the client logs in to the servers with them.

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

const char kServerTable[] = "tb_pelko_server";
const char kCreateServerTable[] =
    "CREATE TABLE tb_pelko_server (guid varchar(64) NOT NULL,name varchar(50) NOT NULL,usr "
    "varchar(50) NOT NULL,pwd varchar(50) NOT NULL,ip varchar(50) NOT NULL,port int(10) NOT "
    "NULL,type int(10) NOT NULL,PRIMARY KEY (guid))";

using Sink = IBizPelkoServerEvent;

class CServerAddEvent final : public RecordEvent<Sink, CBizPelkoServer> {
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        int result = kLocalNotStarted;
        tabSERVERINFO record{};
        if (m_record && EnsureTable(kServerTable, kCreateServerTable)) {
            const std::string guid = MakeGuidText();
            const CBizPelkoServer& s = *m_record;
            result = kLocalFailed;
            try {
                if (storeDb().execDML("INSERT INTO tb_pelko_server (guid,name,usr,pwd,ip,port,"
                                      "type) VALUES (?,?,?,?,?,?,?)",
                                      {guid, s.name, s.usr, s.pwd, s.ip, s.port, s.type})
                    > 0) {
                    result = kLocalOk;
                    copyField(record.guid, guid);
                    copyField(record.name, s.name);
                    copyField(record.usr, s.usr);
                    copyField(record.pwd, s.pwd);
                    copyField(record.ip, s.ip);
                    record.port = s.port;
                    record.type = s.type;
                }
            } catch (const CppSQLite3Exception&) {
            }
        }
        if (m_sink)
            m_sink->OnServerAdd(sid(), result, result == kLocalOk ? &record : nullptr);
        return result != kLocalNotStarted;
    }
};

class CServerEditEvent final : public RecordEvent<Sink, CBizPelkoServer> {
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        int result = kLocalNotStarted;
        if (m_record) {
            const CBizPelkoServer& s = *m_record;
            std::string sets;
            SqlArgs args;
            auto add = [&](bool changed, const char* column, SqlArg value) {
                if (!changed)
                    return;
                sets += sets.empty() ? "" : ",";
                sets += std::string(column) + "=?";
                args.push_back(value);
            };
            add(s.nameChanged, "name", s.name);
            add(s.usrChanged, "usr", s.usr);
            add(s.pwdChanged, "pwd", s.pwd);
            add(s.ipChanged, "ip", s.ip);
            add(s.portChanged, "port", s.port);
            args.emplace_back(s.guid);
            result = sets.empty()
                ? kLocalFailed
                : runChange("UPDATE tb_pelko_server SET " + sets + " WHERE guid=?", args);
        }
        if (m_sink)
            m_sink->OnServerEdit(sid(), result);
        return result != kLocalNotStarted;
    }
};

class CServerDelEvent final : public KeyEvent<Sink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        const int result = runChange("DELETE FROM tb_pelko_server WHERE guid=?", {m_key});
        if (m_sink)
            m_sink->OnServerDelete(sid(), result);
        return true;
    }
};

class CServerGetEvent final : public KeyEvent<Sink> {
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        CppSQLite3Table table;
        const int result = runSelect("SELECT guid,name,usr, pwd, ip,port,type FROM tb_pelko_server",
                                     "guid", m_key, nullptr, table);
        reportTable<tabSERVERINFO>(
            result, table,
            [](tabSERVERINFO& r, const CppSQLite3Table& t, int row) {
                copyField(r.guid, t.getStringField(row, 0));
                copyField(r.name, t.getStringField(row, 1));
                copyField(r.usr, t.getStringField(row, 2));
                copyField(r.pwd, t.getStringField(row, 3));
                copyField(r.ip, t.getStringField(row, 4));
                r.port = t.getIntField(row, 5);
                r.type = t.getIntField(row, 6);
            },
            [this](int res, tabSERVERINFO* records, int count) {
                if (m_sink)
                    m_sink->OnServerGet(sid(), res, records, count);
            });
        return true;
    }
};

std::unique_ptr<CBizPelkoServer> serverRecord(const char* name, const char* usr, const char* pwd,
                                              const char* ip, int port)
{
    auto record = newRecord<CBizPelkoServer>();
    if (record) {
        record->name = textArg(name);
        record->usr = textArg(usr);
        record->pwd = textArg(pwd);
        record->ip = textArg(ip);
        record->port = port;
    }
    return record;
}

} // namespace

int CBizPelkoServerImpl::Add(const char* name, const char* usr, const char* pwd, const char* ip,
                             int port, int type)
{
    if (networkMode())
        return wire::serverAdd(name, usr, pwd, ip, port, type);
    auto record = serverRecord(name, usr, pwd, ip, port);
    if (record)
        record->type = type;
    return queueNew<CServerAddEvent>(sink(), std::move(record));
}

int CBizPelkoServerImpl::Edit(const char* guid, const char* name, const char* usr,
                              const char* pwd, const char* ip, int port)
{
    if (networkMode())
        return wire::serverEdit(guid, name, usr, pwd, ip, port);
    auto record = serverRecord(name, usr, pwd, ip, port);
    if (record) {
        record->guid = textArg(guid);
        record->nameChanged = record->usrChanged = record->pwdChanged = record->ipChanged =
            record->portChanged = true;
    }
    return queueNew<CServerEditEvent>(sink(), std::move(record));
}

int CBizPelkoServerImpl::Delete(const char* guid)
{
    if (networkMode())
        return wire::serverDelete(guid);
    return queueNew<CServerDelEvent>(sink(), guid);
}

int CBizPelkoServerImpl::Get(const char* guid)
{
    if (networkMode())
        return wire::serverGet(guid);
    return queueNew<CServerGetEvent>(sink(), guid);
}
