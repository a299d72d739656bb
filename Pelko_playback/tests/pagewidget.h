#pragma once

// A widget of the page under test by its object name; a missing one ends the
// test, as no check could go on without it.

#include <QWidget>

template <typename T> T *child(QWidget &page, const char *name)
{
    T *widget = page.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}
