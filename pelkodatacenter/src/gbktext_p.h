#pragma once

#include <QByteArray>
#include <QString>

namespace DATACore {

// The account-system libraries keep text in the 8-bit code page of existing
// installations, which is GBK whatever the locale of this machine.
QByteArray toGbk(const QString &text);
QString fromGbk(const char *text, int maxBytes);
// As fromGbk, for a text of `length` bytes (its field's length up to the NUL).
QString fromGbkText(const char *text, int length);
// The bytes of a NUL-padded field up to its NUL, at most maxBytes.
int gbkFieldLength(const char *text, int maxBytes);
// Text fields read as UTF-8 (guids of new records, view guids of view channels).
QString fromUtf8Field(const char *text, int maxBytes);

} // namespace DATACore
