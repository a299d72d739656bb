/*
 * Exports the library's classes in its own build and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(TOOLMANAGER_LIBRARY)
#define TOOLMANAGER_EXPORT Q_DECL_EXPORT
#else
#define TOOLMANAGER_EXPORT Q_DECL_IMPORT
#endif
