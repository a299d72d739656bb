#include "gbktext_p.h"

#include <codepage/codepage.h>

#include <QTextCodec>

#include <cstring>

namespace DATACore {

namespace {

QTextCodec *gbkCodec()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

int fieldLength(const char *text, int maxBytes)
{
    if (!text || maxBytes <= 0)
        return 0;
    // Fixed-width fields are NUL-padded; never read past the field.
    const void *nul = std::memchr(text, '\0', static_cast<size_t>(maxBytes));
    return nul ? static_cast<int>(static_cast<const char *>(nul) - text) : maxBytes;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    QTextCodec *codec = gbkCodec();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QString fromGbk(const char *text, int maxBytes)
{
    // A full field may end in half a character: decode whole characters only.
    const int fieldBytes = fieldLength(text, maxBytes);
    const int length = ansiFitLength(text, fieldBytes, fieldBytes);
    // Guids, numbers and addresses are plain ASCII: skip the codec for them.
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(text, length);
    QTextCodec *codec = gbkCodec();
    return codec ? codec->toUnicode(text, length) : QString::fromLatin1(text, length);
}

QString fromUtf8Field(const char *text, int maxBytes)
{
    return QString::fromUtf8(text, fieldLength(text, maxBytes));
}

} // namespace DATACore
