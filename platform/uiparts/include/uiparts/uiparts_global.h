/*
 * UIPARTS_EXPORT exports symbols while UIPARTS_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(UIPARTS_LIBRARY)
#define UIPARTS_EXPORT Q_DECL_EXPORT
#else
#define UIPARTS_EXPORT Q_DECL_IMPORT
#endif
