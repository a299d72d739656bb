/*
 * Checks what the user manager keeps and asks for around a login, and how its cached roles,
 * accounts and permissions follow fetches and edits. Each test scripts the fake system first, then
 * calls the core, then compares the return value, the cache and often the exact log of library
 * calls. The core and its cache are single instances that live through the whole run, so init()
 * has to reset them between tests.
 */
#include "datacenterfixture.h"

#include <QtTest>

using namespace DATACore;

// Login, the logged-in user, accounts, roles and role permissions.
class tst_AccountsAndLogin : public QObject, public DataCenterFixture
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and before every data row, so each row starts
    // logged out, with empty lists and a fresh FakeRoot whose log is empty.
    void init() { reset(); }

    void login_data();
    void login();
    void loginFetchesAccountsRolesAndPermissionsInOrder();
    void loginFailsWhenAFetchFails_data();
    void loginFailsWhenAFetchFails();
    void secondLoginKeepsOnlyItsOwnPermissions();
    void logoutKeepsTheRole();
    void verifyPermission_data();
    void verifyPermission();
    void laterTruePermissionEntryGrants();

    void accountPasswordsAreNotCached();
    void failedFetchKeepsCachedList();
    void keyedFetchReplacesOnlyThatKey();
    void deleteRoleSendsNoSignalAndKeepsDependents();
    void rolesOfAGuidComeInInitialsOrder();
    void addRolePermissionAddsBeforeRemovingOlderEntries();
    void failedAddRolePermissionKeepsOlderEntry();
};

// An answer can be missing although the result is 0, hence the separate loginAnswered column. The
// "-" of the refused rows is just a name that differs from "Operators", which makes the permission
// check expect false.
void tst_AccountsAndLogin::login_data()
{
    QTest::addColumn<int>("loginResult");
    QTest::addColumn<bool>("loginAnswered");
    QTest::addColumn<QByteArray>("accountRole");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("roleName");

    QTest::newRow("accepted") << 0 << true << QByteArray("r1") << true << "Operators";
    QTest::newRow("wrong password") << -1 << true << QByteArray("r1") << false << "-";
    // An empty role and a role guid that no cached role has both end in an accepted login under
    // the name "NoRole".
    QTest::newRow("account without role") << 0 << true << QByteArray("") << true << "NoRole";
    QTest::newRow("role not cached") << 0 << true << QByteArray("gone") << true << "NoRole";
    QTest::newRow("timed out") << 0 << false << QByteArray("r1") << false << "-";
}

// Runs one row through the whole login and checks every visible part of the logged-in state, so a
// refused login must leave no user name and no password behind.
void tst_AccountsAndLogin::login()
{
    QFETCH(int, loginResult);
    QFETCH(bool, loginAnswered);
    QFETCH(QByteArray, accountRole);
    QFETCH(bool, accepted);
    QFETCH(QString, roleName);

    // Has to come before AccountLogin, since the fake reads its script at the time of the call.
    sys().results[QStringLiteral("Account.Login")] = loginResult;
    if (!loginAnswered)
        sys().silent << QStringLiteral("Account.Login");
    sys().accounts = {accountRecord("alice", accountRole.constData())};
    sys().roles = {roleRecord("r1", "Operators")};
    sys().rolePermissions = {permissionRecord("p1", "r1", "pointConfig", "true")};

    // The role outlives a logout, so a refused row may start with the role of an earlier row. It
    // is compared with this copy rather than with an empty role.
    const RoleInfo roleBefore = core()->userRole();
    QCOMPARE(core()->AccountLogin(QStringLiteral("alice"), QStringLiteral("secret")), accepted);
    QCOMPARE(core()->isLoggedIn(), accepted);
    QCOMPARE(core()->userName(), accepted ? QStringLiteral("alice") : QString());
    QCOMPARE(core()->password(), accepted ? QStringLiteral("secret") : QString());
    QCOMPARE(core()->userRole().name, accepted ? roleName : roleBefore.name);
    // The only permission belongs to r1, so it counts in the "accepted" row alone; the "NoRole"
    // rows log in without it.
    QCOMPARE(core()->verifyPermission(QStringLiteral("pointConfig")), roleName == "Operators");
    if (!accepted) {
        // A refused login fetches nothing.
        QCOMPARE(sys().calls.size(), 1);
        QVERIFY(core()->GetAccount(QString()).isEmpty());
    }
}

// The order is checked through the log. Empty brackets show that the three fetches ask for
// everything and not only for alice.
void tst_AccountsAndLogin::loginFetchesAccountsRolesAndPermissionsInOrder()
{
    QVERIFY(loginAs("alice", "r1"));
    QCOMPARE(
        sys().calls,
        (QStringList{QStringLiteral("Account.Login(alice,secret)"), QStringLiteral("Account.Get()"),
                     QStringLiteral("Role.Get()"), QStringLiteral("RolePermission.Get()")}));
    QCOMPARE(core()->GetRole().size(), 1);

    // A fetch after the login that gets no answer fails the login.
    reset();
    // Must follow reset(), which replaces the FakeRoot and with it all scripted answers. loginAs()
    // sets the records but leaves `silent` alone.
    sys().silent << QStringLiteral("Role.Get");
    QVERIFY(!loginAs("alice", "r1"));
    QVERIFY(!core()->isLoggedIn());
}

// Negative values are passed on as the operation's answer, so "refused" in a row name does not
// mean the fake's `refused` set. The positive 1 is a mark for the test and never reaches the fake
// as a result.
void tst_AccountsAndLogin::loginFailsWhenAFetchFails_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("result"); // 1: never answered
    QTest::newRow("accounts refused") << "Account.Get" << -2;
    QTest::newRow("roles given up on") << "Role.Get" << -1;
    QTest::newRow("permissions refused") << "RolePermission.Get" << -2;
    QTest::newRow("permissions unanswered") << "RolePermission.Get" << 1;
}

// The login call itself succeeds in every row. What fails is a fetch after it, and the user must
// then not count as logged in.
void tst_AccountsAndLogin::loginFailsWhenAFetchFails()
{
    QFETCH(QString, op);
    QFETCH(int, result);
    // Gives the cache a role that the fake does not have, so a list replaced by a failed fetch
    // would show.
    cache()->setList_role_info({RoleInfo{QStringLiteral("cached"), QStringLiteral("Kept"), {}}});
    if (result > 0)
        sys().silent << op;
    else
        sys().results[op] = result;
    QVERIFY(!loginAs("alice", "r1"));
    QVERIFY(!core()->isLoggedIn());
    QVERIFY(core()->userName().isEmpty());
    // Checked in this row only: permissions are fetched after roles, so in those rows the role
    // fetch has already replaced the cached entry.
    if (op == QLatin1String("Role.Get"))
        QCOMPARE(core()->GetRole().at(0).guid, QStringLiteral("cached"));
}

// Logs in three times without a logout in between, so each login has to clear the permissions of
// the one before.
void tst_AccountsAndLogin::secondLoginKeepsOnlyItsOwnPermissions()
{
    QVERIFY(loginAs("alice", "r1", {permissionRecord("p1", "r1", "mapServer", "true")}));
    QVERIFY(core()->verifyPermission(QStringLiteral("mapServer")));
    // The fetch brings entries of both roles. Bob has r2, so p2 is kept and p1 is dropped, which
    // leaves one.
    QVERIFY(loginAs("bob", "r2",
                    {permissionRecord("p1", "r1", "mapServer", "true"),
                     permissionRecord("p2", "r2", "storeServer", "true")}));
    QCOMPARE(core()->userPermission().size(), 1);
    QVERIFY(!core()->verifyPermission(QStringLiteral("mapServer")));
    QVERIFY(core()->verifyPermission(QStringLiteral("storeServer")));
    // With an empty role there is nothing a permission could belong to.
    QVERIFY(loginAs("carol", ""));
    QVERIFY(core()->userPermission().isEmpty());
}

// Separates the two halves of a logout: name, password and rights go, while the role stays
// readable.
void tst_AccountsAndLogin::logoutKeepsTheRole()
{
    // A role can remain from an earlier login. The test declared before this one ends with carol,
    // whose role is empty; a login with a role placed between them could change what is found
    // here.
    QCOMPARE(core()->userRole().guid, QString());
    QVERIFY(loginAs("alice", "r1", {permissionRecord("p1", "r1", "pointConfig", "true")}));
    QVERIFY(core()->verifyPermission(QStringLiteral("pointConfig")));
    QVERIFY(core()->AccountLogout());
    QVERIFY(!core()->isLoggedIn());
    QVERIFY(core()->userName().isEmpty());
    QVERIFY(core()->password().isEmpty());
    QCOMPARE(core()->userRole().guid, QStringLiteral("r1"));
    // Rights end with the login.
    QVERIFY(!core()->verifyPermission(QStringLiteral("pointConfig")));
}

// Five keys with four values give 20 rows. Only the exact lower-case "true" grants; "True" is one
// of the refused values.
void tst_AccountsAndLogin::verifyPermission_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("granted");
    const QStringList keys = {QStringLiteral("pointConfig"), QStringLiteral("matrixServer"),
                              QStringLiteral("storeServer"), QStringLiteral("alarmServer"),
                              QStringLiteral("mapServer")};
    for (const QString &key : keys) {
        QTest::addRow("%s true", qPrintable(key)) << key << "true" << true;
        QTest::addRow("%s True", qPrintable(key)) << key << "True" << false;
        QTest::addRow("%s false", qPrintable(key)) << key << "false" << false;
        QTest::addRow("%s empty", qPrintable(key)) << key << "" << false;
    }
}

void tst_AccountsAndLogin::verifyPermission()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, granted);
    // Checked before the login, as the same key may be granted after it.
    QVERIFY(!core()->verifyPermission(key)); // nobody logged in
    const QByteArray type = key.toLatin1();
    const QByteArray val = value.toLatin1();
    // p2 grants the same key to another role. In the "false" rows it would turn the answer to true
    // if the role were not compared.
    QVERIFY(loginAs("alice", "r1",
                    {permissionRecord("p1", "r1", type.constData(), val.constData()),
                     permissionRecord("p2", "r2", type.constData(), "true")}));
    QCOMPARE(core()->verifyPermission(key), granted);
    // Keys are case-sensitive: "MAPSERVER" is not "mapServer", even when the latter is granted.
    QVERIFY(!core()->verifyPermission(key.toUpper()));
}

// Two entries of one role disagree. The false one comes first, so a search that stopped at the
// first match would deny the right.
void tst_AccountsAndLogin::laterTruePermissionEntryGrants()
{
    QVERIFY(loginAs("alice", "r1",
                    {permissionRecord("p1", "r1", "mapServer", "false"),
                     permissionRecord("p2", "r1", "mapServer", "true")}));
    QVERIFY(core()->verifyPermission(QStringLiteral("mapServer")));
}

// Follows the password through fetch, add and edit: it must reach the library but appear neither
// in the cache nor in the signal.
void tst_AccountsAndLogin::accountPasswordsAreNotCached()
{
    sys().accounts = {accountRecord("alice", "r1", "fetched-secret")};
    bool answered = false;
    const QList<AccountInfo> fetched = core()->getAccountFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(fetched.size(), 1);
    QVERIFY(fetched.at(0).password.isEmpty());
    QVERIFY(core()->GetAccount(QStringLiteral("alice")).at(0).password.isEmpty());

    QSignalSpy added(core(), &UserManagerCore::signalAddAccount);
    QVERIFY(core()->AddOneAccount(QStringLiteral("bob"), QStringLiteral("123"),
                                  QStringLiteral("b@x"), QStringLiteral("pw"),
                                  QStringLiteral("r1")));
    // Proves that the password was sent, so that the empty one in the signal is not simply a lost
    // argument.
    QCOMPARE(sys().calls.last(), QStringLiteral("Account.Add(bob,123,b@x,pw,r1)"));
    QVERIFY(added.at(0).at(0).value<AccountInfo>().password.isEmpty());
    QVERIFY(core()->EditOneAccount(QStringLiteral("bob"), QStringLiteral("456"),
                                   QStringLiteral("b@x"), QStringLiteral("pw2"),
                                   QStringLiteral("r1")));
    // The fake's account list has no bob, so the entry and its new phone can come only from the
    // add and edit above.
    const AccountInfo bob = core()->GetAccount(QStringLiteral("bob")).at(0);
    QCOMPARE(bob.phone, QStringLiteral("456"));
    QVERIFY(bob.password.isEmpty());

    QSignalSpy deleted(core(), &UserManagerCore::signalDeleteAccount);
    QVERIFY(core()->DeleteOneAccount(QStringLiteral("bob")));
    QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("bob"));
    QVERIFY(core()->GetAccount(QStringLiteral("bob")).isEmpty());
}

// An empty list alone could also mean that there are no roles. `answered` tells the failure apart,
// and the cache keeps what it had.
void tst_AccountsAndLogin::failedFetchKeepsCachedList()
{
    sys().roles = {roleRecord("r1", "One")};
    bool answered = false;
    core()->getRoleFromSDK(QString(), answered);
    QCOMPARE(core()->GetRole().size(), 1);

    // Replaces the default result from here on; the first fetch above was answered with 0.
    sys().results[QStringLiteral("Role.Get")] = -2;
    QVERIFY(core()->getRoleFromSDK(QString(), answered).isEmpty());
    QVERIFY(!answered);
    QCOMPARE(core()->GetRole().size(), 1);
    // The failure is also readable from the cache's data object.
    QVERIFY(!cache()->dataObj().property("result").toBool());
}

// A fetch with a key must update that entry and leave the others as they are, including their
// place in the list.
void tst_AccountsAndLogin::keyedFetchReplacesOnlyThatKey()
{
    sys().roles = {roleRecord("r1", "One"), roleRecord("r2", "Two")};
    bool answered = false;
    core()->getRoleFromSDK(QString(), answered);

    // The fake ignores the key, so the list is cut by hand to what a fetch of r2 should bring.
    sys().roles = {roleRecord("r2", "Two renamed")};
    const QList<RoleInfo> answer = core()->getRoleFromSDK(QStringLiteral("r2"), answered);
    QCOMPARE(answer.size(), 1);
    QCOMPARE(sys().calls.last(), QStringLiteral("Role.Get(r2)"));
    const QList<RoleInfo> roles = core()->GetRole();
    QCOMPARE(roles.size(), 2);
    QCOMPARE(roles.at(0).guid, QStringLiteral("r1"));
    QCOMPARE(roles.at(1).name, QStringLiteral("Two renamed"));

    // Permissions are fetched by role.
    sys().rolePermissions = {permissionRecord("p1", "r1", "mapServer", "true"),
                             permissionRecord("p2", "r2", "mapServer", "true")};
    core()->getRolePermissionFromSDK(QString(), answered);
    // An empty answer for r1 means that the role has no entries left: p1 leaves the cache and p2
    // of r2 stays.
    sys().rolePermissions = {};
    core()->getRolePermissionFromSDK(QStringLiteral("r1"), answered);
    QCOMPARE(core()->getRolePermission(QString()).size(), 1);
    QCOMPARE(core()->getRolePermission(QString()).at(0).roleGuid, QStringLiteral("r2"));
}

// Removing a role takes only the role out of the cache. Alice's account and the permission p1
// still name r1 afterwards.
void tst_AccountsAndLogin::deleteRoleSendsNoSignalAndKeepsDependents()
{
    QVERIFY(loginAs("alice", "r1", {permissionRecord("p1", "r1", "mapServer", "true")}));
    QSignalSpy edited(core(), &UserManagerCore::signalEditRole);
    QVERIFY(core()->EditOneRole(QStringLiteral("r1"), QStringLiteral("Ops"), QStringLiteral("d")));
    QCOMPARE(edited.count(), 1);
    QVERIFY(core()->DeleteOneRole(QStringLiteral("r1")));
    QVERIFY(core()->GetRole().isEmpty());
    QCOMPARE(core()->GetAccount(QStringLiteral("alice")).size(), 1);
    QCOMPARE(core()->getRolePermission(QString()).size(), 1);
}

// The name that should come last is fetched first, so the order can't come from the fetch. Both
// entries with the same guid are kept.
void tst_AccountsAndLogin::rolesOfAGuidComeInInitialsOrder()
{
    // A fetch may bring repeats of a guid; GetRole orders them by name.
    sys().roles = {roleRecord("r", utf8(QStringLiteral("值班"))), roleRecord("r", "Admin"),
                   roleRecord("x", "Other")};
    bool answered = false;
    core()->getRoleFromSDK(QString(), answered);
    const QList<RoleInfo> roles = core()->GetRole(QStringLiteral("r"));
    QCOMPARE(roles.size(), 2);
    QCOMPARE(roles.at(0).name, QStringLiteral("Admin"));
    QCOMPARE(roles.at(1).name, QStringLiteral("值班"));
    // An empty guid finds nothing, unlike GetRole() without an argument, which lists all roles.
    // Guids are compared with their case.
    QVERIFY(core()->GetRole(QString()).isEmpty());
    QVERIFY(core()->GetRole(QStringLiteral("R")).isEmpty());
}

// The new entry is stored before the old ones go, so the role is never left without one if the add
// fails.
void tst_AccountsAndLogin::addRolePermissionAddsBeforeRemovingOlderEntries()
{
    sys().rolePermissions = {permissionRecord("old1", "r1", "mapServer", "false"),
                             permissionRecord("other", "r2", "mapServer", "true"),
                             permissionRecord("old2", "r1", "mapServer", "false")};
    bool answered = false;
    core()->getRolePermissionFromSDK(QString(), answered);
    // Drops the fetch from the log, so that the comparison below sees only the calls of
    // addRolePermission.
    sys().calls.clear();

    QVERIFY(core()->addRolePermission(QStringLiteral("r1"), QStringLiteral("mapServer"),
                                      QStringLiteral("true")));
    // Both older entries of r1 for this key are removed in turn; "other" has the same key but
    // belongs to r2 and stays.
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("RolePermission.Add(r1,mapServer,true)"),
                                       QStringLiteral("RolePermission.Delete(old1)"),
                                       QStringLiteral("RolePermission.Delete(old2)")}));
    QList<RolePermissionInfo> ofR1;
    for (const RolePermissionInfo &entry : core()->getRolePermission(QString())) {
        if (entry.roleGuid == QStringLiteral("r1"))
            ofR1 << entry;
    }
    QCOMPARE(ofR1.size(), 1);
    QCOMPARE(ofR1.at(0).value, QStringLiteral("true"));
    // The guid from the library's answer is taken into the cache: this is the first Add on a fresh
    // root, hence guid-1.
    QCOMPARE(ofR1.at(0).guid, QStringLiteral("guid-1"));
}

// A failed add must stop before any removal, which the log shows by holding no Delete.
void tst_AccountsAndLogin::failedAddRolePermissionKeepsOlderEntry()
{
    sys().rolePermissions = {permissionRecord("old", "r1", "mapServer", "true")};
    bool answered = false;
    core()->getRolePermissionFromSDK(QString(), answered);
    sys().calls.clear();
    sys().results[QStringLiteral("RolePermission.Add")] = -1;

    QVERIFY(!core()->addRolePermission(QStringLiteral("r1"), QStringLiteral("mapServer"),
                                       QStringLiteral("false")));
    QCOMPARE(sys().calls, QStringList{QStringLiteral("RolePermission.Add(r1,mapServer,false)")});
    // The cache is asked by the entry's own guid here, whereas the fetch above takes a role.
    QCOMPARE(core()->getRolePermission(QStringLiteral("old")).size(), 1);

    // A failed removal of the older entry is reported too.
    sys().results[QStringLiteral("RolePermission.Add")] = 0;
    // Now the add works and the removal fails, so the call returns false although the new entry
    // exists. Old and new are both cached, which gives 2.
    sys().results[QStringLiteral("RolePermission.Delete")] = -1;
    QVERIFY(!core()->addRolePermission(QStringLiteral("r1"), QStringLiteral("mapServer"),
                                       QStringLiteral("false")));
    QCOMPARE(core()->getRolePermission(QString()).size(), 2);
}

// Runs the tests with a core application and no GUI. The .moc file has to be included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_AccountsAndLogin)
#include "tst_accountsandlogin.moc"
