#pragma once

#include <modulehost/itoolview.h>

#include <QList>

namespace MODULEHost {

// The main window's start-up order of its tool views: control panel, live view,
// e-map preview, e-map set-up, digital matrix, point settings, user
// management, storage, alarm configuration, alarm check, playback.
MODULEHOST_EXPORT const QList<TABFLAG> &toolViewOrder();

// Every tool view the workspace offers, created without a parent, in the
// order of toolViewOrder(). The caller owns them.
MODULEHOST_EXPORT QList<IToolView *> createToolViews();

} // namespace MODULEHost
