/*
 * Stores saved logins and the last login choice in an SQLite file, with passwords sealed by
 * PasswordCipher under a key from the PasswordKeyProvider. Table userinfo has one row per user
 * name; logininfo holds the last user and the auto-login flag. saveUser seals a password before
 * writing, and userlist and currentLoginInfo open it again on reading. When the database cannot be
 * opened, the writers do nothing and the readers report no users.
 */
#include <pelkologin/loginsaver.h>

#include <pelkologin/keychainkeyprovider.h>
#include <pelkologin/passwordcipher.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace PELKOLOGIN {

namespace {

LoginSaver *s_instance = nullptr;

std::unique_ptr<PasswordKeyProvider> &defaultKeys()
{
    static std::unique_ptr<PasswordKeyProvider> keys;
    return keys;
}

// Clearing the pointer lets a later instance() call build a new saver.
void destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// A relative path: the file is looked up in the working directory of the process.
const QString DatabaseFile = QStringLiteral("login.db");

// SQLite would create the file with the default mode; saved logins are account
// data, so a missing file is created owner-only first (SQLite's side files
// take the mode of the database).
void createOwnerOnly(const QString &path)
{
    // With neither O_TRUNC nor O_EXCL an existing file is just opened and closed, its content and
    // mode unchanged.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

LoginSaver *LoginSaver::instance()
{
    if (!s_instance) {
        // The provider is moved out and serves this one instance; a saver built after
        // destroyInstance uses the keyring unless another provider was set.
        std::unique_ptr<PasswordKeyProvider> keys = std::move(defaultKeys());
        if (!keys)
            keys = std::make_unique<KeychainKeyProvider>();
        s_instance = new LoginSaver(std::move(keys));
        // The database must be closed while Qt's SQL registry still exists.
        qAddPostRoutine(destroyInstance);
    }
    return s_instance;
}

// Has to be called before the first instance(); a saver that already exists keeps its own
// provider.
void LoginSaver::setDefaultKeyProvider(std::unique_ptr<PasswordKeyProvider> keys)
{
    defaultKeys() = std::move(keys);
}

LoginSaver::LoginSaver(std::unique_ptr<PasswordKeyProvider> keys, QObject *parent)
    : QObject(parent), m_keys(std::move(keys))
{
    init();
}

LoginSaver::~LoginSaver()
{
    m_db.close();
    // The member must let go of the connection first, or removeDatabase would find it still in
    // use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

void LoginSaver::init()
{
    // This takes Qt's default connection, and adding it again replaces the old one, so only one
    // LoginSaver may be alive at a time.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    createOwnerOnly(DatabaseFile);
    m_db.setDatabaseName(DatabaseFile);
    if (!m_db.open()) {
        qDebug() << Q_FUNC_INFO << m_db.lastError().text();
        return;
    }
    // The empty file made by createOwnerOnly opens as a database without tables, which is how a
    // first run is recognized.
    if (m_db.tables(QSql::Tables).isEmpty())
        createTables();
}

void LoginSaver::createTables()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("create table userinfo ( username text PRIMARY KEY, password text)"));
    query.exec(QStringLiteral("create table logininfo ( currentuser text, autologin int)"));
}

// Asks for the sealing key, so this check may itself create and store a key, and may wait for the
// keyring.
bool LoginSaver::canSavePasswords()
{
    return m_keys && !m_keys->sealingKey().isEmpty();
}

QString LoginSaver::sealPassword(const QString &password)
{
    // An empty string that is not null is stored as ''; a null QString would be bound as SQL NULL.
    if (password.isEmpty() || !m_keys)
        return QString(QLatin1String(""));
    // Without a reachable keyring the user is kept without a password.
    const QString sealed = PasswordCipher::seal(m_keys->sealingKey(), password);
    return sealed.isEmpty() ? QString(QLatin1String("")) : sealed;
}

QString LoginSaver::openPassword(const QString &stored)
{
    // An empty column is answered without asking for the key, so users without a saved password
    // cost no keyring access.
    if (stored.isEmpty() || !m_keys)
        return QString();
    return PasswordCipher::open(m_keys->openingKey(), stored);
}

void LoginSaver::setLoginInfo(bool autoLogin, const QString &userName)
{
    if (!m_db.isOpen())
        return;
    QSqlQuery query(m_db);
    const int flag = autoLogin ? 1 : 0;
    // A row that exists is overwritten whichever user it names, since only the last login is kept;
    // hence the update has no where clause.
    if (query.exec(QStringLiteral("select * from logininfo")) && query.next()) {
        query.prepare(QStringLiteral("update logininfo set currentuser = ?, autologin = ?"));
    } else {
        query.prepare(
            QStringLiteral("insert into logininfo (currentuser, autologin) values (?, ?)"));
    }
    query.addBindValue(userName);
    query.addBindValue(flag);
    query.exec();
}

void LoginSaver::saveUser(const UserInfo &user)
{
    if (!m_db.isOpen())
        return;
    // An empty password gives "", so saving a user without one also wipes the password stored
    // earlier.
    const QString stored = sealPassword(user.password);
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("select username from userinfo where username = ?"));
    query.addBindValue(user.userName);
    // The two statements bind in opposite order: password then name for the update, name then
    // password for the insert.
    if (query.exec() && query.next()) {
        query.prepare(QStringLiteral("update userinfo set password = ? where username = ?"));
        query.addBindValue(stored);
        query.addBindValue(user.userName);
    } else {
        query.prepare(QStringLiteral("insert into userinfo (username, password) values (?, ?)"));
        query.addBindValue(user.userName);
        query.addBindValue(stored);
    }
    query.exec();
}

void LoginSaver::deleteUser(const QString &userName)
{
    if (!m_db.isOpen())
        return;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("delete from userinfo where username = ?"));
    query.addBindValue(userName);
    query.exec();
    // The last login goes too if it names this user, or the deleted name would still be offered at
    // the next start.
    query.prepare(QStringLiteral("delete from logininfo where currentuser = ?"));
    query.addBindValue(userName);
    query.exec();
}

QList<UserInfo> LoginSaver::userlist()
{
    QList<UserInfo> users;
    if (!m_db.isOpen())
        return users;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select * from userinfo")))
        return users;
    // Columns follow createTables: 0 is the name, 1 the sealed password.
    while (query.next())
        users.append({query.value(0).toString(), openPassword(query.value(1).toString())});
    return users;
}

// Fills the caller's values in place. Without a logininfo row both stay as they were, so the
// caller must set defaults first; a closed database only clears autoLogin. The password is left
// alone when the user has no row in userinfo.
void LoginSaver::currentLoginInfo(UserInfo &user, bool &autoLogin)
{
    if (!m_db.isOpen()) {
        autoLogin = false;
        return;
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select * from logininfo limit 0,1")) || !query.next())
        return;
    user.userName = query.value(0).toString();
    autoLogin = query.value(1).toInt() != 0;
    query.prepare(QStringLiteral("select password from userinfo where username = ?"));
    query.addBindValue(user.userName);
    if (query.exec() && query.next())
        user.password = openPassword(query.value(0).toString());
}

} // namespace PELKOLOGIN
