/*
 * Answers the client library's entity calls from lists held in memory. FakeRoot owns one
 * FakeAccountSystem and one fake per entity; each fake keeps a reference to that system and passes
 * its operations to start(), which logs the call, settles the result and runs the answer. Fetches
 * go on through deliver(), which hands the entity's list to the sink whole or in pages. A sink
 * must be registered through FakeRoot before any operation that gets answered. Nothing is locked,
 * so calls must come from one thread at a time.
 */
#pragma once

// A stand-in for the client library: records every entity call, answers it
// through the registered sink from another thread (as the library does), and
// lets a test choose results, refusals and silence per operation.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstring>
#include <thread>
#include <vector>

// Cuts the text to N - 1 bytes so that the field ends in a zero byte: with char[4], "abcdef"
// becomes "abc". The cut counts bytes, not characters, so a long UTF-8 text can lose part of its
// last character.
template <size_t N> void setField(char (&field)[N], const QByteArray &text)
{
    // strncpy adds no terminator when the text fills its limit, so the final zero byte comes from
    // this memset.
    std::memset(field, 0, N);
    std::strncpy(field, text.constData(), N - 1);
}

// Holds the state the entity fakes share: the log, the scripted outcomes, the records to fetch and
// the sinks. Tests write to it directly, before the call that is to use it. An operation name such
// as "Role.Get" is the key in results, nextResults, refused and silent, and has to be spelled as
// the fake passes it to start(); a misspelt key just never matches.
class FakeAccountSystem
{
public:
    // Arguments are joined without quoting, so a comma inside one looks like a separator. Empty
    // text shows as nothing: a fetch without a key reads "Role.Get()". Refused and silent
    // operations are logged too.
    QStringList calls;                      // "Kind.Op(arg,arg,...)"
    // A negative result means failure, and the answer then carries no record. The value stays in
    // force for every later call of the operation until the test changes it.
    QHash<QString, int> results;            // op -> result (default 0)
    // Used from the front, ahead of results. With results at -2 and {0} here, the first call
    // answers 0 and the following ones answer -2.
    QHash<QString, QList<int>> nextResults; // op -> results of the next calls
    // Such a call fails at once in the caller: it uses up no sid and no queued result, and the
    // sink hears nothing.
    QSet<QString> refused;                  // ops that return -1
    // The caller still gets a valid sid, so it can only notice the missing answer by its own
    // time-out. A result queued in nextResults is used up all the same.
    QSet<QString> silent;                   // ops that are never answered
    int nextSid = 1;
    // One counter serves every entity, so guids do not repeat across kinds within one FakeRoot. A
    // new root starts again at guid-1.
    int nextGuid = 1;
    // Fetch answers a page at a time, as the local store hands them over when
    // asked to (BizPelkoSetLocalFetchPage); 0 for one call.
    int page = 0;

    // What fetches answer with.
    std::vector<tabACCOUNT> accounts;
    // Fetches do not filter these lists by their key: Device.Get for one guid hands over every
    // device. A test that fetches by key must first cut the list down to what that key should
    // bring. Add, Edit and Delete leave the lists unchanged.
    std::vector<tabDEVICEINFO> devices;
    std::vector<tabCHANNELINFO> channels;
    std::vector<tabVIEWINFO> views;
    std::vector<tabVIEWCHANNELINFO> viewChannels;
    std::vector<tabREGIONINFO> regions;
    std::vector<tabREGIONCHANNELINFO> regionChannels;
    std::vector<tabROLEINFO> roles;
    std::vector<tabVIDEOREGIONINFO> videoRegions;
    // Shares its record type with videoRegions but is a list of its own, so a role can have
    // different regions for video and for alarms.
    std::vector<tabVIDEOREGIONINFO> alarmRegions;
    std::vector<tabSERVERINFO> servers;
    std::vector<tabROLEPERMISSIONINFO> rolePermissions;

    // The sinks are not owned and must outlive the calls that answer to them. Answers use them
    // without a null check, so only refused or silent operations may run before the sink is set.
    IBizPelkoAccountEvent *accountSink = nullptr;
    IBizPelkoDeviceEvent *deviceSink = nullptr;
    IBizPelkoViewEvent *viewSink = nullptr;
    IBizPelkoRegionEvent *regionSink = nullptr;
    IBizPelkoRoleEvent *roleSink = nullptr;
    IBizPelkoVideoRegionEvent *videoRegionSink = nullptr;
    IBizPelkoAlarmRegionEvent *alarmRegionSink = nullptr;
    IBizPelkoServerEvent *serverSink = nullptr;
    IBizPelkoRolePermissionEvent *rolePermissionSink = nullptr;

    // Matches plain text from the start of the entry, so the dot matters: "Role" also finds
    // "RolePermission.Add(...)", while "Role." finds role operations only. The order of the calls
    // is kept.
    QStringList callsOf(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &call : calls) {
            if (call.startsWith(prefix))
                matching << call;
        }
        return matching;
    }

    QByteArray newGuid() { return "guid-" + QByteArray::number(nextGuid++); }

    // Common path of every operation: log, refuse or take a sid, settle the result, answer.
    // `answer` receives the sid and the result, and runs to its end before start() returns, so the
    // sink hears of a sid that the caller does not know yet.
    template <typename Answer> int start(const QString &op, const QStringList &args, Answer answer)
    {
        calls << op + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        // Checked after logging, so a test can still see that a refused call was attempted.
        if (refused.contains(op))
            return -1;
        // Keeps the sid within 16 bits: 65535 is followed by 0, so 0 is a valid sid and only a
        // negative return means refusal.
        const int sid = nextSid++ & 0xFFFF;
        int result = results.value(op, 0);
        // Looks with value(), which adds no empty entry for an operation that has no queue;
        // operator[] below is reached only when there is something to take.
        if (!nextResults.value(op).isEmpty())
            result = nextResults[op].takeFirst();
        // The join makes capturing the locals by reference valid and orders the thread's writes
        // before the caller goes on. It also means that a caller holding a mutex which the sink
        // needs would block here for good.
        if (!silent.contains(op))
            std::thread([&] { answer(sid, result); }).join();
        return sid;
    }

    // Hands a fetch's records to `sink` (sid, result, records, count): in one
    // call, or in pages of `page` records with kBizPelkoMoreRecords, the last
    // call carrying the result with the rest. A failure comes after the
    // pages, without records, as when the store fails late.
    template <typename Record, typename Sink>
    void deliver(int sid, int result, std::vector<Record> &records, Sink sink)
    {
        // Number of records already handed over; it grows by whole pages and never passes
        // records.size(), so the unsigned subtraction below cannot wrap.
        size_t done = 0;
        if (page > 0) {
            // Only full pages go out here. With 5 records and a page of 2, two pages leave and one
            // record stays for the last call; with 4 records nothing stays, and the last call
            // brings the result alone.
            for (; records.size() - done >= size_t(page); done += size_t(page))
                sink(sid, kBizPelkoMoreRecords, records.data() + done, page);
        }
        // With page at 0 nothing has been sent yet, so this is the whole list.
        const int rest = int(records.size() - done);
        // The last call is made even without records, since it alone carries the final result. The
        // typed null is needed because the callers' lambdas take `auto *records`, which cannot be
        // deduced from a bare nullptr.
        if (result >= 0 && rest > 0)
            sink(sid, result, records.data() + done, rest);
        else
            sink(sid, result, static_cast<Record *>(nullptr), 0);
    }
};

// The library's texts are UTF-8.
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}
// Turns text outside ASCII into the bytes a record field holds, for the builders that take a
// QByteArray.
inline QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Account operations answer with a result only; no record comes back from Add, so the caller has
// to rely on the values it sent. Passwords are logged as given, which lets a test compare the
// whole call.
class FakeAccount : public IBizPelkoAccount
{
public:
    explicit FakeAccount(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *u, const char *p, const char *ma, const char *pw, const char *r) override
    {
        return m.start("Account.Add", {s(u), s(p), s(ma), s(pw), s(r)},
                       [&](int sid, int res) { m.accountSink->OnAccountAdd(sid, res); });
    }
    int Edit(const char *u, const char *p, const char *ma, const char *pw, const char *r) override
    {
        return m.start("Account.Edit", {s(u), s(p), s(ma), s(pw), s(r)},
                       [&](int sid, int res) { m.accountSink->OnAccountEdit(sid, res); });
    }
    int Delete(const char *u) override
    {
        return m.start("Account.Delete", {s(u)},
                       [&](int sid, int res) { m.accountSink->OnAccountDelete(sid, res); });
    }
    int Get(const char *u) override
    {
        // The user name goes into the log but does not select: the sink gets all of `accounts`.
        // The inner lambda passes on either a page or the final part, so OnAccountGet can run
        // several times for one sid.
        return m.start("Account.Get", {s(u)}, [&](int sid, int res) {
            m.deliver(sid, res, m.accounts, [&](int id, int r, auto *records, int n) {
                m.accountSink->OnAccountGet(id, r, records, n);
            });
        });
    }
    int Login(const char *u, const char *pw) override
    {
        // Name and password are not compared with `accounts`. A login is accepted unless the test
        // scripts another result, refuses it or keeps it silent.
        return m.start("Account.Login", {s(u), s(pw)},
                       [&](int sid, int res) { m.accountSink->OnAccountLogin(sid, res); });
    }
    int Logout() override
    {
        return m.start("Account.Logout", {},
                       [&](int sid, int res) { m.accountSink->OnAccountLogout(sid, res); });
    }

private:
    FakeAccountSystem &m;
};

// Device.Add is answered with a record, unlike Device.Edit and Device.Delete, which report a
// result only. Channels are fetched from a list separate from the devices, and neither list is
// checked against the other.
class FakeDevice : public IBizPelkoDevice
{
public:
    explicit FakeDevice(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *name, const char *devnum, const char *usr, const char *pwd, const char *ip,
            int port, int chcount, int vender, int type) override
    {
        return m.start("Device.Add",
                       {s(name), s(devnum), s(usr), s(pwd), s(ip), QString::number(port),
                        QString::number(chcount), QString::number(vender), QString::number(type)},
                       [&](int sid, int res) {
                           // Only the guid is filled in; name, address and the rest stay zero, so
                           // the caller must keep them from its own arguments.
                           tabDEVICEINFO rec{};
                           // The guid is drawn before the result is looked at, so a failed Add
                           // uses one up too: if the first Add fails, the next one answers with
                           // guid-2.
                           setField(rec.guid, m.newGuid());
                           m.deviceSink->OnDeviceAdd(sid, res, res >= 0 ? &rec : nullptr);
                       });
    }
    // Neither logged nor answered, so a call to it leaves no trace in `calls`.
    int Reserved(int, int) override { return 0; }
    int Edit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
             int port) override
    {
        return m.start("Device.Edit",
                       {s(guid), s(name), s(usr), s(pwd), s(ip), QString::number(port)},
                       [&](int sid, int res) { m.deviceSink->OnDeviceEdit(sid, res); });
    }
    int Delete(const char *guid) override
    {
        return m.start("Device.Delete", {s(guid)},
                       [&](int sid, int res) { m.deviceSink->OnDeviceDelete(sid, res); });
    }
    int Get(const char *guid) override
    {
        return m.start("Device.Get", {s(guid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.devices, [&](int id, int r, auto *records, int n) {
                m.deviceSink->OnDeviceGet(id, r, records, n);
            });
        });
    }
    int ChannelGet(const char *devguid) override
    {
        // Hands over every entry of `channels`, whichever device is asked for; the records name
        // their device in devguid.
        return m.start("Device.ChannelGet", {s(devguid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.channels, [&](int id, int r, auto *records, int n) {
                m.deviceSink->OnDeviceChannelGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Views get a guid from Add, whereas the channels placed in them are addressed by the pair of view
// and channel guid.
class FakeView : public IBizPelkoView
{
public:
    explicit FakeView(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *name, int divide) override
    {
        // `divide` and the positions below are logged as decimal text, so a test compares
        // "View.Add(name,4)" as one string.
        return m.start("View.Add", {s(name), QString::number(divide)}, [&](int sid, int res) {
            tabVIEWINFO rec{};
            setField(rec.guid, m.newGuid());
            m.viewSink->OnViewAdd(sid, res, res >= 0 ? &rec : nullptr);
        });
    }
    int Edit(const char *guid, const char *name, int divide) override
    {
        return m.start("View.Edit", {s(guid), s(name), QString::number(divide)},
                       [&](int sid, int res) { m.viewSink->OnViewEdit(sid, res); });
    }
    int Delete(const char *guid) override
    {
        return m.start("View.Delete", {s(guid)},
                       [&](int sid, int res) { m.viewSink->OnViewDelete(sid, res); });
    }
    int Get(const char *guid) override
    {
        return m.start("View.Get", {s(guid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.views, [&](int id, int r, auto *records, int n) {
                m.viewSink->OnViewGet(id, r, records, n);
            });
        });
    }
    int ChannelAdd(const char *view, const char *ch, int pos) override
    {
        // A placement has no guid of its own to report, so the sink gets a null record even on
        // success and must judge by the result.
        return m.start("View.ChannelAdd", {s(view), s(ch), QString::number(pos)},
                       [&](int sid, int res) { m.viewSink->OnViewChannelAdd(sid, res, nullptr); });
    }
    int ChannelEdit(const char *view, const char *ch, int pos) override
    {
        return m.start("View.ChannelEdit", {s(view), s(ch), QString::number(pos)},
                       [&](int sid, int res) { m.viewSink->OnViewChannelEdit(sid, res); });
    }
    int ChannelDelete(const char *view, const char *ch) override
    {
        return m.start("View.ChannelDelete", {s(view), s(ch)},
                       [&](int sid, int res) { m.viewSink->OnViewChannelDelete(sid, res); });
    }
    int ChannelGet(const char *view) override
    {
        return m.start("View.ChannelGet", {s(view)}, [&](int sid, int res) {
            m.deliver(sid, res, m.viewChannels, [&](int id, int r, auto *records, int n) {
                m.viewSink->OnViewChannelGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Regions form the same two levels as views: the region with a guid from Add, and its channels
// keyed by region and channel guid. The parent guid and level are logged but not checked against
// `regions`.
class FakeRegion : public IBizPelkoRegion
{
public:
    explicit FakeRegion(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *name, const char *pguid, int level, const char *info) override
    {
        return m.start("Region.Add", {s(name), s(pguid), QString::number(level), s(info)},
                       [&](int sid, int res) {
                           // The sink gets a pointer to this local record, which is gone once the
                           // answer returns; what is to be kept has to be copied within
                           // OnRegionAdd.
                           tabREGIONINFO rec{};
                           setField(rec.guid, m.newGuid());
                           m.regionSink->OnRegionAdd(sid, res, res >= 0 ? &rec : nullptr);
                       });
    }
    int Edit(const char *guid, const char *name, const char *info) override
    {
        return m.start("Region.Edit", {s(guid), s(name), s(info)},
                       [&](int sid, int res) { m.regionSink->OnRegionEdit(sid, res); });
    }
    int Delete(const char *guid) override
    {
        return m.start("Region.Delete", {s(guid)},
                       [&](int sid, int res) { m.regionSink->OnRegionDelete(sid, res); });
    }
    int Get(const char *guid) override
    {
        return m.start("Region.Get", {s(guid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.regions, [&](int id, int r, auto *records, int n) {
                m.regionSink->OnRegionGet(id, r, records, n);
            });
        });
    }
    int ChannelAdd(const char *reg, const char *ch, const char *name) override
    {
        // Success comes with a null record here as well, so the channel's name is known only to
        // the caller.
        return m.start("Region.ChannelAdd", {s(reg), s(ch), s(name)}, [&](int sid, int res) {
            m.regionSink->OnRegionChannelAdd(sid, res, nullptr);
        });
    }
    int ChannelEdit(const char *reg, const char *ch, const char *name) override
    {
        return m.start("Region.ChannelEdit", {s(reg), s(ch), s(name)},
                       [&](int sid, int res) { m.regionSink->OnRegionChannelEdit(sid, res); });
    }
    int ChannelDelete(const char *reg, const char *ch) override
    {
        return m.start("Region.ChannelDelete", {s(reg), s(ch)},
                       [&](int sid, int res) { m.regionSink->OnRegionChannelDelete(sid, res); });
    }
    int ChannelGet(const char *reg) override
    {
        return m.start("Region.ChannelGet", {s(reg)}, [&](int sid, int res) {
            m.deliver(sid, res, m.regionChannels, [&](int id, int r, auto *records, int n) {
                m.regionSink->OnRegionChannelGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Deleting a role touches no other list: its accounts, permissions and regions are still handed
// out by later fetches, unless the test removes them.
class FakeRole : public IBizPelkoRole
{
public:
    explicit FakeRole(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *name, const char *info) override
    {
        return m.start("Role.Add", {s(name), s(info)}, [&](int sid, int res) {
            // Name and info are not echoed; a failed Add passes null instead of this record.
            tabROLEINFO rec{};
            setField(rec.guid, m.newGuid());
            m.roleSink->OnRoleAdd(sid, res, res >= 0 ? &rec : nullptr);
        });
    }
    int Edit(const char *guid, const char *name, const char *info) override
    {
        return m.start("Role.Edit", {s(guid), s(name), s(info)},
                       [&](int sid, int res) { m.roleSink->OnRoleEdit(sid, res); });
    }
    int Delete(const char *guid) override
    {
        return m.start("Role.Delete", {s(guid)},
                       [&](int sid, int res) { m.roleSink->OnRoleDelete(sid, res); });
    }
    int Get(const char *guid) override
    {
        return m.start("Role.Get", {s(guid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.roles, [&](int id, int r, auto *records, int n) {
                m.roleSink->OnRoleGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// FakeRoot can hide this entity through withoutServer; the fake itself then still exists but
// GetServer() does not hand it out.
class FakeServer : public IBizPelkoServer
{
public:
    explicit FakeServer(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *name, const char *usr, const char *pwd, const char *ip, int port,
            int type) override
    {
        return m.start(
            "Server.Add",
            {s(name), s(usr), s(pwd), s(ip), QString::number(port), QString::number(type)},
            [&](int sid, int res) {
                // Carries the new guid alone, so address, port and type must come from what the
                // caller passed to Add.
                tabSERVERINFO rec{};
                setField(rec.guid, m.newGuid());
                m.serverSink->OnServerAdd(sid, res, res >= 0 ? &rec : nullptr);
            });
    }
    int Edit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
             int port) override
    {
        return m.start("Server.Edit",
                       {s(guid), s(name), s(usr), s(pwd), s(ip), QString::number(port)},
                       [&](int sid, int res) { m.serverSink->OnServerEdit(sid, res); });
    }
    int Delete(const char *guid) override
    {
        return m.start("Server.Delete", {s(guid)},
                       [&](int sid, int res) { m.serverSink->OnServerDelete(sid, res); });
    }
    int Get(const char *guid) override
    {
        return m.start("Server.Get", {s(guid)}, [&](int sid, int res) {
            m.deliver(sid, res, m.servers, [&](int id, int r, auto *records, int n) {
                m.serverSink->OnServerGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Ties a role to a region for video. An entry is known by that pair, which is why there is no
// Edit, and Delete needs both guids.
class FakeVideoRegion : public IBizPelkoVideoRegion
{
public:
    explicit FakeVideoRegion(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *role, const char *reg) override
    {
        return m.start("VideoRegion.Add", {s(role), s(reg)}, [&](int sid, int res) {
            m.videoRegionSink->OnVideoRegionAdd(sid, res, nullptr);
        });
    }
    int Delete(const char *role, const char *reg) override
    {
        return m.start("VideoRegion.Delete", {s(role), s(reg)},
                       [&](int sid, int res) { m.videoRegionSink->OnVideoRegionDelete(sid, res); });
    }
    int Get(const char *role) override
    {
        return m.start("VideoRegion.Get", {s(role)}, [&](int sid, int res) {
            m.deliver(sid, res, m.videoRegions, [&](int id, int r, auto *records, int n) {
                m.videoRegionSink->OnVideoRegionGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Mirrors FakeVideoRegion with its own operation names, list and sink, so a test can fail or
// silence the alarm side while the video side still works.
class FakeAlarmRegion : public IBizPelkoAlarmRegion
{
public:
    explicit FakeAlarmRegion(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *role, const char *reg) override
    {
        return m.start("AlarmRegion.Add", {s(role), s(reg)}, [&](int sid, int res) {
            m.alarmRegionSink->OnAlarmRegionAdd(sid, res, nullptr);
        });
    }
    int Delete(const char *role, const char *reg) override
    {
        return m.start("AlarmRegion.Delete", {s(role), s(reg)},
                       [&](int sid, int res) { m.alarmRegionSink->OnAlarmRegionDelete(sid, res); });
    }
    int Get(const char *role) override
    {
        return m.start("AlarmRegion.Get", {s(role)}, [&](int sid, int res) {
            m.deliver(sid, res, m.alarmRegions, [&](int id, int r, auto *records, int n) {
                m.alarmRegionSink->OnAlarmRegionGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Add takes the role, but Delete takes the entry's own guid, so whoever wants to remove an entry
// must have kept the guid that Add or a fetch reported. There is no Edit: a changed value means a
// new entry.
class FakeRolePermission : public IBizPelkoRolePermission
{
public:
    explicit FakeRolePermission(FakeAccountSystem &sys) : m(sys) {}
    int Add(const char *role, const char *type, const char *value) override
    {
        return m.start("RolePermission.Add", {s(role), s(type), s(value)}, [&](int sid, int res) {
            tabROLEPERMISSIONINFO rec{};
            setField(rec.guid, m.newGuid());
            m.rolePermissionSink->OnRolePermissionAdd(sid, res, res >= 0 ? &rec : nullptr);
        });
    }
    int Delete(const char *guid) override
    {
        return m.start("RolePermission.Delete", {s(guid)}, [&](int sid, int res) {
            m.rolePermissionSink->OnRolePermissionDelete(sid, res);
        });
    }
    int Get(const char *role) override
    {
        // The key is a role guid, not the guid of an entry.
        return m.start("RolePermission.Get", {s(role)}, [&](int sid, int res) {
            m.deliver(sid, res, m.rolePermissions, [&](int id, int r, auto *records, int n) {
                m.rolePermissionSink->OnRolePermissionGet(id, r, records, n);
            });
        });
    }

private:
    FakeAccountSystem &m;
};

// Hands out the entity fakes and stores the sinks in `sys`. The fakes refer to this object's own
// `sys`, so a copied root would have fakes that still work on the first one; keep it in place, as
// the fixture does with a unique_ptr.
class FakeRoot final : public IBizPelko
{
public:
    // Declared ahead of the fakes because members are built in this order and each fake binds its
    // reference to it.
    FakeAccountSystem sys;
    // Read on every GetServer() call, so it affects only those made after it is set.
    bool withoutServer = false; // a root that lacks one interface

    IBizPelkoAccount *GetAccount() override { return &account; }
    // Stores the pointer without taking ownership. The last sink set wins, and passing null
    // removes it.
    int SetAccountEvent(IBizPelkoAccountEvent *e) override
    {
        sys.accountSink = e;
        return 0;
    }
    IBizPelkoDevice *GetDevice() override { return &device; }
    int SetDeviceEvent(IBizPelkoDeviceEvent *e) override
    {
        sys.deviceSink = e;
        return 0;
    }
    IBizPelkoView *GetView() override { return &view; }
    int SetViewEvent(IBizPelkoViewEvent *e) override
    {
        sys.viewSink = e;
        return 0;
    }
    IBizPelkoRegion *GetRegion() override { return &region; }
    int SetRegionEvent(IBizPelkoRegionEvent *e) override
    {
        sys.regionSink = e;
        return 0;
    }
    IBizPelkoRole *GetRole() override { return &role; }
    int SetRoleEvent(IBizPelkoRoleEvent *e) override
    {
        sys.roleSink = e;
        return 0;
    }
    IBizPelkoVideoRegion *GetVideoRegion() override { return &videoRegion; }
    int SetVideoRegionEvent(IBizPelkoVideoRegionEvent *e) override
    {
        sys.videoRegionSink = e;
        return 0;
    }
    IBizPelkoAlarmRegion *GetAlarmRegion() override { return &alarmRegion; }
    int SetAlarmRegionEvent(IBizPelkoAlarmRegionEvent *e) override
    {
        sys.alarmRegionSink = e;
        return 0;
    }
    IBizPelkoRolePermission *GetRolePermission() override { return &rolePermission; }
    int SetRolePermissionEvent(IBizPelkoRolePermissionEvent *e) override
    {
        sys.rolePermissionSink = e;
        return 0;
    }
    // The sink can be registered even when this returns null.
    IBizPelkoServer *GetServer() override { return withoutServer ? nullptr : &server; }
    int SetServerEvent(IBizPelkoServerEvent *e) override
    {
        sys.serverSink = e;
        return 0;
    }

private:
    // Each one is bound to the same `sys`, so their calls share one log and one run of sids.
    FakeAccount account{sys};
    FakeDevice device{sys};
    FakeView view{sys};
    FakeRegion region{sys};
    FakeRole role{sys};
    FakeServer server{sys};
    FakeVideoRegion videoRegion{sys};
    FakeAlarmRegion alarmRegion{sys};
    FakeRolePermission rolePermission{sys};
};

// Builders of boundary records for fetch answers.
inline tabACCOUNT accountRecord(const char *user, const char *role, const char *password = "pw")
{
    // Value-initialised, as in the other builders, so fields not named here are zero.
    tabACCOUNT r{};
    setField(r.username, user);
    setField(r.password, password);
    setField(r.roleguid, role);
    return r;
}
// Takes the name as bytes so that a test can pass UTF-8 text.
inline tabROLEINFO roleRecord(const char *guid, const QByteArray &name)
{
    tabROLEINFO r{};
    setField(r.guid, guid);
    setField(r.rolename, name);
    return r;
}
// The value is free text: tests pass "true", "false", "True" and an empty string to see which of
// them grants.
inline tabROLEPERMISSIONINFO permissionRecord(const char *guid, const char *role, const char *type,
                                              const char *value)
{
    tabROLEPERMISSIONINFO r{};
    setField(r.guid, guid);
    setField(r.roleguid, role);
    setField(r.type, type);
    setField(r.value, value);
    return r;
}
// The name follows from the guid: "d1" gives "dev d1". Port and type are fixed.
inline tabDEVICEINFO deviceRecord(const char *guid, const char *devnum, const char *ip,
                                  int chcount = 4)
{
    tabDEVICEINFO r{};
    setField(r.guid, guid);
    setField(r.name, QByteArray("dev ") + guid);
    setField(r.devnum, devnum);
    setField(r.ip, ip);
    r.port = 8000;
    r.chcount = chcount;
    r.type = 1;
    return r;
}
// `dev` should be the guid of a device record if the two are to belong together; nothing here
// checks it.
inline tabCHANNELINFO channelRecord(const char *guid, const char *dev, int num)
{
    tabCHANNELINFO r{};
    setField(r.changuid, guid);
    setField(r.channame, QByteArray("cam ") + guid);
    setField(r.devguid, dev);
    r.channum = num;
    return r;
}
inline tabREGIONINFO regionRecord(const char *guid, const QByteArray &name)
{
    tabREGIONINFO r{};
    setField(r.guid, guid);
    setField(r.name, name);
    return r;
}
// Puts a channel into a region. The name belongs to the placement and may differ from the one
// channelRecord() gives the channel.
inline tabREGIONCHANNELINFO placementRecord(const char *region, const char *channel,
                                            const char *dev, int num, const char *name)
{
    tabREGIONCHANNELINFO r{};
    setField(r.regguid, region);
    setField(r.changuid, channel);
    setField(r.devguid, dev);
    setField(r.name, name);
    r.channum = num;
    return r;
}
// Serves both videoRegions and alarmRegions, which share this record type.
inline tabVIDEOREGIONINFO grantRecord(const char *role, const char *region)
{
    tabVIDEOREGIONINFO r{};
    setField(r.roleguid, role);
    setField(r.regguid, region);
    return r;
}
