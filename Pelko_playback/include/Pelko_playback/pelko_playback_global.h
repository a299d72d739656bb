/*
 * Marks classes for export when PELKO_PLAYBACK_LIBRARY is defined, for import otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKO_PLAYBACK_LIBRARY)
#define PELKO_PLAYBACK_EXPORT Q_DECL_EXPORT
#else
#define PELKO_PLAYBACK_EXPORT Q_DECL_IMPORT
#endif
