/*
 * Forwards conversions between the ANSI code page and UTF-8 to the codepage helpers: the buffer
 * forms hand on the caller's buffers and size and return the helper's result, the last builds a
 * QString.
 */
#include <Pelko_commonUseLib/algorithmcollection.h>

#include <codepage/codepage.h>
#include <codepage/codepage_qstring.h>

namespace COMMONUSELIB {

AlgorithmCollection::AlgorithmCollection(QObject *parent) : QObject(parent) {}

AlgorithmCollection::~AlgorithmCollection() = default;

int AlgorithmCollection::GBKToUTF8(char *gbk, char *utf8, int size)
{
    return ansiToUtf8(gbk, utf8, size);
}

char *AlgorithmCollection::UTF8ToGBK(const char *utf8, char *gbk, int size)
{
    return utf8ToAnsi(utf8, gbk, size);
}

QString AlgorithmCollection::GbkToUtf8(char *gbk)
{
    return ansiToQString(gbk);
}

} // namespace COMMONUSELIB
