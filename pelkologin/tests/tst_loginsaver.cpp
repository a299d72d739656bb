/*
 * Tests the store of saved logins against a real SQLite file. init() makes a fresh folder the
 * current directory and draws a key, and cleanup() undoes this after each case. The cases write
 * through LoginSaver, then read back either through its own methods or through column(), which
 * bypasses them. The key comes from a MemoryKeyProvider, so a case decides whether the store is
 * opened with the same key, another key or no keyring.
 */
#include "memorykeyprovider.h"
#include <pelkologin/loginsaver.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace PELKOLOGIN;

// Each case runs in a fresh current directory, where "login.db" is created.
class tst_LoginSaver : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void createsExactlyTheTwoTablesInANewStore();
    void keepsOneRowPerUserAndErasesAPasswordSavedWithout();
    void keepsOneCurrentLoginThatFollowsTheLastUser();
    void forgettingAUserEndsItsAutomaticLoginOnlyIfItWasCurrent_data();
    void forgettingAUserEndsItsAutomaticLoginOnlyIfItWasCurrent();
    void storesNamesWithQuotesAndBackslashes();
    void neverWritesAPasswordInClear();
    void readsPasswordsOfAnotherKeyOrTamperedAsEmpty_data();
    void readsPasswordsOfAnotherKeyOrTamperedAsEmpty();
    void savesUserWithoutPasswordWhenNoKeyring();
    void leavesAFileWithOtherTablesAlone();
    void doesNothingWhenTheStoreCannotBeOpened();
    void createsTheStoreOwnerOnly();
    void instanceUsesTheKeyProviderSetBeforehand();

private:
    // An empty key stands for m_key, the key of the running case. The returned pointer stays owned
    // by m_saver and is invalid after the next open() or reopen().
    LoginSaver *open(QByteArray key = {});
    void reopen(QByteArray key);
    QVariant column(const QString &sql);

    // Declared before m_saver and therefore destroyed after it, so the folder outlasts the saver
    // that works in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LoginSaver> m_saver;
    QByteArray m_key;
    QString m_oldCwd;
};

void tst_LoginSaver::init()
{
    // Remembered before the change, so that cleanup() can step out of the folder before it is
    // removed.
    m_oldCwd = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_key = PasswordCipher::newKey();
}

void tst_LoginSaver::cleanup()
{
    // The order matters: the saver lets go of its file, the process leaves the folder, and only
    // then is the folder deleted.
    m_saver.reset();
    QDir::setCurrent(m_oldCwd);
    m_dir.reset();
}

LoginSaver *tst_LoginSaver::open(QByteArray key)
{
    // Without this reset the new saver would be built while the old one still existed, because an
    // assignment evaluates its right side first.
    m_saver.reset();
    m_saver = std::make_unique<LoginSaver>(std::make_unique<MemoryKeyProvider>(
        MemoryKeyProvider::Mode::Available, key.isEmpty() ? m_key : key));
    return m_saver.get();
}

void tst_LoginSaver::reopen(QByteArray key)
{
    open(key);
}

// Reads the file through a connection of its own, as another program would.
QVariant tst_LoginSaver::column(const QString &sql)
{
    // Stays an invalid QVariant if the file cannot be opened or the query yields no row. The inner
    // scope ends the query and the connection object before removeDatabase(), which needs the
    // connection to be out of use.
    QVariant value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("login.db")));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

void tst_LoginSaver::createsExactlyTheTwoTablesInANewStore()
{
    LoginSaver *saver = open();
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("login.db"))));
    // Compares the full create statements, so a change to their spacing has to be repeated here.
    // Sorting by name puts logininfo before userinfo. The index SQLite adds for the text primary
    // key has NULL as its sql, which group_concat skips.
    QCOMPARE(column(QStringLiteral("select group_concat(sql, ';') from "
                                   "(select sql from sqlite_master order by name)"))
                 .toString()
                 .toLower(),
             QStringLiteral("create table logininfo ( currentuser text, autologin int);"
                            "create table userinfo ( username text primary key, password text)"));
    // The type filter leaves out that automatic index, which would make the count 3.
    QCOMPARE(
        column(QStringLiteral("select count(*) from sqlite_master where type = 'table'")).toInt(),
        2);
    QVERIFY(saver->userlist().isEmpty());

    // Preset values show that currentLoginInfo() leaves both arguments untouched when no login is
    // stored.
    UserInfo current{QStringLiteral("caller"), QStringLiteral("value")};
    bool autoLogin = true;
    saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current, (UserInfo{QStringLiteral("caller"), QStringLiteral("value")}));
    QCOMPARE(autoLogin, true);
}

void tst_LoginSaver::keepsOneRowPerUserAndErasesAPasswordSavedWithout()
{
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->saveUser({QStringLiteral("ben"), QString()});
    QCOMPARE(saver->userlist(), (QList<UserInfo>{{QStringLiteral("anna"), QStringLiteral("pw1")},
                                                 {QStringLiteral("ben"), QString()}}));

    // Saving a known user without a password erases the stored one instead of keeping it.
    saver->saveUser({QStringLiteral("anna"), QString()});
    QCOMPARE(saver->userlist(), (QList<UserInfo>{{QStringLiteral("anna"), QString()},
                                                 {QStringLiteral("ben"), QString()}}));
    QCOMPARE(
        column(QStringLiteral("select count(*) from userinfo where username = 'anna'")).toInt(), 1);
    // Stored as empty text, not as NULL.
    QCOMPARE(column(QStringLiteral("select typeof(password) from userinfo where username = 'anna'"))
                 .toString(),
             QStringLiteral("text"));

    saver->saveUser({QStringLiteral("ben"), QStringLiteral("pw2")});
    reopen(m_key);
    // Read after reopening, so the password must have come from the file and not from memory. Anna
    // was saved first, which puts ben at index 1.
    QCOMPARE(m_saver->userlist().at(1), (UserInfo{QStringLiteral("ben"), QStringLiteral("pw2")}));
}

void tst_LoginSaver::keepsOneCurrentLoginThatFollowsTheLastUser()
{
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->setLoginInfo(true, QStringLiteral("anna"));
    saver->saveUser({QStringLiteral("ben"), QStringLiteral("pw2")});
    saver->setLoginInfo(false, QStringLiteral("ben"));

    // The second setLoginInfo() replaced the row for anna instead of adding one.
    QCOMPARE(column(QStringLiteral("select count(*) from logininfo")).toInt(), 1);
    UserInfo current;
    bool autoLogin = true;
    saver->currentLoginInfo(current, autoLogin);
    // setLoginInfo() was given only a name, so the password here comes from the saved user.
    QCOMPARE(current, (UserInfo{QStringLiteral("ben"), QStringLiteral("pw2")}));
    QCOMPARE(autoLogin, false);
    QCOMPARE(saver->userlist().size(), 2);

    saver->setLoginInfo(true, QStringLiteral("anna"));
    reopen(m_key);
    m_saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current, (UserInfo{QStringLiteral("anna"), QStringLiteral("pw1")}));
    QCOMPARE(autoLogin, true);
}

void tst_LoginSaver::forgettingAUserEndsItsAutomaticLoginOnlyIfItWasCurrent_data()
{
    // An empty currentLeft means that no current login remains.
    QTest::addColumn<QString>("forget");
    QTest::addColumn<QStringList>("usersLeft");
    QTest::addColumn<QString>("currentLeft");
    QTest::newRow("the current user")
        << QStringLiteral("ben") << QStringList{QStringLiteral("anna")} << QString();
    QTest::newRow("another user") << QStringLiteral("anna") << QStringList{QStringLiteral("ben")}
                                  << QStringLiteral("ben");
    // "Ben" differs from "ben" only in case, so this row shows that names are matched exactly and
    // nothing is deleted.
    QTest::newRow("an unknown user")
        << QStringLiteral("Ben") << QStringList{QStringLiteral("anna"), QStringLiteral("ben")}
        << QStringLiteral("ben");
}

void tst_LoginSaver::forgettingAUserEndsItsAutomaticLoginOnlyIfItWasCurrent()
{
    QFETCH(QString, forget);
    QFETCH(QStringList, usersLeft);
    QFETCH(QString, currentLeft);
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->saveUser({QStringLiteral("ben"), QStringLiteral("pw2")});
    saver->setLoginInfo(true, QStringLiteral("ben"));

    saver->deleteUser(forget);
    QStringList names;
    for (const UserInfo &user : saver->userlist())
        names << user.userName;
    QCOMPARE(names, usersLeft);
    UserInfo current;
    // Starts as false, the value expected when no current login is left and the call does not
    // touch it.
    bool autoLogin = false;
    saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current.userName, currentLeft);
    QCOMPARE(autoLogin, !currentLeft.isEmpty());
}

void tst_LoginSaver::storesNamesWithQuotesAndBackslashes()
{
    LoginSaver *saver = open();
    // The quotes would end a literal if the name were pasted into an SQL statement, and the rest
    // would then run as SQL. It has to come back unchanged and still match when deleted.
    const QString name = QStringLiteral("o'neil\\x\"); drop table userinfo; --");
    saver->saveUser({name, QStringLiteral("p'w")});
    saver->setLoginInfo(true, name);
    QCOMPARE(saver->userlist(), (QList<UserInfo>{{name, QStringLiteral("p'w")}}));
    UserInfo current;
    bool autoLogin = false;
    saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current, (UserInfo{name, QStringLiteral("p'w")}));
    saver->deleteUser(name);
    QVERIFY(saver->userlist().isEmpty());
}

void tst_LoginSaver::neverWritesAPasswordInClear()
{
    const QString password = QStringLiteral("Sup3rSecretPassword");
    open()->saveUser({QStringLiteral("anna"), password});
    // The saver goes before the raw bytes are read, so nothing is left unwritten.
    m_saver.reset();

    QFile file(m_dir->filePath(QStringLiteral("login.db")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Finding the name proves that the row is in these bytes; without that, not finding the
    // password would mean little.
    QVERIFY(bytes.contains("anna"));
    QVERIFY(!bytes.contains(password.toUtf8()));
    // SQLite can also keep text as UTF-16, so that form is searched too: 19 characters make 38
    // bytes.
    const QByteArray utf16(reinterpret_cast<const char *>(password.utf16()), password.size() * 2);
    QVERIFY(!bytes.contains(utf16));

    const QString stored = column(QStringLiteral("select password from userinfo")).toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
}

void tst_LoginSaver::readsPasswordsOfAnotherKeyOrTamperedAsEmpty_data()
{
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<QString>("overwrite");
    QTest::newRow("store of another OS user") << true << QString();
    QTest::newRow("changed value")
        << false << QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    // Three characters decode to at most 2 bytes, far below the 28 that a nonce and a tag take, so
    // PasswordCipher::open() gives an empty string.
    QTest::newRow("clear text") << false << QStringLiteral("pw1");
}

void tst_LoginSaver::readsPasswordsOfAnotherKeyOrTamperedAsEmpty()
{
    QFETCH(bool, otherKey);
    QFETCH(QString, overwrite);
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->setLoginInfo(true, QStringLiteral("anna"));
    // An empty overwrite keeps the sealed value, so that row tests the other key alone.
    if (!overwrite.isEmpty()) {
        // The saver works on Qt's default connection, so this query changes the store it has open.
        // No where clause is needed with one user.
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("update userinfo set password = ?"));
        query.addBindValue(overwrite);
        QVERIFY(query.exec());
    }
    reopen(otherKey ? PasswordCipher::newKey() : m_key);

    // Only the password is lost: the name stays in the list, and the login below remains current
    // and automatic.
    QCOMPARE(m_saver->userlist(), (QList<UserInfo>{{QStringLiteral("anna"), QString()}}));
    UserInfo current;
    bool autoLogin = false;
    m_saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current, (UserInfo{QStringLiteral("anna"), QString()}));
    QVERIFY(autoLogin);
}

void tst_LoginSaver::savesUserWithoutPasswordWhenNoKeyring()
{
    // Built here because open() always uses a provider that has a key.
    m_saver = std::make_unique<LoginSaver>(
        std::make_unique<MemoryKeyProvider>(MemoryKeyProvider::Mode::NoKeyring));
    m_saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    // A missing key must not block saving: the user is kept, and the password is stored as empty
    // text, not in clear.
    QCOMPARE(m_saver->userlist(), (QList<UserInfo>{{QStringLiteral("anna"), QString()}}));
    QCOMPARE(column(QStringLiteral("select password from userinfo")).toString(), QString());
}

void tst_LoginSaver::leavesAFileWithOtherTablesAlone()
{
    {
        // Puts a foreign table into login.db before the saver first sees the file.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("login.db")));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table other (x int)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));

    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->setLoginInfo(true, QStringLiteral("anna"));
    saver->deleteUser(QStringLiteral("anna"));
    QVERIFY(saver->userlist().isEmpty());
    UserInfo current;
    bool autoLogin = false;
    saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current, UserInfo());
    // None of the calls above may have added tables, so the foreign one is still the only entry.
    QCOMPARE(column(QStringLiteral("select group_concat(name) from sqlite_master")).toString(),
             QStringLiteral("other"));
}

void tst_LoginSaver::doesNothingWhenTheStoreCannotBeOpened()
{
    // A folder where the file should be: SQLite cannot open it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("login.db")));
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    saver->setLoginInfo(true, QStringLiteral("anna"));
    saver->deleteUser(QStringLiteral("anna"));
    QVERIFY(saver->userlist().isEmpty());
    UserInfo current{QStringLiteral("caller"), QString()};
    bool autoLogin = true;
    // In a new store without a login the flag keeps its value, but here, with no store open, it is
    // set to false. The user is left alone in both cases.
    saver->currentLoginInfo(current, autoLogin);
    QCOMPARE(current.userName, QStringLiteral("caller"));
    QCOMPARE(autoLogin, false);
}

void tst_LoginSaver::createsTheStoreOwnerOnly()
{
    // Under mask 022 SQLite would create the file as 0644, so 0600 has to be the saver's doing.
    // The mask belongs to the whole process and is put back before the checks, as a failed check
    // leaves the function early.
    const mode_t oldMask = ::umask(022);
    LoginSaver *saver = open();
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    ::umask(oldMask);
    struct stat info
    {
    };
    QCOMPARE(
        ::stat(QFile::encodeName(m_dir->filePath(QStringLiteral("login.db"))).constData(), &info),
        0);
    // st_mode also carries the file type, so only the nine permission bits are compared.
    QCOMPARE(info.st_mode & 0777, 0600u);
}

void tst_LoginSaver::instanceUsesTheKeyProviderSetBeforehand()
{
    // Has to come before the first instance() call in this program; the other cases build their
    // savers directly and do not use the shared one.
    LoginSaver::setDefaultKeyProvider(
        std::make_unique<MemoryKeyProvider>(MemoryKeyProvider::Mode::Available, m_key));
    LoginSaver *saver = LoginSaver::instance();
    QCOMPARE(LoginSaver::instance(), saver);
    saver->saveUser({QStringLiteral("anna"), QStringLiteral("pw1")});
    // The stored text opens with m_key, which shows that the shared saver sealed it with the key
    // of the provider set above.
    QCOMPARE(PasswordCipher::open(
                 m_key, column(QStringLiteral("select password from userinfo")).toString()),
             QStringLiteral("pw1"));
}

// These cases use no widgets or pixmaps, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_LoginSaver)
#include "tst_loginsaver.moc"
