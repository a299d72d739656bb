#pragma once

// For tests only: the product keeps its store beside the library. Tests run in
// parallel from one build folder, so each points the store at a folder of its own
// before CreatePelko. Null or "" restores the folder of the library.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

extern "C" BIZPELKO_CLIENT_API void BizPelkoTestOnly_SetStoreFolder(const char *folder);
