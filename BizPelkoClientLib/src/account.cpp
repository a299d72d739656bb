// Accounts: the entity operations and their local events (table tb_pelko_user).

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "password_p.h"
#include "records_p.h"

namespace {

// Serves each account request on one of two roads. In network mode the entity method passes its
// arguments to a wire function and returns that function's value; otherwise it queues an event
// bound to the current sink. The event does its work in Run, which leaves its result in m_result,
// and hands it to the sink later in Report, or in deliver for a fetch. Each Run that touches the
// store holds the store lock, because the connection is opened without locking of its own.
const char kUserTable[] = "tb_pelko_user";
// The primary key refuses a second row for the same username. SQLite compares it with letter case,
// so "Anna" and "anna" are two accounts, and it does not enforce the varchar lengths.
const char kCreateUserTable[] =
    "CREATE TABLE  tb_pelko_user (username varchar(50) NOT NULL,roleguid varchar(64) NOT "
    "NULL,mail varchar(64) DEFAULT NULL,phone varchar(50) DEFAULT NULL,password varchar(50) "
    "DEFAULT NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL DEFAULT "
    "CURRENT_TIMESTAMP,system int(10) NOT NULL DEFAULT '0',PRIMARY KEY (username))";

using Sink = IBizPelkoAccountEvent;

// Inserts one account with the hash of its password. A username already in the table raises a
// constraint error, which ends as the code storeFailure gives it.
class CAccountAddEvent final : public RecordEvent<Sink, CBizPelkoUser>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record && EnsureTable(kUserTable, kCreateUserTable)) {
            const std::string hash = hashPassword(m_record->password);
            // Set before the attempt, so that an empty hash or an insert that changes no row both
            // count as failed; only a change count above 0 turns it into success.
            m_result = kLocalFailed;
            if (!hash.empty()) {
                try {
                    if (storeDb().execDML("INSERT INTO tb_pelko_user (username,roleguid,mail,"
                                          "phone,password,creator) VALUES (?,?,?,?,?,?)",
                                          {m_record->username, m_record->roleguid, m_record->mail,
                                           m_record->phone, hash, "ozmif"}) > 0)
                        m_result = kLocalOk;
                } catch (const CppSQLite3Exception &error) {
                    // Store exceptions end here as a result code, since none may leave the library
                    // from a queued operation.
                    m_result = storeFailure(error);
                }
            }
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        // A statement that succeeded in Run can still be lost when its batch fails to commit, so
        // the sink gets the result of outcome and not m_result itself.
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnAccountAdd(sid(), result);
    }
};

// Updates the flagged columns of one account. The username only finds the row, so an edit cannot
// rename an account.
class CAccountEditEvent final : public RecordEvent<Sink, CBizPelkoUser>
{
public:
    using RecordEvent::RecordEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (m_record) {
            std::string hash;
            if (m_record->passwordChanged)
                hash = hashPassword(m_record->password);
            ColumnUpdate update;
            update.set(m_record->mailChanged, "mail", m_record->mail);
            update.set(m_record->roleguidChanged, "roleguid", m_record->roleguid);
            update.set(m_record->phoneChanged, "phone", m_record->phone);
            update.set(m_record->passwordChanged, "password", hash);
            // A flagged password without a hash stops the whole update: mail, phone and role stay
            // as they were too, rather than being saved beside an emptied password.
            m_result = (m_record->passwordChanged && hash.empty())
                           ? kLocalFailed
                           : update.run("tb_pelko_user", "username", m_record->username);
        }
        return m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnAccountEdit(sid(), result);
    }
};

class CAccountDelEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The name is bound as a parameter, so quotes in it cannot change the statement.
        m_result = runChange("DELETE FROM tb_pelko_user WHERE username=?", {m_key});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnAccountDelete(sid(), result);
    }
};

class CAccountGetEvent final : public GetEvent<Sink, tabACCOUNT>
{
public:
    using GetEvent::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The field numbers below follow the order of this SELECT, so change both together. The
        // password hash is left out and never reaches the sink.
        load(kUserTable, "SELECT username,roleguid,mail,phone FROM tb_pelko_user", "username",
             nullptr, [](tabACCOUNT &r, const CppSQLite3Row &t) {
                 copyField(r.username, t.getStringField(0));
                 copyField(r.roleguid, t.getStringField(1));
                 copyField(r.mail, t.getStringField(2));
                 copyField(r.phone, t.getStringField(3));
             });
        return true;
    }

    void deliver(int result, tabACCOUNT *records, int count) override
    {
        if (m_sink)
            m_sink->OnAccountGet(sid(), result, records, count);
    }
};

// Checks a login against the stored hash; m_key is the username and m_key2 the password as typed.
class CAccountLoginEvent final : public KeyEvent<Sink>
{
public:
    using KeyEvent::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        m_result = kLocalFailed;
        try {
            const CppSQLite3Table table =
                storeDb().getTable("SELECT password FROM tb_pelko_user WHERE username=?", {m_key});
            // An unknown username gives 0 rows and keeps kLocalFailed, the same result as a wrong
            // password, so the caller cannot tell the two apart.
            if (table.numRows() == 1 && verifyPassword(m_key2, table.getStringField(0, 0)))
                m_result = kLocalOk;
        } catch (const CppSQLite3Exception &error) {
            m_result = storeFailure(error);
        }
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnAccountLogin(sid(), result);
    }
};

// Answers through the queue although there is nothing to do, so a local logout reports to the sink
// like the other operations. It needs no store lock.
class CAccountLogoutEvent final : public LocalEvent<Sink>
{
public:
    using LocalEvent::LocalEvent;
    bool Run() override
    {
        m_result = kLocalOk; // no store work
        return true;
    }

    void Report(bool committed) override
    {
        const int result = outcome(committed);
        if (m_sink)
            m_sink->OnAccountLogout(sid(), result);
    }
};

// Builds the record that an add or edit event takes over. It is null when newRecord gives none,
// which is why Edit tests it before setting flags and both Run methods test m_record.
std::unique_ptr<CBizPelkoUser> userRecord(const char *usr, const char *phone, const char *mail,
                                          const char *password, const char *roleguid)
{
    auto record = newRecord<CBizPelkoUser>();
    if (record) {
        record->username = textArg(usr);
        record->phone = textArg(phone);
        record->mail = textArg(mail);
        record->password = textArg(password);
        record->roleguid = textArg(roleguid);
    }
    return record;
}

} // namespace

int CBizPelkoAccountImpl::Add(const char *usr, const char *phone, const char *mail,
                              const char *password, const char *roleguid)
{
    if (networkMode())
        return wire::accountAdd(usr, phone, mail, password, roleguid);
    return queueNew<CAccountAddEvent>(sink(), userRecord(usr, phone, mail, password, roleguid));
}

int CBizPelkoAccountImpl::Edit(const char *usr, const char *phone, const char *mail,
                               const char *password, const char *roleguid)
{
    if (networkMode())
        return wire::accountEdit(usr, phone, mail, password, roleguid);
    auto record = userRecord(usr, phone, mail, password, roleguid);
    // The call cannot say which fields were left alone, so all four are written. To change only
    // the phone, the caller must also pass the current mail, role and password.
    if (record)
        record->phoneChanged = record->mailChanged = record->passwordChanged =
            record->roleguidChanged = true;
    return queueNew<CAccountEditEvent>(sink(), std::move(record));
}

int CBizPelkoAccountImpl::Delete(const char *usr)
{
    if (networkMode())
        return wire::accountDelete(usr);
    return queueNew<CAccountDelEvent>(sink(), usr);
}

int CBizPelkoAccountImpl::Get(const char *usr)
{
    if (networkMode())
        return wire::accountGet(usr);
    return queueNew<CAccountGetEvent>(sink(), usr);
}

int CBizPelkoAccountImpl::Login(const char *usr, const char *password)
{
    if (networkMode())
        return wire::login(usr, password);
    return queueNew<CAccountLoginEvent>(sink(), usr, password);
}

int CBizPelkoAccountImpl::Logout()
{
    if (networkMode())
        return wire::logout();
    return queueNew<CAccountLogoutEvent>(sink());
}
