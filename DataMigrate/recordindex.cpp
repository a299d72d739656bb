/*
 * Packs guid texts into 16 bytes and builds two look-ups on them: device number to device guid,
 * and device guid with channel number to channel guid. GuidTexts hands out ids in order of adding;
 * DeviceIndex keeps those ids in its maps, while ChannelIndex uses the position of a channel as
 * the id of its guid. In both look-ups the first record added wins.
 */
#include "recordindex.h"

#include <algorithm>
#include <iterator>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Upper-case digits are refused because GuidTexts::Text writes lower case: a packed "AB" would
    // come back as "ab".
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool PackGuidText(std::string_view text, std::uint8_t (&bytes)[16])
{
    if (text.size() != 36)
        return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return false;
            continue;
        }
        const int high = HexDigit(text[i]);
        const int low = i + 1 < 36 ? HexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            return false;
        // Two digits make one byte, so "a3" gives 0xA3. When a later character is refused, the
        // bytes before it are already written.
        bytes[at++] = static_cast<std::uint8_t>(high << 4 | low);
        ++i;
    }
    return true;
}

bool GuidTexts::Pack(std::string_view text, Packed &packed)
{
    std::uint8_t bytes[16];
    if (!PackGuidText(text, bytes))
        return false;
    std::copy(std::begin(bytes), std::end(bytes), packed.begin());
    return true;
}

GuidTexts::Id GuidTexts::Add(std::string_view text)
{
    Packed packed{};
    const bool other = !Pack(text, packed);
    if (other) {
        const std::uint32_t index = static_cast<std::uint32_t>(m_other.size());
        m_other.emplace_back(text);
        packed = Packed{};
        // The index takes the place of the guid, low byte first: 258 is held as 2, 1, 0, 0. Text
        // puts it together in the same order.
        for (std::size_t b = 0; b < sizeof index; ++b)
            packed[b] = static_cast<std::uint8_t>(index >> (8 * b));
    }
    m_packed.push_back(packed);
    m_isOther.push_back(other);
    return static_cast<Id>(m_packed.size() - 1);
}

std::string GuidTexts::Text(Id id) const
{
    const Packed &packed = m_packed[id];
    if (m_isOther[id]) {
        std::uint32_t index = 0;
        for (std::size_t b = 0; b < sizeof index; ++b)
            index |= static_cast<std::uint32_t>(packed[b]) << (8 * b);
        return m_other[index];
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[packed[i] >> 4];
        text += kHex[packed[i] & 15];
    }
    return text;
}

void GuidTexts::Clear()
{
    // Swapping with an empty container gives the memory back, which clear() need not do.
    std::deque<Packed>().swap(m_packed);
    std::vector<bool>().swap(m_isOther);
    std::vector<std::string>().swap(m_other);
}

std::string FoldAsciiCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void DeviceIndex::Add(const std::string &devnum, std::string_view guid)
{
    if (m_byNumber.find(devnum) != m_byNumber.end())
        return;
    const GuidTexts::Id id = m_guids.Add(guid);
    m_byNumber.emplace(devnum, id);
    // With "D100" and then "d100" added, both are found as written, but the folded entry stays
    // with "D100", since emplace leaves an existing key alone.
    m_byFoldedNumber.emplace(FoldAsciiCase(devnum), id);
}

bool DeviceIndex::Find(const std::string &devnum, std::string &guid) const
{
    auto it = m_byNumber.find(devnum);
    if (it == m_byNumber.end()) {
        it = m_byFoldedNumber.find(FoldAsciiCase(devnum));
        if (it == m_byFoldedNumber.end())
            return false;
    }
    guid = m_guids.Text(it->second);
    return true;
}

void DeviceIndex::Clear()
{
    std::unordered_map<std::string, GuidTexts::Id>().swap(m_byNumber);
    std::unordered_map<std::string, GuidTexts::Id>().swap(m_byFoldedNumber);
    m_guids.Clear();
}

void ChannelIndex::Add(std::string_view devguid, int channum, std::string_view changuid)
{
    const std::uint32_t index = static_cast<std::uint32_t>(m_channels.size());
    m_channels.push_back(Channel{channum, kNone});
    // Added in step with m_channels, since Find passes a channel's index to m_guids as the id.
    m_guids.Add(changuid);
    // Looked up before operator[] makes the entry; afterwards a new device could not be told from
    // a known one.
    const Chain *known = m_byDevice.Find(devguid);
    Chain &chain = m_byDevice[devguid];
    // If a device's channels are stored at 0 and 2, channel 0 gets next = 2 and the chain becomes
    // first 0, last 2.
    if (known)
        m_channels[chain.last].next = index;
    else
        chain.first = index;
    chain.last = index;
}

bool ChannelIndex::Find(std::string_view devguid, int channum, std::string &changuid) const
{
    const Chain *chain = m_byDevice.Find(devguid);
    if (!chain)
        return false;
    for (std::uint32_t i = chain->first; i != kNone; i = m_channels[i].next) {
        if (m_channels[i].channum == channum) {
            changuid = m_guids.Text(i);
            return true;
        }
    }
    return false;
}

void ChannelIndex::Clear()
{
    std::deque<Channel>().swap(m_channels);
    m_guids.Clear();
    m_byDevice.Clear();
}
