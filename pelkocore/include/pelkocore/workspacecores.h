#pragma once

#include <pelkocore/pelkocore_global.h>

#include <QString>

class QWidget;

namespace PelkoCore {

// The module libraries' translators, installed once the tool manager holds
// the chosen language; this also creates the module libraries' objects, so it
// comes before the login.
PELKOCORE_EXPORT void installModuleTranslators();

// Sets up the live-video core on the main window, the server configuration
// core and the watchdog core.
PELKOCORE_EXPORT void initWorkspaceCores(QWidget *mainWindow, const QString &language);

} // namespace PelkoCore
