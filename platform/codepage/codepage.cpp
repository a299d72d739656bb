#include <codepage/codepage.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// The 8-bit code page of the system, independent of the locale.
const char kAnsiCodePage[] = "GBK";

class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts one step; returns false with errno set on failure.
    bool step(char **in, size_t *inLeft, char **out, size_t *outLeft)
    {
        return iconv(m_cd, in, inLeft, out, outLeft) != static_cast<size_t>(-1);
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts at s (at most left bytes), or 0 when
// it is not a well-formed sequence (overlong forms, surrogates and values past
// U+10FFFF count as malformed).
int utf8SequenceLength(const unsigned char *s, size_t left)
{
    const unsigned char c = s[0];
    int n = 0;
    unsigned long cp = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (left < size_t(n))
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Whether the `left` bytes at s begin a UTF-8 sequence that needs more bytes
// than there are: a character cut short at the end of the text.
bool isCutShortSequence(const unsigned char *s, size_t left)
{
    const size_t expected = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC2 ? 2 : 1;
    if (s[0] > 0xF4 || expected <= left)
        return false;
    for (size_t k = 1; k < left; ++k)
        if ((s[k] & 0xC0) != 0x80)
            return false;
    return true;
}

// The bytes of the well-formed UTF-8 sequences that the len bytes at s begin with.
size_t wellFormedUtf8Length(const unsigned char *s, size_t len)
{
    size_t i = 0;
    while (i < len) {
        const int n = utf8SequenceLength(s + i, len - i);
        if (n == 0)
            break;
        i += size_t(n);
    }
    return i;
}

// Whether the text is UTF-8 whose last character may be cut short at len.
bool readsAsUtf8(const char *src, size_t len)
{
    const auto *s = reinterpret_cast<const unsigned char *>(src);
    const size_t whole = wellFormedUtf8Length(s, len);
    return whole == len || isCutShortSequence(s + whole, len - whole);
}

bool isValidUtf8(const char *src, size_t len)
{
    return wellFormedUtf8Length(reinterpret_cast<const unsigned char *>(src), len) == len;
}

// GBK text (without terminator) to UTF-8; false when the text is not valid GBK.
bool gbkToUtf8(const char *src, size_t len, std::string *out)
{
    Converter cv("UTF-8", kAnsiCodePage);
    if (!cv.valid())
        return false;
    // A GBK character becomes at most three bytes of UTF-8, and a character of
    // one byte can too: 0x80 is the euro sign, U+20AC.
    out->assign(len * 3 + 4, '\0');
    char *in = const_cast<char *>(src);
    size_t inLeft = len;
    char *o = &(*out)[0];
    size_t outLeft = out->size();
    if (!cv.step(&in, &inLeft, &o, &outLeft) || inLeft != 0)
        return false;
    out->resize(out->size() - outLeft);
    return true;
}

// UTF-8 text (without terminator) to GBK, characters GBK lacks as '?'; false
// when the text is not valid UTF-8.
bool utf8ToGbk(const char *src, size_t len, std::string *out)
{
    if (!isValidUtf8(src, len))
        return false;
    Converter cv(kAnsiCodePage, "UTF-8");
    if (!cv.valid())
        return false;
    // No character grows: one byte stays one, two to four become at most two.
    out->assign(len + 4, '\0');
    char *in = const_cast<char *>(src);
    size_t inLeft = len;
    char *o = &(*out)[0];
    size_t outLeft = out->size();
    while (inLeft > 0) {
        if (cv.step(&in, &inLeft, &o, &outLeft))
            break;
        if (errno != EILSEQ || outLeft == 0)
            return false;
        // The input is well-formed, so this character has no GBK form.
        const int n = utf8SequenceLength(reinterpret_cast<const unsigned char *>(in), inLeft);
        if (n == 0)
            return false;
        *o++ = '?';
        --outLeft;
        in += n;
        inLeft -= size_t(n);
    }
    out->resize(out->size() - outLeft);
    return true;
}

} // namespace

int ansiToUtf8(const char *src, char *dst, int dstSize)
{
    if (!src)
        return 0;
    std::string utf8;
    if (!gbkToUtf8(src, std::strlen(src), &utf8))
        return 0;
    const size_t needed = utf8.size() + 1;
    if (needed > size_t(INT_MAX))
        return 0;
    if (!dst)
        return int(needed);
    if (dstSize < 0 || size_t(dstSize) < needed)
        return 0;
    std::memcpy(dst, utf8.c_str(), needed);
    return int(needed);
}

char *utf8ToAnsi(const char *src, char *dst, int dstSize)
{
    if (!src || !dst || dstSize <= 0)
        return nullptr;
    std::string gbk;
    if (!utf8ToGbk(src, std::strlen(src), &gbk))
        return nullptr;
    if (gbk.size() + 1 > size_t(dstSize))
        return nullptr;
    std::memcpy(dst, gbk.c_str(), gbk.size() + 1);
    return dst;
}

int utf8FitLength(const char *src, int len, int maxBytes)
{
    if (!src || len <= 0 || maxBytes <= 0)
        return 0;
    const auto *s = reinterpret_cast<const unsigned char *>(src);
    int i = 0;
    while (i < len) {
        int n = utf8SequenceLength(s + i, size_t(len - i));
        if (n == 0) {
            // A sequence cut short by len ends the text; a stray byte is a unit
            // of its own.
            if (isCutShortSequence(s + i, size_t(len - i)))
                break;
            n = 1;
        }
        if (i + n > maxBytes)
            break;
        i += n;
    }
    return i;
}

int ansiCutLength(const char *src, int len, int maxBytes)
{
    if (src && len > 0 && len <= maxBytes)
        return len;
    return ansiFitLength(src, len, maxBytes);
}

int textCutLength(const char *src, int len, int maxBytes)
{
    if (!src || len <= 0)
        return 0;
    if (len <= maxBytes)
        return len;
    return readsAsUtf8(src, size_t(len)) ? utf8FitLength(src, len, maxBytes)
                                         : ansiFitLength(src, len, maxBytes);
}

int ansiFitLength(const char *src, int len, int maxBytes)
{
    if (!src || len <= 0 || maxBytes <= 0)
        return 0;
    const auto *s = reinterpret_cast<const unsigned char *>(src);
    int i = 0;
    while (i < len) {
        // GBK lead bytes are 0x81..0xFE, each followed by one trail byte.
        const int n = (s[i] >= 0x81 && s[i] <= 0xFE) ? 2 : 1;
        if (i + n > len || i + n > maxBytes)
            break;
        i += n;
    }
    return i;
}
