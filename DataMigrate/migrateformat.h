#pragma once

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <cstddef>
#include <cstring>
#include <string>

// Line formats of the migration text file: markers, the device, group and
// group-channel lines, both ways. Text is handled as bytes (GBK in the file).

extern const char kDeviceStart[];
extern const char kDeviceEnd[];
extern const char kGroupStart[];
extern const char kGroupEnd[];
extern const char kGroupChannelStart[];
extern const char kGroupChannelEnd[];

// Removes spaces (not tabs) at both ends.
std::string TrimBlanks(const std::string &text);
// As the C library's atoi reads a number, but saturating instead of overflowing.
int ToInt(const std::string &text);
// 0 "card", 2 "dvr", 4 "nvr", anything else "ipc"; and back, unknown words giving 3.
const char *KindWord(int type);
int TypeFromKindWord(const std::string &word);

// The text of a NUL-padded record field.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Copies into a record field, cut on a character boundary so that it stays
// NUL-terminated.
void CopyField(char *field, std::size_t size, const std::string &text);
template <std::size_t N> void CopyField(char (&field)[N], const std::string &text)
{
    CopyField(field, N, text);
}

// A device line; false, with `error` set, when it has fewer than five
// separators or a channel count outside 0 to kBizPelkoMaxChannels. Only name,
// device number, channel count, user, password, type, IP address and port are set.
bool ParseDeviceLine(const std::string &line, tabDEVICEINFO &device, std::string &error);
// A group line: the whole line is the name. Never refused.
tabREGIONINFO ParseGroupLine(const std::string &line);

// What a group-channel line is resolved against: the groups, devices and
// channels known at that moment (first match wins). Each gives the guid of
// what it finds; false when nothing matches. A look-up may read the store.
class GroupChannelLookup
{
public:
    virtual ~GroupChannelLookup() = default;
    virtual bool FindGroupGuid(const std::string &name, std::string &guid) = 0;
    virtual bool FindDeviceGuid(const std::string &devnum, std::string &guid) = 0;
    virtual bool FindChannelGuid(const std::string &devguid, int channum, std::string &guid) = 0;
};

// A group-channel line; false, with `error` set, when a separator is missing or
// the group, the device or its channel is not known.
bool ParseGroupChannelLine(const std::string &line, GroupChannelLookup &lookup,
                           tabREGIONCHANNELINFO &record, std::string &error);

enum class LineForm { File, Console };
// The file form carries user and password; the console form leaves them out.
std::string FormatDeviceLine(const tabDEVICEINFO &device, LineForm form);
// `groupName` is the name of the known group with the record's group guid;
// empty text without one.
std::string FormatGroupChannelLine(const tabREGIONCHANNELINFO &record,
                                   const std::string *groupName);

// Why a record's line would not read back as the same record: a field holding
// the separator where another field follows it, a line end, or a group name
// that reads as a section marker. Empty when the line reads back whole. The
// format has no escapes, so such a record cannot be exported.
std::string DeviceLineFault(const tabDEVICEINFO &device);
std::string GroupLineFault(const tabREGIONINFO &group);
std::string GroupChannelLineFault(const tabREGIONCHANNELINFO &record, const std::string *groupName);

// Whether the line is one of the six section markers.
bool IsSectionMarker(const std::string &line);
// The end marker of a start marker; null for any other line.
const char *SectionEndOf(const std::string &startMarker);
