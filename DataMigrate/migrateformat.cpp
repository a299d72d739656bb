/*
 * Converts between lines of the migration text and the library's records. The parsers locate every
 * "|" first, cut the fields out between them and trim the blanks with which the Format functions
 * pad their columns. A group-channel line names its group, device and channel, which the caller's
 * lookup turns into guids. The Fault functions examine a record before it is written and return
 * the reason why its line would not read back, or an empty string. Nothing is kept between calls.
 */
#include "migrateformat.h"

#include "textcodec.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

// A marker added here also has to go into kMarkers, and a start marker into SectionEndOf.
const char kDeviceStart[] = "[deviceinfo start]";
const char kDeviceEnd[] = "[deviceinfo end]";
const char kGroupStart[] = "[groupinfo start]";
const char kGroupEnd[] = "[groupinfo end]";
const char kGroupChannelStart[] = "[groupchannelinfo start]";
const char kGroupChannelEnd[] = "[groupchannelinfo end]";

namespace {

// The kind word is read into a 20-byte buffer.
constexpr std::size_t kKindWordLimit = 19;

// For "a|b|c" the result is {1, 3}: n separators bound n + 1 fields.
std::vector<std::size_t> Separators(const std::string &line)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = line.find('|'); i != std::string::npos; i = line.find('|', i + 1))
        positions.push_back(i);
    return positions;
}

std::string Between(const std::string &line, std::size_t from, std::size_t to)
{
    return line.substr(from, to - from);
}

// A field cut to what the record can hold, then trimmed.
template <std::size_t N> void TakeField(char (&field)[N], const std::string &text)
{
    // Cutting comes first, so leading blanks use up room: with N = 4, "  abc" is cut to "  a" and
    // kept as "a".
    CopyField(field, TrimBlanks(CutText(text, N - 1)));
}

// The width is a minimum: longer text goes out whole, which does no harm as the parsers look for
// separators, not columns.
void PadRight(std::string &out, const std::string &text, std::size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

std::string Number(const char *format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string TrimBlanks(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// strtol skips leading white space and stops at the first character that is no digit: " 8 " gives
// 8, "12x" gives 12, and "" or "x" gives 0. Values beyond int are clamped, not wrapped.
int ToInt(const std::string &text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Types other than 0, 2 and 4 share the word "ipc", which TypeFromKindWord reads back as 3.
const char *KindWord(int type)
{
    switch (type) {
    case 0:
        return "card";
    case 2:
        return "dvr";
    case 4:
        return "nvr";
    default:
        return "ipc";
    }
}

int TypeFromKindWord(const std::string &word)
{
    if (word == "card")
        return 0;
    if (word == "dvr")
        return 2;
    if (word == "nvr")
        return 4;
    return 3;
}

// `size` counts the closing zero and must be at least 1, or size - 1 wraps around. Bytes after the
// zero keep their old content; the parsers start from a zeroed record.
void CopyField(char *field, std::size_t size, const std::string &text)
{
    const std::string cut = CutText(text, size - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

bool ParseDeviceLine(const std::string &line, tabDEVICEINFO &device, std::string &error)
{
    device = tabDEVICEINFO{};
    const std::vector<std::size_t> sep = Separators(line);
    // Five separators bound the six required fields, as in "Gate|1001|4|u|p|dvr"; the IP address
    // and port are optional.
    if (sep.size() < 5) {
        error = "too few fields";
        return false;
    }
    TakeField(device.name, line.substr(0, sep[0]));
    TakeField(device.devnum, Between(line, sep[0] + 1, sep[1]));
    device.chcount = ToInt(Between(line, sep[1] + 1, sep[2]));
    // The store writes a row per channel: a wild count would fill it.
    if (device.chcount < 0 || device.chcount > kBizPelkoMaxChannels) {
        error = "channel count " + std::to_string(device.chcount) + " is outside 0 to " +
                std::to_string(kBizPelkoMaxChannels);
        return false;
    }
    TakeField(device.user, Between(line, sep[2] + 1, sep[3]));
    TakeField(device.pwd, Between(line, sep[3] + 1, sep[4]));
    const std::size_t kindEnd = sep.size() > 5 ? sep[5] : line.size();
    device.type =
        TypeFromKindWord(TrimBlanks(CutText(Between(line, sep[4] + 1, kindEnd), kKindWordLimit)));
    // Both are read only when the seventh separator, sep[6], is there; otherwise they stay empty
    // and 0 from the reset above.
    if (sep.size() > 6) {
        TakeField(device.ip, Between(line, sep[5] + 1, sep[6]));
        device.port = ToInt(line.substr(sep[6] + 1));
    }
    return true;
}

// The whole line is the name, any "|" included, so this cannot fail.
tabREGIONINFO ParseGroupLine(const std::string &line)
{
    tabREGIONINFO group{};
    TakeField(group.name, line);
    return group;
}

// The lookups run in the order group, device, channel, since a channel is found through its
// device's guid; the error names the first one missing. On false the record may be partly filled.
bool ParseGroupChannelLine(const std::string &line, GroupChannelLookup &lookup,
                           tabREGIONCHANNELINFO &record, std::string &error)
{
    record = tabREGIONCHANNELINFO{};
    const std::vector<std::size_t> sep = Separators(line);
    if (sep.size() < 3) {
        error = "too few fields";
        return false;
    }
    // Cut and trimmed just as ParseGroupLine does it, so that an overlong name still matches the
    // group imported from it.
    const std::string groupName =
        TrimBlanks(CutText(line.substr(0, sep[0]), sizeof(tabREGIONINFO::name) - 1));
    std::string guid;
    if (!lookup.FindGroupGuid(groupName, guid)) {
        error = "no group \"" + groupName + "\"";
        return false;
    }
    // Copied now because `guid` is reused for the device below.
    CopyField(record.regguid, guid);
    TakeField(record.devnum, Between(line, sep[0] + 1, sep[1]));
    record.channum = ToInt(Between(line, sep[1] + 1, sep[2]));
    TakeField(record.name, line.substr(sep[2] + 1));

    if (!lookup.FindDeviceGuid(FieldText(record.devnum), guid)) {
        error = "no device \"" + FieldText(record.devnum) + "\"";
        return false;
    }
    std::string channel;
    if (!lookup.FindChannelGuid(guid, record.channum, channel)) {
        error = "device \"" + FieldText(record.devnum) + "\" has no channel " +
                std::to_string(record.channum);
        return false;
    }
    CopyField(record.changuid, channel);
    return true;
}

std::string FormatDeviceLine(const tabDEVICEINFO &device, LineForm form)
{
    std::string line;
    PadRight(line, FieldText(device.name), 20);
    line += '|';
    PadRight(line, FieldText(device.devnum), 16);
    line += '|';
    line += Number("%2d", device.chcount);
    line += '|';
    // ParseDeviceLine needs the user and password fields, so only the File form can be read back.
    if (form == LineForm::File) {
        PadRight(line, FieldText(device.user), 10);
        line += '|';
        PadRight(line, FieldText(device.pwd), 10);
        line += '|';
    }
    PadRight(line, KindWord(device.type), 10);
    if (device.port != 0) {
        line += '|';
        PadRight(line, FieldText(device.ip), 20);
        line += '|';
        line += Number("%d", device.port);
    }
    return line;
}

// A null name gives an empty line, and GroupChannelLineFault finds no fault in that case either.
std::string FormatGroupChannelLine(const tabREGIONCHANNELINFO &record, const std::string *groupName)
{
    if (!groupName)
        return std::string();
    std::string line;
    PadRight(line, *groupName, 20);
    line += '|';
    PadRight(line, FieldText(record.devnum), 20);
    line += '|';
    PadRight(line, Number("%d", record.channum), 2);
    line += '|';
    PadRight(line, FieldText(record.name), 20);
    return line;
}

namespace {

const char *const kMarkers[] = {kDeviceStart, kDeviceEnd,         kGroupStart,
                                kGroupEnd,    kGroupChannelStart, kGroupChannelEnd};

// NextLine ends a line at LF and drops a CR before it; a CR elsewhere would survive but is refused
// too.
bool HasLineEnd(const std::string &text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// `fields` in line order, each with the words naming it in a message; the last
// one may hold the separator when `lastTakesTheRest` (it is read up to the end).
std::string FieldFault(std::initializer_list<std::pair<const char *, std::string>> fields,
                       bool lastTakesTheRest)
{
    std::size_t index = 0;
    for (const auto &field : fields) {
        const bool last = ++index == fields.size();
        if (HasLineEnd(field.second))
            return std::string("its ") + field.first + " holds a line end";
        // A separator inside a field would shift all fields after it: the name "A|B" would read
        // back as name "A" and device number "B".
        if (!(last && lastTakesTheRest) && field.second.find('|') != std::string::npos)
            return std::string("its ") + field.first + " holds the separator \"|\"";
    }
    return std::string();
}

} // namespace

// The last argument is false although the IP address is listed last, because the port follows it
// in the line.
std::string DeviceLineFault(const tabDEVICEINFO &device)
{
    // The kind word and the numbers cannot hold either character.
    return FieldFault({{"name", FieldText(device.name)},
                       {"device number", FieldText(device.devnum)},
                       {"user", FieldText(device.user)},
                       {"password", FieldText(device.pwd)},
                       {"IP address", FieldText(device.ip)}},
                      false);
}

std::string GroupLineFault(const tabREGIONINFO &group)
{
    const std::string name = FieldText(group.name);
    // A group line is the bare name, so such a name could not be told from a marker. The other
    // records' lines contain "|", which no marker has.
    if (IsSectionMarker(name))
        return "its name reads as a section marker";
    return FieldFault({{"name", name}}, true);
}

std::string GroupChannelLineFault(const tabREGIONCHANNELINFO &record, const std::string *groupName)
{
    if (!groupName)
        return std::string();
    return FieldFault({{"group name", *groupName},
                       {"device number", FieldText(record.devnum)},
                       {"channel name", FieldText(record.name)}},
                      true);
}

bool IsSectionMarker(const std::string &line)
{
    for (const char *marker : kMarkers)
        if (line == marker)
            return true;
    return false;
}

// Null for end markers and ordinary lines, so the result also tells whether the line starts a
// section.
const char *SectionEndOf(const std::string &startMarker)
{
    if (startMarker == kDeviceStart)
        return kDeviceEnd;
    if (startMarker == kGroupStart)
        return kGroupEnd;
    if (startMarker == kGroupChannelStart)
        return kGroupChannelEnd;
    return nullptr;
}
