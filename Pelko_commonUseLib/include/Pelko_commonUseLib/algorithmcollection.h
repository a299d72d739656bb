#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QObject>
#include <QString>

namespace COMMONUSELIB {

// Conversions of C strings between UTF-8 and the 8-bit code page of the
// player and server libraries (GBK, whatever the locale) into buffers that
// the caller provides. Sizes count bytes and include the terminating zero; a
// text is written whole or not at all, so it is never cut inside a character.
class COMMONUSELIB_EXPORT AlgorithmCollection : public QObject
{
    Q_OBJECT

public:
    explicit AlgorithmCollection(QObject *parent = nullptr);
    ~AlgorithmCollection() override;

    // GBK -> UTF-8. A null or unconvertible input gives 0; a null output gives
    // the size needed (a size query); a size below that gives 0 and writes
    // nothing; otherwise the bytes written, terminator included.
    int GBKToUTF8(char *gbk, char *utf8, int size);
    // UTF-8 -> GBK. When the GBK text with its terminator needs more than size
    // bytes (or the input is not UTF-8) null is returned and nothing written;
    // otherwise gbk. Input and output may be the same buffer.
    char *UTF8ToGBK(const char *utf8, char *gbk, int size);
    // GBK text as a QString, through a 1024-byte UTF-8 buffer: a text that
    // needs more gives an empty string.
    QString GbkToUtf8(char *gbk);
};

} // namespace COMMONUSELIB
