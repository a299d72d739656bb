#pragma once

#include <QByteArray>
#include <QString>

namespace DATACore {

// The texts that cross to the client library, and through it to the local
// store and the account server, are UTF-8: the client's codec for 8-bit text,
// and what the store and the server keep.
QByteArray toFieldText(const QString &text);
// A NUL-padded field of a record of the client library: its bytes up to the NUL,
// at most maxBytes, as whole characters.
QString fromField(const char *text, int maxBytes);
// As fromField, for a text of `length` bytes (its field's length up to the NUL).
QString fromFieldText(const char *text, int length);
// The bytes of a NUL-padded field up to its NUL, at most maxBytes.
int fieldTextLength(const char *text, int maxBytes);

// The initials tables are GB2312: names reach them in GBK, whatever the locale.
QByteArray toGbk(const QString &text);

} // namespace DATACore
