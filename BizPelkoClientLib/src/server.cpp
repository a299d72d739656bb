// Servers of the site: entity operations and local events (table tb_pelko_server).
// Their passwords stay readable: the client logs in to the servers with them.

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

// Adds, edits, deletes and lists server entries, over the network or in the local SQLite store.
// The public methods choose the path with networkMode(); on the local path they queue an event
// that carries a record or a guid. Run() changes or reads the table under the store lock, and the
// matching sink callback then gets the result. Add and Edit share one helper that builds the
// record, and each fills in afterwards what only it needs.
const char kServerTable[] = "tb_pelko_server";
// Only guid must be unique. Two entries with the same name, address and port are allowed and
// differ just in their guid.
const char kCreateServerTable[] =
    "CREATE TABLE tb_pelko_server (guid varchar(64) NOT NULL,name varchar(50) NOT NULL,usr "
    "varchar(50) NOT NULL,pwd varchar(50) NOT NULL,ip varchar(50) NOT NULL,port int(10) NOT "
    "NULL,type int(10) NOT NULL,PRIMARY KEY (guid))";

using Sink = IBizPelkoServerEvent;

class CServerAddEvent final : public AddEvent<Sink, CBizPelkoServer, tabSERVERINFO>
{
public:
    using AddEvent::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kServerTable, kCreateServerTable)) {
            const std::string guid = MakeGuidText();
            const CBizPelkoServer &s = *m_record;
            // Set before the try block, so an insert that changes no row is reported as failed
            // without a branch of its own.
            m_result = kLocalFailed;
            try {
                // The values are listed in the order of the columns named in the statement. A new
                // column has to be added to both lists, to the table text and to the Get query.
                if (storeDb().execDML("INSERT INTO tb_pelko_server (guid,name,usr,pwd,ip,port,"
                                      "type) VALUES (?,?,?,?,?,?,?)",
                                      {guid, s.name, s.usr, s.pwd, s.ip, s.port, s.type}) > 0) {
                    m_result = kLocalOk;
                    copyField(m_out.guid, guid);
                    copyField(m_out.name, s.name);
                    copyField(m_out.usr, s.usr);
                    copyField(m_out.pwd, s.pwd);
                    copyField(m_out.ip, s.ip);
                    m_out.port = s.port;
                    m_out.type = s.type;
                }
            } catch (const CppSQLite3Exception &error) {
                m_result = storeFailure(error);
            }
        }
        // False only while m_result is kLocalNotStarted, as when the record is null and nothing
        // has set a code.
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnServerAdd(sid(), result, out(result));
    }
};

class CServerEditEvent final : public RecordEvent<Sink, CBizPelkoServer>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            const CBizPelkoServer &s = *m_record;
            ColumnUpdate update;
            // Only flagged columns are passed on for writing. type has no line here, so an edit
            // leaves it as it was when the server was added.
            update.set(s.nameChanged, "name", s.name);
            update.set(s.usrChanged, "usr", s.usr);
            update.set(s.pwdChanged, "pwd", s.pwd);
            update.set(s.ipChanged, "ip", s.ip);
            update.set(s.portChanged, "port", s.port);
            m_result = update.run("tb_pelko_server", "guid", s.guid);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnServerEdit(sid(), result);
    }
};

class CServerDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The delete touches this one table, so it uses runChange() and not the cascade that roles
        // and views need. Deleting the same guid twice reports failure the second time.
        m_result = runChange("DELETE FROM tb_pelko_server WHERE guid=?", {m_key});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnServerDelete(sid(), result);
    }
};

class CServerGetEvent final : public GetEvent<Sink, tabSERVERINFO>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Fields are read by position: 0 to 4 are texts, 5 is port and 6 is type. Reordering the
        // SELECT without the lambda would put values in the wrong members.
        load(kServerTable, "SELECT guid,name,usr, pwd, ip,port,type FROM tb_pelko_server", "guid",
             nullptr, [](tabSERVERINFO &r, const CppSQLite3Row &t) {
                 copyField(r.guid, t.getStringField(0));
                 copyField(r.name, t.getStringField(1));
                 copyField(r.usr, t.getStringField(2));
                 copyField(r.pwd, t.getStringField(3));
                 copyField(r.ip, t.getStringField(4));
                 r.port = t.getIntField(5);
                 r.type = t.getIntField(6);
             });
        return true;
    }

    void deliver(int result, tabSERVERINFO *records, int count) override
    {
        if (m_sink)
            m_sink->OnServerGet(sid(), result, records, count);
    }
};

// Fills the fields that Add and Edit have in common. guid, type and the changed flags are left to
// the caller, and the result is null if no record could be made.
std::unique_ptr<CBizPelkoServer> serverRecord(const char *name, const char *usr, const char *pwd,
                                              const char *ip, int port)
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

int CBizPelkoServerImpl::Add(const char *name, const char *usr, const char *pwd, const char *ip,
                             int port, int type)
{
    if (networkMode())
        return wire::serverAdd(name, usr, pwd, ip, port, type);
    auto record = serverRecord(name, usr, pwd, ip, port);
    // The helper may have returned null, so it is tested before type is set; the event is queued
    // either way.
    if (record)
        record->type = type;
    return queueNew<CServerAddEvent>(sink(), std::move(record));
}

int CBizPelkoServerImpl::Edit(const char *guid, const char *name, const char *usr, const char *pwd,
                              const char *ip, int port)
{
    if (networkMode())
        return wire::serverEdit(guid, name, usr, pwd, ip, port);
    auto record = serverRecord(name, usr, pwd, ip, port);
    if (record) {
        record->guid = textArg(guid);
        // All five flags are raised, so every editable column is overwritten, the password
        // included. Passing an empty password does not mean keeping the old one.
        record->nameChanged = record->usrChanged = record->pwdChanged = record->ipChanged =
            record->portChanged = true;
    }
    return queueNew<CServerEditEvent>(sink(), std::move(record));
}

int CBizPelkoServerImpl::Delete(const char *guid)
{
    if (networkMode())
        return wire::serverDelete(guid);
    return queueNew<CServerDelEvent>(sink(), guid);
}

int CBizPelkoServerImpl::Get(const char *guid)
{
    if (networkMode())
        return wire::serverGet(guid);
    return queueNew<CServerGetEvent>(sink(), guid);
}
