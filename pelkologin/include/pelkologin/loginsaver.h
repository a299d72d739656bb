#pragma once

#include <pelkologin/passwordkeyprovider.h>
#include <pelkologin/pelkologin_global.h>
#include <pelkologin/userinfo.h>

#include <QList>
#include <QObject>
#include <QSqlDatabase>

#include <memory>

namespace PELKOLOGIN {

// The saved logins of this machine in "login.db" (current directory, Qt's
// default connection): the users with their sealed passwords, and the last
// user with its automatic-login flag. GUI thread only.
class PELKOLOGIN_EXPORT LoginSaver : public QObject
{
    Q_OBJECT
public:
    // The process-wide store, created (and opened) on the first call and
    // destroyed when the application object goes.
    static LoginSaver *instance();

    // The key provider that instance() will use; the keyring when none is set.
    // Must be called before the first instance().
    static void setDefaultKeyProvider(std::unique_ptr<PasswordKeyProvider> keys);

    explicit LoginSaver(std::unique_ptr<PasswordKeyProvider> keys, QObject *parent = nullptr);
    ~LoginSaver() override;

    // Whether a saved password is kept: false without a reachable keyring
    // (the user is then saved without it).
    bool canSavePasswords();

public slots:
    void setLoginInfo(bool autoLogin, const QString &userName);
    void saveUser(const PELKOLOGIN::UserInfo &user);
    void deleteUser(const QString &userName);
    QList<PELKOLOGIN::UserInfo> userlist();
    void currentLoginInfo(PELKOLOGIN::UserInfo &user, bool &autoLogin);

private:
    void init();
    void createTables();
    QString sealPassword(const QString &password);
    QString openPassword(const QString &stored);

    QSqlDatabase m_db;
    std::unique_ptr<PasswordKeyProvider> m_keys;
};

} // namespace PELKOLOGIN
