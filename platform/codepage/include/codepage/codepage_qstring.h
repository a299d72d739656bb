#pragma once

#include <codepage/codepage.h>

#include <QString>

// Converts GBK text to a QString through a 1024-byte UTF-8 buffer; a null
// text, text that is not valid GBK and text that needs more than 1024 bytes as
// UTF-8 give an empty QString.
inline QString ansiToQString(const char *src)
{
    char buffer[1024];
    if (ansiToUtf8(src, buffer, int(sizeof buffer)) == 0)
        return QString();
    return QString::fromUtf8(buffer);
}
