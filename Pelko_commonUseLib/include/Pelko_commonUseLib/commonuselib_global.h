/*
 * Exports the library's marked symbols when PELKO_COMMONUSELIB_LIBRARY is defined, otherwise
 * imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKO_COMMONUSELIB_LIBRARY)
#define COMMONUSELIB_EXPORT Q_DECL_EXPORT
#else
#define COMMONUSELIB_EXPORT Q_DECL_IMPORT
#endif
