#include "textcodec.h"

#include <codepage/codepage.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iconv.h>
#include <vector>

namespace {

// Byte budgets of the converted form, terminator included: they match the
// buffers the records are copied into.
constexpr std::size_t kUtf8Budget = 200;
constexpr std::size_t kAnsiBudget = 100;

// Converts the whole text or reports failure; never yields a partial result.
bool Convert(const char *to, const char *from, const std::string &in, std::string &out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // GBK <-> UTF-8 grows by at most 3/2 (and 4 bytes per 4-byte UTF-8 input).
    std::vector<char> buffer(in.size() * 2 + 4);
    char *src = const_cast<char *>(in.data());
    std::size_t srcLeft = in.size();
    char *dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const bool ok = rc != static_cast<std::size_t>(-1) && srcLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

void ConvertWithin(const char *to, const char *from, std::string &text, std::size_t budget)
{
    std::string converted;
    if (Convert(to, from, text, converted) && converted.size() + 1 <= budget)
        text = std::move(converted);
}

} // namespace

void AnsiToUtf8(std::string &text)
{
    ConvertWithin("UTF-8", "GBK", text, kUtf8Budget);
}

void Utf8ToAnsi(std::string &text)
{
    ConvertWithin("GBK", "UTF-8", text, kAnsiBudget);
}

std::string CutText(const std::string &text, std::size_t limit)
{
    const int maxBytes = static_cast<int>(std::min<std::size_t>(limit, INT_MAX - 1));
    // Only the bytes up to one past the limit matter to the cut.
    const int length = static_cast<int>(
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxBytes) + 1));
    return text.substr(0, static_cast<std::size_t>(ansiCutLength(text.data(), length, maxBytes)));
}
