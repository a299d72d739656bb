#pragma once

// The data center on a fresh local store of the client library, and settings
// that name the super user, for the user-management pages.

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/modalresponder.h>

#include <modulehost/formuserrolecontrolpanel.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class UserStoreFixture
{
public:
    static constexpr const char *kSuperUser = "ozmif";
    static constexpr const char *kPermissionWarning =
        "Insufficient permissions,Please contact the system administrator!";

    ~UserStoreFixture()
    {
        PelkoToolExt::PelkoToolManager::instance()->setSettings(nullptr);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
    }

    // Opens the store; false when the data center could not bind to it.
    bool open()
    {
        if (!m_store.isValid() || !m_settingsDir.isValid())
            return false;
        m_settings = std::make_unique<QSettings>(
            m_settingsDir.filePath(QStringLiteral("pelko.ini")), QSettings::IniFormat);
        m_settings->setValue(QStringLiteral("Login/SuperUser"), QString::fromLatin1(kSuperUser));
        PelkoToolExt::PelkoToolManager::instance()->setSettings(m_settings.get());
        BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
        // Account writes hash the password with many rounds, slow under the
        // sanitizers; nothing here waits for a time-out.
        DATACore::EventReceiver::instance()->setTimeOutMs(60000);
        return core()->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false);
    }

    static DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }
    static DATACore::UserDataCache *cache() { return DATACore::UserDataCache::instance(); }

    // Adds a role through the data center; its guid, or empty on failure.
    static QString addRole(const QString &name)
    {
        if (!core()->AddOneRole(name, QString()))
            return QString();
        return cache()->dataObj().property("guid").toString();
    }

private:
    QTemporaryDir m_store;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QSettings> m_settings;
};

// Fills the account dialog's first page.
inline void fillAccountFields(QWidget *dialog, const QString &user, const QString &password,
                              const QString &phone = QString(), const QString &mail = QString())
{
    const struct
    {
        const char *name;
        QString text;
    } fields[] = {{"lineEdit_account", user},
                  {"lineEdit_Password", password},
                  {"lineEdit_CellPhoneNo", phone},
                  {"lineEdit_Mail", mail}};
    for (const auto &field : fields) {
        if (auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field.name)))
            edit->setText(field.text);
    }
}

inline QRadioButton *roleRadio(QWidget *dialog, const QString &roleName)
{
    for (QRadioButton *radio : dialog->findChildren<QRadioButton *>()) {
        if (radio->text() == roleName)
            return radio;
    }
    return nullptr;
}

inline void clickButton(QWidget *owner, const char *name)
{
    auto *button = owner->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

inline QPushButton *roleButton(const MODULEHost::FormUserRoleControlPanel *panel,
                               const QString &name)
{
    for (QPushButton *button : panel->roleButtons()) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

// Answers the role dialog's exec() by typing a name and pressing OK.
inline std::function<int(QDialog *)> typeRoleName(const QString &name)
{
    return [name](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_role_name"))->setText(name);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Enter"))->click();
        return 1;
    };
}
