/*
 * Exports the module's classes when PELKO_ALARM_LIBRARY is defined, else imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(PELKO_ALARM_LIBRARY)
#define PELKO_ALARM_EXPORT Q_DECL_EXPORT
#else
#define PELKO_ALARM_EXPORT Q_DECL_IMPORT
#endif
