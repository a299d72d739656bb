#include "initialsorder_p.h"
#include <pelkodatacenter/userdatacache.h>

#include <QtTest>

using DATACore::UserDataCache;

class tst_UserDataCache : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void addReplacesSameKeyInPlace();
    void editOfUnknownKeyAppends();
    void deleteNeedsWholeKey();
    void deleteRemovesFirstOfDuplicates();
    void otherCodesChangeNothing_data();
    void otherCodesChangeNothing();
    void channelsOfDeviceAreExact();

    void firstLetters_data();
    void firstLetters();
    void emptyTextLeavesOutUnchanged();
    void ordersLatinAndChineseNamesByInitials();

private:
    UserDataCache cache;
};

void tst_UserDataCache::init()
{
    cache.setList_account_Info({});
    cache.setList_role_info({});
    cache.setList_role_permission_info({});
    cache.setList_device_channel_info({});
}

void tst_UserDataCache::addReplacesSameKeyInPlace()
{
    cache.setList_account_Info({{QStringLiteral("a"), {}, QStringLiteral("1"), {}, {}},
                                {QStringLiteral("b"), {}, QStringLiteral("2"), {}, {}}});
    AccountInfo changed{QStringLiteral("a"), {}, QStringLiteral("9"), {}, {}};
    cache.updateInfoNode(changed, UserDataCache::AddNode);
    QCOMPARE(cache.list_account_Info().size(), 2);
    QCOMPARE(cache.list_account_Info().at(0).phone, QStringLiteral("9"));
    QCOMPARE(cache.list_account_Info().at(1).user, QStringLiteral("b"));
}

void tst_UserDataCache::editOfUnknownKeyAppends()
{
    cache.setList_role_info({{QStringLiteral("r1"), QStringLiteral("One"), {}}});
    RoleInfo role{QStringLiteral("r2"), QStringLiteral("Two"), {}};
    cache.updateInfoNode(role, UserDataCache::EditNode);
    QCOMPARE(cache.list_role_info().size(), 2);
    QCOMPARE(cache.list_role_info().at(1).name, QStringLiteral("Two"));
}

void tst_UserDataCache::deleteNeedsWholeKey()
{
    cache.setList_role_permission_info({{QStringLiteral("p"), QStringLiteral("r1"), {}, {}}});
    RolePermissionInfo otherRole{QStringLiteral("p"), QStringLiteral("r2"), {}, {}};
    cache.updateInfoNode(otherRole, UserDataCache::DeleteNode);
    QCOMPARE(cache.list_role_permission_info().size(), 1);
    RolePermissionInfo same{QStringLiteral("p"), QStringLiteral("r1"), {}, {}};
    cache.updateInfoNode(same, UserDataCache::DeleteNode);
    QVERIFY(cache.list_role_permission_info().isEmpty());
}

void tst_UserDataCache::deleteRemovesFirstOfDuplicates()
{
    cache.setList_role_info({{QStringLiteral("r"), QStringLiteral("first"), {}},
                             {QStringLiteral("r"), QStringLiteral("second"), {}}});
    RoleInfo key{QStringLiteral("r"), {}, {}};
    cache.updateInfoNode(key, UserDataCache::DeleteNode);
    QCOMPARE(cache.list_role_info().size(), 1);
    QCOMPARE(cache.list_role_info().at(0).name, QStringLiteral("second"));
}

void tst_UserDataCache::otherCodesChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void tst_UserDataCache::otherCodesChangeNothing()
{
    QFETCH(int, code);
    cache.setList_role_info({{QStringLiteral("r"), QStringLiteral("name"), {}}});
    RoleInfo same{QStringLiteral("r"), QStringLiteral("changed"), {}};
    RoleInfo other{QStringLiteral("x"), QStringLiteral("new"), {}};
    cache.updateInfoNode(same, code);
    cache.updateInfoNode(other, code);
    QCOMPARE(cache.list_role_info().size(), 1);
    QCOMPARE(cache.list_role_info().at(0).name, QStringLiteral("name"));
}

void tst_UserDataCache::channelsOfDeviceAreExact()
{
    cache.setList_device_channel_info({{QStringLiteral("c1"), {}, QStringLiteral("dev"), 1},
                                       {QStringLiteral("c2"), {}, QStringLiteral("DEV"), 1},
                                       {QStringLiteral("c3"), {}, QStringLiteral("dev"), 2}});
    const auto channels = cache.deviceChannelInfoByCache(QStringLiteral("dev"));
    QCOMPARE(channels.size(), 2);
    QCOMPARE(channels.at(1).channelGuid, QStringLiteral("c3"));
    QVERIFY(cache.deviceChannelInfoByCache(QStringLiteral("none")).isEmpty());
    QVERIFY(cache.deviceChannelInfoByCache(QString()).isEmpty());
}

void tst_UserDataCache::firstLetters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("initials");
    QTest::newRow("first-level B J") << QByteArray("\xB1\xB1\xBE\xA9") << QStringLiteral("BJ");
    QTest::newRow("ascii then Z") << QByteArray("A1\xD6\xD0") << QStringLiteral("A1Z");
    QTest::newRow("full-width comma")
        << QByteArray("\xA3\xAC") << QString(QChar(0xA3)) + QChar(0xAC);
    QTest::newRow("plain ascii") << QByteArray("Gate 3") << QStringLiteral("Gate 3");
    QTest::newRow("second level first") << QByteArray("\xD8\xA1") << QStringLiteral("C");
    QTest::newRow("second level bracket") << QByteArray("\xD8\xAD") << QStringLiteral("[");
    QTest::newRow("second level last") << QByteArray("\xF7\xFE") << QStringLiteral("Z");
    QTest::newRow("trailing lead byte")
        << QByteArray("\xB1\xB1\xB1") << QStringLiteral("B") + QChar(0xB1);
    QTest::newRow("low trail byte")
        << QByteArray("\xB1\x41\xB1\xB1") << QString(QChar(0xB1)) + QStringLiteral("AB");
    QTest::newRow("level-one gap 5590")
        << QByteArray("\xD7\xFA") << QString(QChar(0xD7)) + QChar(0xFA);
}

void tst_UserDataCache::firstLetters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, initials);
    QString out;
    UserDataCache::GetFirstLetter(bytes, out);
    QCOMPARE(out, initials);
}

void tst_UserDataCache::emptyTextLeavesOutUnchanged()
{
    QString out = QStringLiteral("keep");
    UserDataCache::GetFirstLetter(QByteArray(), out);
    QCOMPARE(out, QStringLiteral("keep"));
}

void tst_UserDataCache::ordersLatinAndChineseNamesByInitials()
{
    // Names reach the initials table as GBK whatever the locale.
    QList<RegionInfo> areas;
    const QStringList names = {QStringLiteral("天津"), QStringLiteral("Zoo"),
                               QStringLiteral("北京"), QStringLiteral("1号门"),
                               QStringLiteral("安徽"), QStringLiteral("apple"),
                               QStringLiteral("Bank")};
    for (const QString &name : names)
        areas.append(RegionInfo{name, {}, name, 0, {}});

    DATACore::sortByInitials(areas, [](const RegionInfo &r) { return r.name; });

    QStringList sorted;
    for (const RegionInfo &area : areas)
        sorted << area.name;
    QCOMPARE(sorted, (QStringList{QStringLiteral("1号门"), QStringLiteral("安徽"),
                                  QStringLiteral("apple"), QStringLiteral("Bank"),
                                  QStringLiteral("北京"), QStringLiteral("天津"),
                                  QStringLiteral("Zoo")}));
}

QTEST_GUILESS_MAIN(tst_UserDataCache)
#include "tst_userdatacache.moc"
