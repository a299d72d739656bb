#pragma once

// The widgets that the digital-matrix and the storage modules both carry are
// written once, here, and each library builds them into its own namespace:
// the library, and a test of its copy, define PELKO_MODULE_NAMESPACE as that
// namespace and PELKO_MODULE_SHARED_LIBRARY while building the library.

#include <QtGlobal>

#ifndef PELKO_MODULE_NAMESPACE
#error "PELKO_MODULE_NAMESPACE must name the module namespace of the shared widgets"
#endif

#if defined(PELKO_MODULE_SHARED_LIBRARY)
#define PELKO_MODULE_SHARED_EXPORT Q_DECL_EXPORT
#else
#define PELKO_MODULE_SHARED_EXPORT Q_DECL_IMPORT
#endif
