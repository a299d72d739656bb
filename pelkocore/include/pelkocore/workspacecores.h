#pragma once

#include <pelkocore/pelkocore_global.h>

#include <QString>

class QWidget;

namespace PelkoCore {

// The module libraries' translators, installed before the client's own
// language is chosen.
PELKOCORE_EXPORT void installModuleTranslators();

// Sets up the live-video core on the main window, the server configuration
// core and the watchdog core.
PELKOCORE_EXPORT void initWorkspaceCores(QWidget *mainWindow, const QString &language);

} // namespace PelkoCore
