/*
 * Marks classes as exported while the library itself is built, otherwise as imported.
 */
#pragma once

#include <QtGlobal>

#if defined(CFGPARSER_LIBRARY)
#define CFGPARSER_EXPORT Q_DECL_EXPORT
#else
#define CFGPARSER_EXPORT Q_DECL_IMPORT
#endif
