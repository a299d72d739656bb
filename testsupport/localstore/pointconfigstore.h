#pragma once

// The data center on the client library's local store in a folder of the
// test's own, with helpers to empty the store between cases, to log in a role
// with or without the point settings right, and to make the store refuse
// writes to one table (a trigger), so that failures come from the real store.

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <sqlite3.h>

// A row's value inside an expression (QFETCH declares a variable).
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

class PointConfigStore
{
public:
    QTemporaryDir folder;

    DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }
    DATACore::UserDataCache *cache() { return DATACore::UserDataCache::instance(); }
    // The guid of the record the data center added last.
    QString createdGuid() { return cache()->dataObj().property("guid").toString(); }

    bool open()
    {
        if (!folder.isValid())
            return false;
        BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(folder.path()).constData());
        // Generous: the account password hash alone takes seconds under the
        // sanitizers. A store answer never waits for the whole time.
        DATACore::EventReceiver::instance()->setTimeOutMs(30000);
        return core()->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false);
    }

    void close() { BizPelkoTestOnly_SetStoreFolder(nullptr); }

    // Nobody logged in, no refusals, no records in the store or the cache.
    bool wipe()
    {
        if (core()->isLoggedIn() && !core()->AccountLogout())
            return false;
        QStringList tables;
        bool ok = query("SELECT name FROM sqlite_master WHERE type='trigger'", &tables);
        for (const QString &trigger : tables)
            ok = ok && exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        tables.clear();
        ok = ok && query("SELECT name FROM sqlite_master WHERE type='table'", &tables);
        for (const QString &table : tables)
            ok = ok && exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        // The store is empty now: the start-up fetch empties the cache too.
        return ok && core()->getCacheFromSDK();
    }

    // The store refuses every insert into (or update or delete of) the table
    // from now until the next wipe; with a condition (SQL over NEW or OLD) only
    // the rows that meet it.
    bool refuse(const QString &table, const QString &operation = QStringLiteral("INSERT"),
                const QString &condition = QString())
    {
        const QString when =
            condition.isEmpty() ? QString() : QStringLiteral("WHEN %1 ").arg(condition);
        return exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 %3"
                                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                        .arg(table, operation, when));
    }

    // Writes a device row as another program (the migration tool) does, past
    // the data center: its cache does not know the device. The device table
    // must exist (a device was added once).
    bool addDeviceElsewhere(const QString &name, const QString &number)
    {
        return exec(QStringLiteral("INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,"
                                   "user,pwd,chcount,status,vender,creator) VALUES ('elsewhere-%1',"
                                   "'%1','%2',3,'10.0.0.1',80,'u','p',0,0,0,'ozmif')")
                        .arg(number, name));
    }

    // A new top-level area through the data center; its guid, empty on
    // failure. The store holds one area to a name, and the cases of a test
    // that does not empty the store share it: a name that an earlier case's
    // area holds gets a number.
    QString addArea(const QString &name)
    {
        QString unique = name;
        for (int n = 2; !core()->AddOneRegion(unique, QString(), 0, QString()); ++n) {
            if (!core()->groupNameRefused())
                return QString();
            unique = QStringLiteral("%1 %2").arg(name).arg(n);
        }
        return createdGuid();
    }

    // Writes a group row as another program, or a client before the store
    // held one group to a name, does: past the data center, a name held
    // already included. The group table must exist (a group was added once).
    // The new row's guid.
    QString addGroupElsewhere(const QString &name)
    {
        const QString guid = QStringLiteral("elsewhere-%1").arg(++m_elsewhere);
        return exec(QStringLiteral("INSERT INTO tb_pelko_region (guid,name,pguid,level,creator,"
                                   "info) VALUES ('%1','%2','',0,'ozmif','')")
                        .arg(guid, name))
                   ? guid
                   : QString();
    }

    // Logs in a fresh account whose role holds pointConfig = `right`.
    bool loginWithRight(const QString &right)
    {
        if (!core()->AddOneRole(QStringLiteral("operators"), QStringLiteral("test role")))
            return false;
        const QString role = cache()->dataObj().property("guid").toString();
        return core()->addRolePermission(role, QStringLiteral("pointConfig"), right) &&
               core()->AddOneAccount(QStringLiteral("operator"), QString(), QString(),
                                     QStringLiteral("secret"), role) &&
               core()->AccountLogin(QStringLiteral("operator"), QStringLiteral("secret"));
    }

    // What the store holds now (not the cache).
    QList<UDeviceInfo> storedDevices()
    {
        bool answered = false;
        const QList<UDeviceInfo> devices = core()->getDeviceFromSDK(QString(), answered);
        return answered ? devices : QList<UDeviceInfo>();
    }
    QList<RegionInfo> storedGroups()
    {
        bool answered = false;
        const QList<RegionInfo> groups = core()->getOneRegionFromSDK(QString(), answered);
        return answered ? groups : QList<RegionInfo>();
    }
    QList<DeviceChancelInfo> storedPlacements()
    {
        bool answered = false;
        const QList<DeviceChancelInfo> placed =
            core()->getRegionChannelFromSDK(QString(), answered);
        return answered ? placed : QList<DeviceChancelInfo>();
    }

private:
    QString storeFile() const { return folder.filePath(QStringLiteral("BIZPELKO.db")); }

    bool withStore(const QString &sql, QStringList *rows)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(storeFile()).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 5000);
        auto collect = [](void *out, int, char **values, char **) {
            static_cast<QStringList *>(out)->append(QString::fromUtf8(values[0]));
            return 0;
        };
        const int rc =
            sqlite3_exec(db, sql.toUtf8().constData(), rows ? +collect : nullptr, rows, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK;
    }
    bool exec(const QString &sql) { return withStore(sql, nullptr); }
    bool query(const char *sql, QStringList *rows)
    {
        return withStore(QString::fromLatin1(sql), rows);
    }

    int m_elsewhere = 0;
};
