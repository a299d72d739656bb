#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include "migrateprocess.h"
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <QLoggingCategory>
#include <QTextCodec>
#include <QtTest>

#include <sqlite3.h>

#include <thread>

using namespace DATACore;

namespace {

QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// Left-justified in `width` bytes, as the migration file pads its fields.
QByteArray padded(const QByteArray &text, int width)
{
    return text.size() < width ? text + QByteArray(width - text.size(), ' ') : text;
}

// A migration file (GBK, CR LF) with one device of two channels, the groups,
// and the first channel placed in the first group under `placement`.
QByteArray migrationFile(const QString &device, const QStringList &groups, const QString &placement)
{
    QByteArrayList lines{"[deviceinfo start]",
                         padded(gbk(device), 20) +
                             "|N1000001        | 2|admin     |admin     |ipc       "
                             "|192.168.1.64        |8000",
                         "[deviceinfo end]", "[groupinfo start]"};
    for (const QString &group : groups)
        lines << gbk(group);
    lines << "[groupinfo end]"
          << "[groupchannelinfo start]"
          << padded(gbk(groups.first()), 20) + "|N1000001            |1 |" +
                 padded(gbk(placement), 20)
          << "[groupchannelinfo end]";
    return lines.join("\r\n") + "\r\n";
}

QStringList names(const QList<UDeviceInfo> &devices)
{
    QStringList list;
    for (const UDeviceInfo &device : devices)
        list << device.name;
    return list;
}

QStringList names(const QList<RegionInfo> &areas)
{
    QStringList list;
    for (const RegionInfo &area : areas)
        list << area.name;
    return list;
}

QStringList names(const QList<RegionChannelInfo> &placements)
{
    QStringList list;
    for (const RegionChannelInfo &placement : placements)
        list << placement.channel.channelName;
    return list;
}

// The bytes of one column of the store's table, row by row.
QByteArrayList storedTexts(const MigrateInstall &install, const char *select)
{
    QByteArrayList texts;
    sqlite3 *db = nullptr;
    const std::string file = install.PathOf("BIZPELKO.db");
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, select, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                texts << QByteArray(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                    sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return texts;
}

} // namespace

// The names of a migration file as the client reads them: the built
// DataMigrate and the data center on one local store, as the operator moves
// an installation.
class tst_MigratedNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void importedNamesReadWhole();
    void namesAddedInTheClientTravelThroughTheFile();
    void numberImportedWhileTheClientRunsIsNotAddedAgain();
    void groupImportedWhileTheClientRunsIsNotAddedAgain();
    void groupAddedWhileAnImportAddsItIsThereOnce();

private:
    UserManagerCore *core() { return UserManagerCore::instance(); }
    UserDataCache *cache() { return UserDataCache::instance(); }
    // A local login on the installation's store: the binding, then the
    // start-up fetch.
    bool localLogin(const MigrateInstall &install);
    static bool runTool(const MigrateInstall &install, const char *command);
    // The client's end: the store is closed, for the tool and the next case.
    void closeStore();

    bool m_storeOpen = false;
};

void tst_MigratedNames::initTestCase()
{
    // The store's first account writes hash slowly under the sanitizers.
    EventReceiver::instance()->setTimeOutMs(60000);
}

void tst_MigratedNames::cleanup()
{
    closeStore();
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

void tst_MigratedNames::closeStore()
{
    if (!m_storeOpen)
        return;
    m_storeOpen = false;
    // The root is one object; asking for it again opens no other store.
    if (IBizPelko *root = CreatePelko(nullptr, 0, false))
        DestroyPelko(root);
}

bool tst_MigratedNames::localLogin(const MigrateInstall &install)
{
    closeStore();
    BizPelkoTestOnly_SetStoreFolder(install.Dir().c_str());
    m_storeOpen = true;
    return core()->ExportInterFace(EventReceiver::instance(), QString(), 0, false) &&
           core()->getCacheFromSDK();
}

bool tst_MigratedNames::runTool(const MigrateInstall &install, const char *command)
{
    const MigrateInstall::Result result = install.Run({command, install.PathOf("data.txt")});
    if (result.exitCode != 0)
        qWarning("DataMigrate %s: exit code %d, %s", command, result.exitCode, result.err.c_str());
    return result.exitCode == 0;
}

void tst_MigratedNames::importedNamesReadWhole()
{
    MigrateInstall install;
    install.WriteFile("data.txt",
                      migrationFile(QStringLiteral("北门停车场摄像机"),
                                    {QStringLiteral("东侧卸货区")}, QStringLiteral("大门一号"))
                          .toStdString());
    QVERIFY(runTool(install, "in"));

    QVERIFY(localLogin(install));
    QCOMPARE(names(core()->GetDevice(QString())), QStringList{QStringLiteral("北门停车场摄像机")});
    QCOMPARE(names(cache()->list_region_info()), QStringList{QStringLiteral("东侧卸货区")});
    QCOMPARE(names(cache()->list_region_channel_info()), QStringList{QStringLiteral("大门一号")});
    // What the camera tree shows: the visible areas and their channels.
    const QList<RegionInfo> visible = core()->GetOneRegion(QString());
    QCOMPARE(names(visible), QStringList{QStringLiteral("东侧卸货区")});
    const QList<DeviceChancelInfo> placed = cache()->regionChannelInfoByCache(visible.first().guid);
    QCOMPARE(placed.size(), 1);
    QCOMPARE(placed.first().channelName, QStringLiteral("大门一号"));
}

void tst_MigratedNames::namesAddedInTheClientTravelThroughTheFile()
{
    MigrateInstall install;
    QVERIFY(localLogin(install));
    QVERIFY(core()->AddDevice(QStringLiteral("南门摄像机"), QStringLiteral("N2000001"),
                              QStringLiteral("admin"), QStringLiteral("pw"),
                              QStringLiteral("192.168.1.70"), 8000, 2, 0, 3, 1));
    const QString device = cache()->dataObj().property("guid").toString();
    bool answered = false;
    const QList<DeviceChancelInfo> channels = core()->getDevChannelInfoFromSDK(device, answered);
    QVERIFY(answered);
    QCOMPARE(channels.size(), 2);
    QVERIFY(core()->AddOneRegion(QStringLiteral("西侧仓库"), QString(), 0, QString()));
    const QString area = cache()->dataObj().property("guid").toString();
    QVERIFY(
        core()->AddRegionChannel(area, channels.first().channelGuid, QStringLiteral("侧门二号")));
    closeStore();
    // The store keeps the names in UTF-8, as the migration tool expects.
    QCOMPARE(storedTexts(install, "select name from tb_pelko_device"),
             QByteArrayList{QStringLiteral("南门摄像机").toUtf8()});
    QCOMPARE(storedTexts(install, "select name from tb_pelko_region"),
             QByteArrayList{QStringLiteral("西侧仓库").toUtf8()});

    QVERIFY(runTool(install, "out"));
    const QByteArray file = QByteArray::fromStdString(install.ReadFile("data.txt"));
    QVERIFY2(file.contains("\r\n" + padded(gbk(QStringLiteral("南门摄像机")), 20) + "|N2000001"),
             file.constData());
    QVERIFY(file.contains("\r\n" + gbk(QStringLiteral("西侧仓库")) + "\r\n"));
    QVERIFY(file.contains("|1 |" + padded(gbk(QStringLiteral("侧门二号")), 20) + "\r\n"));

    MigrateInstall fresh;
    fresh.WriteFile("data.txt", file.toStdString());
    QVERIFY(runTool(fresh, "in"));
    QVERIFY(localLogin(fresh));
    QCOMPARE(names(core()->GetDevice(QString())), QStringList{QStringLiteral("南门摄像机")});
    QCOMPARE(names(core()->GetOneRegion(QString())), QStringList{QStringLiteral("西侧仓库")});
    QCOMPARE(names(cache()->list_region_channel_info()), QStringList{QStringLiteral("侧门二号")});
}

void tst_MigratedNames::numberImportedWhileTheClientRunsIsNotAddedAgain()
{
    MigrateInstall install;
    install.WriteFile("data.txt", migrationFile(QStringLiteral("Gate"), {QStringLiteral("North")},
                                                QStringLiteral("Gate 1"))
                                      .toStdString());
    QVERIFY(runTool(install, "in"));
    QVERIFY(localLogin(install));
    QCOMPARE(core()->GetDevice(QString()).size(), 1);

    // While the client runs, the tool imports more devices into its store.
    QByteArrayList lines{"[deviceinfo start]"};
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("Camera %1|B%2|1|admin|pw|ipc")
                     .arg(i)
                     .arg(i, 7, 10, QLatin1Char('0'))
                     .toLatin1();
    lines << "[deviceinfo end]";
    install.WriteFile("data.txt", (lines.join("\r\n") + "\r\n").toStdString());
    QVERIFY(runTool(install, "in"));
    // The client reads the store at login: it does not know them yet ...
    QCOMPARE(core()->GetDevice(QString()).size(), 1);
    QVERIFY(!core()->isExistByCloudNo(QStringLiteral("B0000005")));

    // ... but the store refuses a second device of a number it holds.
    QSignalSpy added(core(), &UserManagerCore::signalAddDevice);
    QVERIFY(!core()->AddDevice(QStringLiteral("Yard"), QStringLiteral("B0000005"), {}, {},
                               QStringLiteral("10.0.0.5"), 80, 1, 0, 3, 0));
    QVERIFY(core()->deviceNumberRefused());
    QCOMPARE(added.count(), 0);
    QCOMPARE(core()->GetDevice(QString()).size(), 1);
    QCOMPARE(storedTexts(install, "select name from tb_pelko_device where devnum='B0000005'"),
             QByteArrayList{"Camera 5"});

    // At its next login the client has every device, that one once.
    QVERIFY(localLogin(install));
    QCOMPARE(core()->GetDevice(QString()).size(), 11);
    QCOMPARE(core()->getDeviceInfoByDeviceID(QStringLiteral("B0000005")).name,
             QStringLiteral("Camera 5"));
}

// A migration file of groups alone.
QByteArray groupFile(const QStringList &groups)
{
    QByteArrayList lines{"[groupinfo start]"};
    for (const QString &group : groups)
        lines << gbk(group);
    lines << "[groupinfo end]";
    return lines.join("\r\n") + "\r\n";
}

void tst_MigratedNames::groupImportedWhileTheClientRunsIsNotAddedAgain()
{
    MigrateInstall install;
    QVERIFY(localLogin(install));
    QVERIFY(core()->AddOneRegion(QStringLiteral("South"), QString(), 0, QString()));

    // While the client runs, the tool imports a group it does not know, and
    // one the client added: that one is held.
    install.WriteFile("data.txt",
                      groupFile({QStringLiteral("North"), QStringLiteral("south")}).toStdString());
    const MigrateInstall::Result imported = install.Run({"in", install.PathOf("data.txt")});
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(QString::fromStdString(imported.err),
             QStringLiteral("DataMigrate: \"%1\" line 3: group \"south\" held: the store already "
                            "holds a group of that name\n")
                 .arg(QString::fromStdString(install.PathOf("data.txt"))));

    // The store refuses a second group of a name it holds, in any letters.
    QSignalSpy added(core(), &UserManagerCore::signalAddRegion);
    QVERIFY(!core()->groupNameExists(QStringLiteral("NORTH")));
    QVERIFY(!core()->AddOneRegion(QStringLiteral("NORTH"), QString(), 0, QString()));
    QVERIFY(core()->groupNameRefused());
    QCOMPARE(added.count(), 0);
    QCOMPARE(names(cache()->list_region_info()), QStringList{QStringLiteral("South")});

    // At its next login the client has each group once.
    QVERIFY(localLogin(install));
    QStringList held = names(cache()->list_region_info());
    held.sort();
    QCOMPARE(held, (QStringList{QStringLiteral("North"), QStringLiteral("South")}));
}

// The client adds groups while the tool imports a file of the same names, as
// fast as each goes: whichever writes a name first, the store holds that group
// once, and the other is told (the client's add is refused, the tool names the
// line held).
void tst_MigratedNames::groupAddedWhileAnImportAddsItIsThereOnce()
{
    constexpr int kRounds = 3;
    // Enough that the client is still adding when the tool's group adds
    // begin, in an ordinary build as in a sanitizer's.
    constexpr int kGroups = 400;
    // The data center reports every request; the cases make thousands.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QStringList groups;
    for (int i = 0; i < kGroups; ++i)
        groups << QStringLiteral("Group %1").arg(i, 3, 10, QLatin1Char('0'));
    int clientFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        MigrateInstall install;
        install.WriteFile("data.txt", groupFile(groups).toStdString());
        QVERIFY(localLogin(install));
        MigrateInstall::Result imported;
        std::thread tool([&] { imported = install.Run({"in", install.PathOf("data.txt")}); });
        // From the file's end, so that the two meet somewhere in between.
        QSet<QString> added;
        for (int i = kGroups - 1; i >= 0; --i) {
            if (core()->AddOneRegion(groups.at(i), QString(), 0, QString()))
                added << groups.at(i);
            else
                QVERIFY2(core()->groupNameRefused(), qPrintable(groups.at(i)));
        }
        tool.join();
        QCOMPARE(imported.exitCode, 0);

        QByteArrayList expected;
        for (const QString &group : groups)
            expected << group.toUtf8();
        QCOMPARE(storedTexts(install, "select name from tb_pelko_region order by name"), expected);
        const QString err = QString::fromStdString(imported.err);
        for (int i = 0; i < kGroups; ++i) {
            const QString held =
                QStringLiteral("\" line %1: group \"%2\" held: ").arg(i + 2).arg(groups.at(i));
            QVERIFY2(err.contains(held) == added.contains(groups.at(i)), qPrintable(groups.at(i)));
        }
        QCOMPARE(err.count(QLatin1Char('\n')), added.size());
        QCOMPARE(cache()->list_region_info().size(), added.size());
        clientFirst += added.size();
    }
    qInfo("the client wrote %d of %d names first", clientFirst, kRounds * kGroups);
    QLoggingCategory::setFilterRules(QString());
}

QTEST_GUILESS_MAIN(tst_MigratedNames)
#include "tst_migratednames.moc"
