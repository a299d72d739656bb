/*
 * Marks classes as exported where PELKO_STORAGE_LIBRARY is defined, imported everywhere else.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKO_STORAGE_LIBRARY)
#define PELKO_STORAGE_EXPORT Q_DECL_EXPORT
#else
#define PELKO_STORAGE_EXPORT Q_DECL_IMPORT
#endif
