/*
 * Checks with Qt Test which fields decide equality for the plain record structs. Most cases build
 * two records that agree on the key and differ elsewhere, expect them to be equal, then change one
 * key field and expect inequality. The two-field records share one table of string pairs, which Qt
 * Test feeds to the matching test one row at a time. The last test covers default-constructed
 * records instead.
 */
#include <pelkodatacenter/datarecords.h>

#include <QtTest>

// Each cached record type compares equal on its key fields only.
class tst_DataRecords : public QObject
{
    Q_OBJECT
private slots:
    void accountKeyIsCaseSensitiveUserName();
    void twoFieldKeysNeedBothFields_data();
    void twoFieldKeysNeedBothFields();
    void placementsCompareNestedChannelGuidOnly();
    void defaultRecordsAreEqualAndEmpty();
};

void tst_DataRecords::accountKeyIsCaseSensitiveUserName()
{
    AccountInfo a{QStringLiteral("admin"), QStringLiteral("p1"), QStringLiteral("1"),
                  QStringLiteral("a@x"), QStringLiteral("r1")};
    AccountInfo b{QStringLiteral("admin"), QStringLiteral("p2"), QStringLiteral("2"),
                  QStringLiteral("b@x"), QStringLiteral("r2")};
    QVERIFY(a == b);
    b.user = QStringLiteral("Admin");
    QVERIFY(!(a == b));
}

void tst_DataRecords::twoFieldKeysNeedBothFields_data()
{
    // Column names must match the QFETCH names in the test, and each row must stream its values in
    // this order and with these types.
    QTest::addColumn<QString>("first1");
    QTest::addColumn<QString>("second1");
    QTest::addColumn<QString>("first2");
    QTest::addColumn<QString>("second2");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same pair") << "a"
                               << "b"
                               << "a"
                               << "b" << true;
    QTest::newRow("first differs") << "a"
                                   << "b"
                                   << "x"
                                   << "b" << false;
    QTest::newRow("second differs") << "a"
                                    << "b"
                                    << "a"
                                    << "x" << false;
    QTest::newRow("case differs") << "a"
                                  << "b"
                                  << "A"
                                  << "b" << false;
    // Guards against a comparison that ignores position: a,b against b,a holds the same two
    // strings but must be unequal.
    QTest::newRow("swapped") << "a"
                             << "b"
                             << "b"
                             << "a" << false;
}

void tst_DataRecords::twoFieldKeysNeedBothFields()
{
    QFETCH(QString, first1);
    QFETCH(QString, second1);
    QFETCH(QString, first2);
    QFETCH(QString, second2);
    QFETCH(bool, equal);

    // The last two fields differ in every row, so "same pair" passes only if equality ignores
    // them.
    RolePermissionInfo p1{first1, second1, QStringLiteral("pointConfig"), QStringLiteral("true")};
    RolePermissionInfo p2{first2, second2, QStringLiteral("mapServer"), QStringLiteral("false")};
    QCOMPARE(p1 == p2, equal);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    QCOMPARE((RoleRegionInfo{first1, second1} == RoleRegionInfo{first2, second2}), equal);
    QCOMPARE((RegionAlarmInfo{first1, second1} == RegionAlarmInfo{first2, second2}), equal);
    QCOMPARE((UserViewInfo{first1, second1} == UserViewInfo{first2, second2}), equal);
}

void tst_DataRecords::placementsCompareNestedChannelGuidOnly()
{
    RegionChannelInfo inLobby{
        QStringLiteral("area"),
        {QStringLiteral("ch"), QStringLiteral("Lobby"), QStringLiteral("dev1"), 1}};
    RegionChannelInfo renamed{
        QStringLiteral("area"),
        {QStringLiteral("ch"), QStringLiteral("Hall"), QStringLiteral("dev2"), 2}};
    QVERIFY(inLobby == renamed);
    renamed.regionGuid = QStringLiteral("other");
    QVERIFY(!(inLobby == renamed));

    // Only regionGuid was changed above, so both nested channels still carry the guid "ch"; name,
    // device and the last number (1 against 9) differ and must not matter.
    UViewChannelInfo v1{QStringLiteral("view"), inLobby.channel, 1};
    UViewChannelInfo v2{QStringLiteral("view"), renamed.channel, 9};
    QVERIFY(v1 == v2);
    v2.channel.channelGuid = QStringLiteral("ch2");
    QVERIFY(!(v1 == v2));
}

void tst_DataRecords::defaultRecordsAreEqualAndEmpty()
{
    QVERIFY(UDeviceInfo() == UDeviceInfo());
    QVERIFY(RegionChannelInfo() == RegionChannelInfo());
    // Declared without an initializer, so the zero checks below hold only if the struct
    // initializes its own integers.
    const UDeviceInfo device;
    // isNull is stricter than isEmpty: a string set to "" would fail here.
    QVERIFY(device.guid.isNull());
    QCOMPARE(device.port, 0);
    QCOMPARE(device.online, 0);
    const AllPlayViewInfo play;
    QVERIFY(play.channel.channelGuid.isEmpty());
    QVERIFY(play.device.guid.isEmpty());
}

// Supplies main with a QCoreApplication, so no display is needed. The moc include follows because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_DataRecords)
#include "tst_datarecords.moc"
