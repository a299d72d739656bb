#include "workspace_p.h"

#include <modulehost/moduleinitialization.h>
#include <modulehost/playbackcheck.h>
#include <modulehost/playerviewcore.h>
#include <modulehost/serversetupcore.h>
#include <modulehost/serverwatchcore.h>
#include <modulehost/toolviews.h>

#include <pelkocore/workspacecores.h>

// The workspace's cores and views, named explicitly: a view or core joins the
// main window by its line here and in MODULEHost::createToolViews().

namespace PelkoCore {

namespace {
// The server watch core polls the data center from its first use on, so it is
// only created by the start-up, never by a release path.
bool s_serverWatchStarted = false;
} // namespace

void installModuleTranslators()
{
    MODULEHost::ModuleInitialization::instance()->installTranslator();
}

void initWorkspaceCores(QWidget *mainWindow, const QString &language)
{
    MODULEHost::PlayerViewCore::instance()->initilizeStreamView(
        static_cast<uintptr_t>(mainWindow->winId()), language);
    MODULEHost::ServerSetupCore::instance()->initServerSetup();
    MODULEHost::ServerWatchCore::instance()->initServerWatcher();
    s_serverWatchStarted = true;
}

namespace private_impl {

QList<MODULEHost::IToolView *> createWorkspaceViews()
{
    return MODULEHost::createToolViews();
}

void notifyWindowMoved(MODULEHost::IToolView *playback)
{
    MODULEHost::PlayerViewCore::instance()->WindowMoved();
    if (auto *host = qobject_cast<MODULEHost::PlayBackCheck *>(playback))
        host->WindowMoved();
}

void releaseWorkspaceCores()
{
    MODULEHost::PlayerViewCore::release();
    MODULEHost::ServerSetupCore::release();
    if (s_serverWatchStarted)
        MODULEHost::ServerWatchCore::instance()->releaseResource();
}

} // namespace private_impl
} // namespace PelkoCore
