/*
 * Exports symbols while the library is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PELKODATACENTER_LIBRARY)
#define PELKODATACENTER_EXPORT Q_DECL_EXPORT
#else
#define PELKODATACENTER_EXPORT Q_DECL_IMPORT
#endif
