/*
 * Exports marked symbols when PELKOCORE_LIBRARY is defined, and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKOCORE_LIBRARY)
#define PELKOCORE_EXPORT Q_DECL_EXPORT
#else
#define PELKOCORE_EXPORT Q_DECL_IMPORT
#endif
