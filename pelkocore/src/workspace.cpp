#include "workspace_p.h"

#include <controlpanel.h>
#include <itoolview.h>

// The workspace grows view by view: a view (or core) joins the main window as
// soon as the workspace library offers it, and until then is simply not
// offered.
#if __has_include(<videoview.h>)
#include <videoview.h>
#define PELKO_HAS_VIDEOVIEW
#endif
#if __has_include(<electroicmappreview.h>)
#include <electroicmappreview.h>
#define PELKO_HAS_EMAPPREVIEW
#endif
#if __has_include(<electroicmapset.h>)
#include <electroicmapset.h>
#define PELKO_HAS_EMAPSET
#endif
#if __has_include(<digitalmatrixconfig.h>)
#include <digitalmatrixconfig.h>
#define PELKO_HAS_DIGITALMATRIX
#endif
#if __has_include(<pointconfig.h>)
#include <pointconfig.h>
#define PELKO_HAS_POINTCONFIG
#endif
#if __has_include(<accountmngr.h>)
#include <accountmngr.h>
#define PELKO_HAS_ACCOUNTMNGR
#endif
#if __has_include(<storageconfig.h>)
#include <storageconfig.h>
#define PELKO_HAS_STORAGECONFIG
#endif
#if __has_include(<areaalarmconfig.h>)
#include <areaalarmconfig.h>
#define PELKO_HAS_ALARMCONFIG
#endif
#if __has_include(<alarmeventcheck.h>)
#include <alarmeventcheck.h>
#define PELKO_HAS_ALARMCHECK
#endif
#if __has_include(<playbackcheck.h>)
#include <playbackcheck.h>
#define PELKO_HAS_PLAYBACK
#endif
#if __has_include(<playerviewcore.h>)
#include <playerviewcore.h>
#define PELKO_HAS_PLAYERCORE
#endif
#if __has_include(<serversetupcore.h>)
#include <serversetupcore.h>
#define PELKO_HAS_SERVERSETUPCORE
#endif
#if __has_include(<serverwatchcore.h>)
#include <serverwatchcore.h>
#define PELKO_HAS_SERVERWATCHCORE
#endif
#if __has_include(<moduleinitialization.h>)
#include <moduleinitialization.h>
#define PELKO_HAS_MODULEINIT
#endif

#include "workspacecores.h"

namespace PelkoCore {

void installModuleTranslators()
{
#ifdef PELKO_HAS_MODULEINIT
    MODULEHost::ModuleInitialization::instance()->installTranslator();
#endif
}

void initWorkspaceCores(QWidget *mainWindow, const QString &language)
{
#ifdef PELKO_HAS_PLAYERCORE
    MODULEHost::PlayerViewCore::instance()->initilizeStreamView(
        static_cast<uintptr_t>(mainWindow->winId()), language);
#else
    Q_UNUSED(mainWindow)
    Q_UNUSED(language)
#endif
#ifdef PELKO_HAS_SERVERSETUPCORE
    MODULEHost::ServerSetupCore::instance()->initServerSetup();
#endif
#ifdef PELKO_HAS_SERVERWATCHCORE
    MODULEHost::ServerWatchCore::instance()->initServerWatcher();
#endif
}

namespace private_impl {

QList<MODULEHost::IToolView *> createWorkspaceViews()
{
    QList<MODULEHost::IToolView *> views;
    views << new MODULEHost::ControlPanel(nullptr);
#ifdef PELKO_HAS_VIDEOVIEW
    views << new MODULEHost::VideoView(nullptr);
#endif
#ifdef PELKO_HAS_EMAPPREVIEW
    views << new MODULEHost::ElectroicMapPreview(nullptr);
#endif
#ifdef PELKO_HAS_EMAPSET
    views << new MODULEHost::ElectroicMapSet(nullptr);
#endif
#ifdef PELKO_HAS_DIGITALMATRIX
    views << new MODULEHost::DigitalMatrixConfig(nullptr);
#endif
#ifdef PELKO_HAS_POINTCONFIG
    views << new MODULEHost::PointConfig(nullptr);
#endif
#ifdef PELKO_HAS_ACCOUNTMNGR
    views << new MODULEHost::AccountMngr(nullptr);
#endif
#ifdef PELKO_HAS_STORAGECONFIG
    views << new MODULEHost::StorageConfig(nullptr);
#endif
#ifdef PELKO_HAS_ALARMCONFIG
    views << new MODULEHost::AreaAlarmConfig(nullptr);
#endif
#ifdef PELKO_HAS_ALARMCHECK
    views << new MODULEHost::AlarmEventCheck(nullptr);
#endif
#ifdef PELKO_HAS_PLAYBACK
    views << new MODULEHost::PlayBackCheck(nullptr);
#endif
    return views;
}

void notifyWindowMoved(MODULEHost::IToolView *playback)
{
#ifdef PELKO_HAS_PLAYERCORE
    MODULEHost::PlayerViewCore::instance()->WindowMoved();
#endif
#ifdef PELKO_HAS_PLAYBACK
    if (auto *view = qobject_cast<MODULEHost::PlayBackCheck *>(playback))
        view->WindowMoved();
#else
    Q_UNUSED(playback)
#endif
}

void releaseWorkspaceCores()
{
#ifdef PELKO_HAS_PLAYERCORE
    MODULEHost::PlayerViewCore::release();
#endif
#ifdef PELKO_HAS_SERVERSETUPCORE
    MODULEHost::ServerSetupCore::release();
#endif
#ifdef PELKO_HAS_SERVERWATCHCORE
    MODULEHost::ServerWatchCore::instance()->releaseResource();
#endif
}

} // namespace private_impl
} // namespace PelkoCore
