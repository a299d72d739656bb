/*
 * Decides who may change users and roles, and gives the account pages shared helpers for refusing
 * a write, waiting on a blocking call and pointing at a field. The permission check compares the
 * logged-in name with the administrator name from the settings, and the write check adds the
 * warning box to it.
 */
#include "accountcommon_p.h"

#include <modulehost/userinfonode.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/waitdialog.h>

#include <QCoreApplication>
#include <QSettings>
#include <QToolTip>
#include <QWidget>

namespace MODULEHost {

namespace {
// The account the installation was set up with, when the settings name none.
const char kDefaultSuperUser[] = "ozmif";
} // namespace

QString builtInAdminName()
{
    QSettings *settings = PelkoToolExt::PelkoToolManager::instance()->settings();
    const QString fallback = QString::fromLatin1(kDefaultSuperUser);
    // The fallback covers missing settings and a missing key; a key stored with an empty value
    // comes back empty.
    return settings ? settings->value(QStringLiteral("Login/SuperUser"), fallback).toString()
                    : fallback;
}

QString builtInRoleGuid()
{
    return DATACore::UserManagerCore::instance()->builtInRoleGuid();
}

bool mayManageUsers()
{
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    if (!dc->isLoggedIn())
        return true;
    const QString superUser = builtInAdminName();
    // An empty administrator name matches nobody, not even a user whose name is empty.
    return !superUser.isEmpty() && dc->userName() == superUser;
}

namespace private_impl {

bool checkWriteAllowed(QWidget *parent)
{
    if (mayManageUsers())
        return true;
    PARSERCFG::PelkomessageBox::warning(
        parent, QCoreApplication::translate("MODULEHost::AccountMngr", "Warn"),
        QCoreApplication::translate(
            "MODULEHost::AccountMngr",
            "Insufficient permissions,Please contact the system administrator!"),
        1);
    return false;
}

// The call runs whether or not the dialog could be shown, and its result is returned unchanged.
bool runWithWaitDialog(const QString &title, const std::function<bool()> &call)
{
    UI_PARTS::WaitDialog *wait = UI_PARTS::WaitDialog::instance();
    wait->setTitle(title);
    const bool shown = wait->showWaitDialog(QString());
    const bool ok = call();
    if (shown)
        wait->closeWaitDialog();
    return ok;
}

void showFieldTip(QWidget *widget, const QString &text, int dy)
{
    QToolTip::showText(widget->mapToGlobal(QPoint(0, dy)), text, widget);
}

} // namespace private_impl
} // namespace MODULEHost
