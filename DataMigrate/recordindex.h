#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What an import resolves group-channel lines against, kept small: a large
// store has a million channels, and their records would take half a
// gigabyte where these take a twentieth of it.

// The 16 bytes of a guid text in the store's form; false for any other text.
bool PackGuidText(std::string_view text, std::uint8_t (&bytes)[16]);

// The text with its ASCII letters in one case, every other byte as it is: how
// the store compares the device numbers and the group names it holds one of.
std::string FoldAsciiCase(std::string text);

// Guid texts, each held in 16 bytes when it has the form the store gives
// (36 lower-case hex digits in 8-4-4-4-12 groups) and whole otherwise.
class GuidTexts
{
public:
    using Id = std::uint32_t;

    Id Add(std::string_view text);
    std::string Text(Id id) const;
    void Clear();

private:
    using Packed = std::array<std::uint8_t, 16>;
    static bool Pack(std::string_view text, Packed &packed);

    // By id; for other text, the index in m_other. A deque grows without
    // moving, so a million guids never stand twice in memory.
    std::deque<Packed> m_packed;
    std::vector<bool> m_isOther;
    std::vector<std::string> m_other;
};

// A map keyed by guid text, its keys held as GuidTexts holds them.
template <class Value> class GuidMap
{
public:
    // The value of the text, made when missing.
    Value &operator[](std::string_view text)
    {
        Key key;
        if (Pack(text, key))
            return m_packed[key];
        return m_other[std::string(text)];
    }
    const Value *Find(std::string_view text) const
    {
        Key key;
        if (Pack(text, key)) {
            const auto it = m_packed.find(key);
            return it == m_packed.end() ? nullptr : &it->second;
        }
        const auto it = m_other.find(std::string(text));
        return it == m_other.end() ? nullptr : &it->second;
    }
    void Clear()
    {
        decltype(m_packed)().swap(m_packed);
        decltype(m_other)().swap(m_other);
    }

private:
    using Key = std::array<std::uint64_t, 2>;
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const
        {
            return static_cast<std::size_t>(key[0] ^ (key[1] * 0x9E3779B97F4A7C15ull));
        }
    };
    static bool Pack(std::string_view text, Key &key)
    {
        std::uint8_t bytes[16];
        if (!PackGuidText(text, bytes))
            return false;
        key = Key{};
        for (std::size_t i = 0; i < 16; ++i)
            key[i / 8] |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i % 8));
        return true;
    }

    std::unordered_map<Key, Value, KeyHash> m_packed;
    std::unordered_map<std::string, Value> m_other;
};

// The first device of each device number. A number that no device has as
// it is written finds the first device whose number differs only in the
// case of its ASCII letters: the store holds one device to such a number.
class DeviceIndex
{
public:
    // Keeps the first guid given for a number.
    void Add(const std::string &devnum, std::string_view guid);
    bool Find(const std::string &devnum, std::string &guid) const;
    void Clear();
    bool Empty() const { return m_byNumber.empty(); }

private:
    std::unordered_map<std::string, GuidTexts::Id> m_byNumber;
    std::unordered_map<std::string, GuidTexts::Id> m_byFoldedNumber;
    GuidTexts m_guids;
};

// The channels of every device in store order, by device guid and channel
// number; the first channel of a number wins.
class ChannelIndex
{
public:
    void Add(std::string_view devguid, int channum, std::string_view changuid);
    bool Find(std::string_view devguid, int channum, std::string &changuid) const;
    void Clear();
    bool Empty() const { return m_channels.empty(); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Channel
    {
        int channum;
        std::uint32_t next; // the device's next channel, or kNone
    };
    struct Chain
    {
        std::uint32_t first;
        std::uint32_t last;
    };
    std::deque<Channel> m_channels; // channel i's guid is m_guids' id i
    GuidTexts m_guids;
    GuidMap<Chain> m_byDevice;
};
