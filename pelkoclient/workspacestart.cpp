/*
 * Runs the start-up steps in a fixed order on the caller's thread, because each step relies on
 * what the earlier ones set up. A failed tool load or record fetch returns at once with its own
 * result: the later steps are skipped, and the steps already done are not undone here.
 */
#include "workspacestart.h"

#include "startup.h"

#include <logkeeper/qlogger.h>
#include <pelkocore/icore.h>
#include <pelkocore/pelkocore.h>
#include <pelkocore/workspacecores.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/waitdialog.h>

#include <QObject>
#include <QThreadPool>

namespace PelkoStartup {

WorkspaceStart openWorkspace(PelkoToolExt::PelkoToolManager &tools, const QString &language,
                             const std::function<void(const QString &)> &progress)
{
    progress(QObject::tr(
        "                                       Initializing Pelko Client environment ...\n"));

    // The new limit is worked out from the pool's current one, so a second call would start from
    // the already adjusted value.
    QThreadPool::globalInstance()->setMaxThreadCount(
        threadPoolLimit(QThreadPool::globalInstance()->maxThreadCount()));

    progress(QObject::tr(
        "                                                  Loading Pelko Core module ...\n"));
    QLogger::LogTrace("main core start");
    if (!tools.loadToolExternally(PelkoCore::createToolCore()))
        return WorkspaceStart::ToolFailed;
    QLogger::LogTrace("main core end");

    progress(QObject::tr(
        "                                                  Start up DB back-end engine ...\n"));
    if (!DATACore::UserManagerCore::instance()->getCacheFromSDK())
        return WorkspaceStart::FetchFailed;
    QLogger::LogTrace("register data end");

    progress(QObject::tr(
        "                                                  Loading Stream View module ...\n"));
    // Read only after the core tool has loaded: until an ICore exists, this returns null.
    QWidget *mainWindow = PelkoCore::ICore::mainWindow();
    UI_PARTS::WaitDialog::instance()->setMainWindow(mainWindow);
    PelkoCore::initWorkspaceCores(mainWindow, language);
    QLogger::LogTrace("workspace cores ready");

    progress(QObject::tr("                                                  Loading  ...\n"));
    progress(QObject::tr(
        "                                                  Initializing loaded modules ...\n"));
    // Comes after the workspace cores are set up, since the tools build their views here.
    tools.extensionsInitialized();
    progress(QObject::tr(
        "                                                  Initializing modules finished ...\n"));
    return WorkspaceStart::Ready;
}

} // namespace PelkoStartup
