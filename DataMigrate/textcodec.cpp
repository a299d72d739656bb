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

// A conversion descriptor kept per thread and direction: opening one costs more
// than converting a name.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Usable())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text or reports failure; never yields a partial result.
    bool Convert(const std::string &in, std::string &out)
    {
        if (!Usable())
            return false;
        // Back to the initial state, whatever a failed conversion left.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // GBK <-> UTF-8 grows by at most 3/2 (and 4 bytes per 4-byte UTF-8 input).
        m_buffer.resize(in.size() * 2 + 4);
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        char *dst = m_buffer.data();
        std::size_t dstLeft = m_buffer.size();
        const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        const bool ok =
            rc != static_cast<std::size_t>(-1) && srcLeft == 0 &&
            iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
        if (!ok)
            return false;
        out.assign(m_buffer.data(), m_buffer.size() - dstLeft);
        return true;
    }

private:
    iconv_t m_cd;
    std::vector<char> m_buffer;
};

bool IsAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void ConvertWithin(Converter &converter, std::string &text, std::size_t budget)
{
    // Both encodings carry ASCII unchanged, so most names need no conversion.
    if (IsAscii(text))
        return;
    std::string converted;
    if (converter.Convert(text, converted) && converted.size() + 1 <= budget)
        text = std::move(converted);
}

} // namespace

void AnsiToUtf8(std::string &text)
{
    thread_local Converter converter("UTF-8", "GBK");
    ConvertWithin(converter, text, kUtf8Budget);
}

void Utf8ToAnsi(std::string &text)
{
    thread_local Converter converter("GBK", "UTF-8");
    ConvertWithin(converter, text, kAnsiBudget);
}

std::string CutText(const std::string &text, std::size_t limit)
{
    const int maxBytes = static_cast<int>(std::min<std::size_t>(limit, INT_MAX - 1));
    // Only the bytes up to one past the limit matter to the cut.
    const int length = static_cast<int>(
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxBytes) + 1));
    return text.substr(0, static_cast<std::size_t>(ansiCutLength(text.data(), length, maxBytes)));
}
