#pragma once

#include <QList>

namespace MODULEHost {
class IToolView;
}

namespace PelkoCore {
namespace private_impl {

constexpr int kPlaybackFlag = 2;

// The workspace's tool views, created without parents in the tab space's
// order: control panel, live view, e-map preview, e-map set-up, digital
// matrix, point settings, user management, storage, alarm configuration,
// alarm check, playback. A view the workspace does not offer yet is left out.
QList<MODULEHost::IToolView *> createWorkspaceViews();

// Tells the live-video player and the playback view that the window moved.
void notifyWindowMoved(MODULEHost::IToolView *playback);

// Releases the live-video, server-setup and watchdog cores.
void releaseWorkspaceCores();

} // namespace private_impl
} // namespace PelkoCore
