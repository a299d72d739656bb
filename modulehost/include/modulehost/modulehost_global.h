/*
 * Exports the marked symbols while the library itself builds with MODULEHOST_LIBRARY defined, and
 * imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(MODULEHOST_LIBRARY)
#define MODULEHOST_EXPORT Q_DECL_EXPORT
#else
#define MODULEHOST_EXPORT Q_DECL_IMPORT
#endif
