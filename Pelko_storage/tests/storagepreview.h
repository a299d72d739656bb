// The start every storage preview program shares: the language given after
// the output folder (English when none), the module's own catalog for it, and
// the client's style sheet.
#pragma once

#include <Pelko_storage/storagemoduleconfig.h>

#include <cfgparser/systemconfig.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QString>

#include <cstdio>

inline void startStoragePreview(PelkoToolExt::PelkoToolManager &tools, int argc, char *argv[])
{
    tools.setUiLanguages(argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("en_us"));
    PELKO_STORAGE_MODULE::StorageModuleConfig::instance()->installStorageTranslator();
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");
}
