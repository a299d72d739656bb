#include "fieldtext_p.h"

#include <codepage/codepage.h>

#include <QTextCodec>

#include <cstdint>
#include <cstring>

namespace DATACore {

QByteArray toFieldText(const QString &text)
{
    return text.toUtf8();
}

QString fromField(const char *text, int maxBytes)
{
    return fromFieldText(text, fieldTextLength(text, maxBytes));
}

QString fromFieldText(const char *text, int length)
{
    // Guids, numbers and addresses are plain ASCII: they need neither the
    // character boundary below nor the decoder.
    int ascii = 0;
    for (uint64_t word; ascii + 8 <= length; ascii += 8) {
        std::memcpy(&word, text + ascii, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (ascii < length && static_cast<unsigned char>(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == length)
        return QString::fromLatin1(text, length);
    // A full field may end in part of a character: decode whole characters only.
    return QString::fromUtf8(text, utf8FitLength(text, length, length));
}

int fieldTextLength(const char *text, int maxBytes)
{
    if (!text || maxBytes <= 0)
        return 0;
    // Fixed-width fields are NUL-padded; never read past the field.
    const void *nul = std::memchr(text, '\0', static_cast<size_t>(maxBytes));
    return nul ? static_cast<int>(static_cast<const char *>(nul) - text) : maxBytes;
}

QByteArray toGbk(const QString &text)
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

} // namespace DATACore
