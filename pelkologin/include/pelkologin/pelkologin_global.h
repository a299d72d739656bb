/*
 * Exports the API while the library is built, imports it elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKOLOGIN_LIBRARY)
#define PELKOLOGIN_EXPORT Q_DECL_EXPORT
#else
#define PELKOLOGIN_EXPORT Q_DECL_IMPORT
#endif
