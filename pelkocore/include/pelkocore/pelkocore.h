#pragma once

#include <pelkocore/pelkocore_global.h>

namespace PelkoToolExt {
class ITool;
}

namespace PelkoCore {

// The core tool: builds the main window; the tool manager loads it and lets it
// create the menus and the tool views.
PELKOCORE_EXPORT PelkoToolExt::ITool *createToolCore();

} // namespace PelkoCore
