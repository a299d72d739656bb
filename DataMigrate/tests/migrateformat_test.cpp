#include "migrateformat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace {

// Value-initialising the record leaves fields without a parameter, such as guid, vender and
// status, empty or zero. The same builder supplies both input for formatting and expected results
// for parsing.
tabDEVICEINFO Device(const std::string &name, const std::string &devnum, int chcount,
                     const std::string &user, const std::string &pwd, int type,
                     const std::string &ip, int port)
{
    tabDEVICEINFO device{};
    CopyField(device.name, name);
    CopyField(device.devnum, devnum);
    CopyField(device.user, user);
    CopyField(device.pwd, pwd);
    CopyField(device.ip, ip);
    device.chcount = chcount;
    device.type = type;
    device.port = port;
    return device;
}

TEST(MigrateFormat, writesDeviceLinesInFileAndConsoleForm)
{
    const tabDEVICEINFO withPort =
        Device("Gate", "D001", 4, "admin", "secret", 2, "10.0.0.7", 8000);
    // Text fields are padded on the right: name and address to 20, device number to 16, user,
    // password and kind to 10. The channel count is right-aligned to 2, and the port ends the line
    // unpadded.
    EXPECT_EQ(FormatDeviceLine(withPort, LineForm::File),
              "Gate                |D001            | 4|admin     |secret    |dvr       |"
              "10.0.0.7            |8000");
    // The console form leaves out user and password, so credentials stay off the screen.
    EXPECT_EQ(FormatDeviceLine(withPort, LineForm::Console),
              "Gate                |D001            | 4|dvr       |10.0.0.7            |8000");

    const tabDEVICEINFO noPort = Device("Yard", "D002", 16, "u", "p", 0, "10.0.0.8", 0);
    EXPECT_EQ(FormatDeviceLine(noPort, LineForm::File),
              "Yard                |D002            |16|u         |p         |card      ");
    EXPECT_EQ(FormatDeviceLine(noPort, LineForm::Console),
              "Yard                |D002            |16|card      ");
}

TEST(MigrateFormat, writesLongFieldsWhole)
{
    // The widths are minimums, not limits: 40 characters in a 20-wide column and 123 in a 2-wide
    // one push the rest of the line along instead of being cut.
    const std::string name(40, 'n');
    const tabDEVICEINFO device = Device(name, "D", 123, "", "", 4, "", 0);
    EXPECT_EQ(FormatDeviceLine(device, LineForm::Console),
              name + "|D               |123|nvr       ");
}

// readBack is separate from type because the mapping loses information: types 1 and 5 both become
// "ipc", which reads back as 3.
struct KindCase
{
    int type;
    const char *word;
    int readBack;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print the parameter
// when a case fails; without it the output would be a dump of raw bytes.
std::ostream &operator<<(std::ostream &os, const KindCase &c)
{
    return os << "type " << c.type << " -> \"" << c.word << "\"";
}

class KindWords : public testing::TestWithParam<KindCase>
{
};

TEST_P(KindWords, mapTypesToWordsAndBack)
{
    EXPECT_STREQ(KindWord(GetParam().type), GetParam().word);
    EXPECT_EQ(TypeFromKindWord(GetParam().word), GetParam().readBack);
}

// Types 0, 2, 3 and 4 come back unchanged. The others listed, including -1 and 99, fall back to
// "ipc" and so to 3.
INSTANTIATE_TEST_SUITE_P(MigrateFormat, KindWords,
                         testing::Values(KindCase{0, "card", 0}, KindCase{1, "ipc", 3},
                                         KindCase{2, "dvr", 2}, KindCase{3, "ipc", 3},
                                         KindCase{4, "nvr", 4}, KindCase{5, "ipc", 3},
                                         KindCase{-1, "ipc", 3}, KindCase{99, "ipc", 3}));

TEST(MigrateFormat, readsUnknownOrCapitalKindWordsAsIpc)
{
    EXPECT_EQ(TypeFromKindWord("DVR"), 3);
    EXPECT_EQ(TypeFromKindWord(""), 3);
    EXPECT_EQ(TypeFromKindWord("camera"), 3);
}

// For a refused line, expected is not looked at and refusal holds the exact message. For an
// accepted one, refusal stays empty, which also requires that error is left empty.
struct DeviceLineCase
{
    const char *label;
    std::string line;
    bool accepted;
    tabDEVICEINFO expected;
    std::string refusal = "";
};

std::ostream &operator<<(std::ostream &os, const DeviceLineCase &c)
{
    return os << c.label;
}

class DeviceLines : public testing::TestWithParam<DeviceLineCase>
{
};

TEST_P(DeviceLines, parseAsTheFileFormatSays)
{
    // Declared without an initialiser. The last three checks of this test still want guid, vender
    // and status empty or zero, though a line carries none of them.
    tabDEVICEINFO device;
    std::string error;
    ASSERT_EQ(ParseDeviceLine(GetParam().line, device, error), GetParam().accepted);
    EXPECT_EQ(error, GetParam().refusal);
    // The contents of device after a refusal are deliberately left unchecked, so callers should
    // not rely on them.
    if (!GetParam().accepted)
        return;
    const tabDEVICEINFO &e = GetParam().expected;
    EXPECT_EQ(FieldText(device.name), FieldText(e.name));
    EXPECT_EQ(FieldText(device.devnum), FieldText(e.devnum));
    EXPECT_EQ(FieldText(device.user), FieldText(e.user));
    EXPECT_EQ(FieldText(device.pwd), FieldText(e.pwd));
    EXPECT_EQ(FieldText(device.ip), FieldText(e.ip));
    EXPECT_EQ(device.chcount, e.chcount);
    EXPECT_EQ(device.type, e.type);
    EXPECT_EQ(device.port, e.port);
    EXPECT_EQ(FieldText(device.guid), "");
    EXPECT_EQ(device.vender, 0);
    EXPECT_EQ(device.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    MigrateFormat, DeviceLines,
    testing::Values(
        DeviceLineCase{"eight fields as written",
                       "Gate                |D001            | 4|admin     |secret    |dvr       |"
                       "10.0.0.7            |8000",
                       true, Device("Gate", "D001", 4, "admin", "secret", 2, "10.0.0.7", 8000)},
        DeviceLineCase{"six fields: no address, port 0",
                       "Yard                |D002            |16|u         |p         |card      ",
                       true, Device("Yard", "D002", 16, "u", "p", 0, "", 0)},
        DeviceLineCase{"seven fields: address without port is dropped", "a|b|1|u|p|nvr|1.2.3.4",
                       true, Device("a", "b", 1, "u", "p", 4, "", 0)},
        DeviceLineCase{"six fields: empty kind word", "a|b|1|u|p|", true,
                       Device("a", "b", 1, "u", "p", 3, "", 0)},
        DeviceLineCase{"four separators", "a|b|1|u|p", false, {}, "too few fields"},
        DeviceLineCase{"no separator", "just a name", false, {}, "too few fields"},
        DeviceLineCase{"empty line", "", false, {}, "too few fields"},
        DeviceLineCase{"bad numbers read as the C library does", "a|b| x7|u|p|ipc|1.1.1.1| 12ab",
                       true, Device("a", "b", 0, "u", "p", 3, "1.1.1.1", 12)},
        DeviceLineCase{"signed numbers", "a|b|+3|u|p|ipc|1.1.1.1|-80", true,
                       Device("a", "b", 3, "u", "p", 3, "1.1.1.1", -80)},
        DeviceLineCase{"huge numbers saturate", "a|b|1024|u|p|ipc|h|-99999999999", true,
                       Device("a", "b", 1024, "u", "p", 3, "h", -2147483647 - 1)},
        DeviceLineCase{"negative channel count",
                       "a|b|-5|u|p|ipc",
                       false,
                       {},
                       "channel count -5 is outside 0 to 1024"},
        DeviceLineCase{"channel count above the limit",
                       "a|b|1025|u|p|ipc",
                       false,
                       {},
                       "channel count 1025 is outside 0 to 1024"},
        DeviceLineCase{"huge channel count",
                       "a|b|99999999999|u|p|ipc",
                       false,
                       {},
                       "channel count 2147483647 is outside 0 to 1024"},
        DeviceLineCase{"tabs are kept, blanks trimmed", "  a\t |b|1|\tu|p|dvr|x|1", true,
                       Device("a\t", "b", 1, "\tu", "p", 2, "x", 1)},
        DeviceLineCase{"port field with trailing separators", "a|b|1|u|p|dvr|ip|81|extra", true,
                       Device("a", "b", 1, "u", "p", 2, "ip", 81)},
        DeviceLineCase{"kind word in capitals", "a|b|1|u|p|NVR", true,
                       Device("a", "b", 1, "u", "p", 3, "", 0)},
        DeviceLineCase{"device number cut to its field", "a|" + std::string(80, '9') + "|1|u|p|ipc",
                       true, Device("a", std::string(63, '9'), 1, "u", "p", 3, "", 0)}));

TEST(MigrateFormat, readsGroupLineWholeAndTrimmed)
{
    // A group line has a single field, so the separator inside it is ordinary text and only the
    // outer blanks go.
    EXPECT_EQ(FieldText(ParseGroupLine("  North | gate ").name), "North | gate");
    EXPECT_EQ(FieldText(ParseGroupLine("").name), "");
    // One byte of the field is kept for the terminating null, hence sizeof minus 1.
    EXPECT_EQ(FieldText(ParseGroupLine(std::string(300, 'g')).name),
              std::string(sizeof(tabREGIONINFO::name) - 1, 'g'));
}

// Groups, devices and channels as the data objects would hold them.
class FakeLookup : public GroupChannelLookup
{
public:
    // The three tables must agree with each other: D001 leads to guid DEV1, and the channel keys
    // begin with that guid, not with the device number. D001 has channels 1 and 2 only, so channel
    // 3 serves as the one it lacks.
    FakeLookup()
    {
        AddGroup("G1", "North");
        AddGroup("G2", "South");
        AddGroup("G3", "North"); // a second group of the same name is never found
        tabDEVICEINFO device = Device("Gate", "D001", 2, "", "", 3, "", 0);
        CopyField(device.guid, "DEV1");
        devices["D001"] = device;
        channels["DEV1/1"] = Channel("CH1", "DEV1", 1);
        channels["DEV1/2"] = Channel("CH2", "DEV1", 2);
    }

    // Scans in insertion order and stops at the first match, so "North" gives G1 and never G3.
    // When nothing matches, guid is left as it was.
    bool FindGroupGuid(const std::string &name, std::string &guid) override
    {
        for (const tabREGIONINFO &g : groups)
            if (FieldText(g.name) == name) {
                guid = FieldText(g.guid);
                return true;
            }
        return false;
    }
    bool FindDeviceGuid(const std::string &devnum, std::string &guid) override
    {
        const auto it = devices.find(devnum);
        if (it == devices.end())
            return false;
        guid = FieldText(it->second.guid);
        return true;
    }
    // Takes the guid that FindDeviceGuid returned, so the device has to be resolved first. Guid
    // DEV1 and number 2 form the key "DEV1/2", which leads to CH2.
    bool FindChannelGuid(const std::string &devguid, int channum, std::string &guid) override
    {
        const auto it = channels.find(devguid + "/" + std::to_string(channum));
        if (it == channels.end())
            return false;
        guid = FieldText(it->second.changuid);
        return true;
    }

    // A vector, because it keeps both groups called North and their order; a map keyed by name
    // could hold only one of them.
    std::vector<tabREGIONINFO> groups;
    std::map<std::string, tabDEVICEINFO> devices;
    std::map<std::string, tabCHANNELINFO> channels;

private:
    void AddGroup(const char *guid, const char *name)
    {
        tabREGIONINFO g{};
        CopyField(g.guid, guid);
        CopyField(g.name, name);
        groups.push_back(g);
    }
    static tabCHANNELINFO Channel(const char *guid, const char *devguid, int channum)
    {
        tabCHANNELINFO c{};
        CopyField(c.changuid, guid);
        CopyField(c.devguid, devguid);
        c.channum = channum;
        return c;
    }
};

// The guid, number and name columns are compared only for accepted lines; refused cases fill them
// with placeholders and are judged by refusal.
struct GroupChannelCase
{
    const char *label;
    const char *line;
    bool accepted;
    const char *regguid;
    const char *changuid;
    int channum;
    const char *name;
    std::string refusal = "";
};

std::ostream &operator<<(std::ostream &os, const GroupChannelCase &c)
{
    return os << c.label;
}

class GroupChannelLines : public testing::TestWithParam<GroupChannelCase>
{
};

TEST_P(GroupChannelLines, resolveAgainstKnownRecords)
{
    // Built anew for each case, so no case can see changes made by another.
    FakeLookup lookup;
    tabREGIONCHANNELINFO record;
    std::string error;
    ASSERT_EQ(ParseGroupChannelLine(GetParam().line, lookup, record, error), GetParam().accepted);
    EXPECT_EQ(error, GetParam().refusal);
    if (!GetParam().accepted)
        return;
    EXPECT_EQ(FieldText(record.regguid), GetParam().regguid);
    EXPECT_EQ(FieldText(record.changuid), GetParam().changuid);
    // A constant is enough here, as D001 is the only device FakeLookup knows and so the only one
    // an accepted line can name.
    EXPECT_EQ(FieldText(record.devnum), "D001");
    EXPECT_EQ(record.channum, GetParam().channum);
    EXPECT_EQ(FieldText(record.name), GetParam().name);
}

// Three separators are required, and everything after the third belongs to the name, so
// "North|D001|1|a|b" yields "a|b". In the first case South gives G2, D001 gives DEV1, and channel
// 2 of that gives CH2. An unreadable number becomes 0 and is refused because the device has no
// channel 0, not because of its spelling. Each refusal quotes the value that could not be
// resolved.
INSTANTIATE_TEST_SUITE_P(
    MigrateFormat, GroupChannelLines,
    testing::Values(GroupChannelCase{"as written",
                                     "South               |D001                |2 |Back door   ",
                                     true, "G2", "CH2", 2, "Back door"},
                    GroupChannelCase{"first group of a name wins", "North|D001|1|Front", true, "G1",
                                     "CH1", 1, "Front"},
                    GroupChannelCase{"name may hold separators", "North|D001|1|a|b", true, "G1",
                                     "CH1", 1, "a|b"},
                    GroupChannelCase{"unknown group", "East|D001|1|x", false, "", "", 0, "",
                                     "no group \"East\""},
                    GroupChannelCase{"unknown device number", "North|D999|1|x", false, "", "", 0,
                                     "", "no device \"D999\""},
                    GroupChannelCase{"channel the device lacks", "North|D001|3|x", false, "", "", 0,
                                     "", "device \"D001\" has no channel 3"},
                    GroupChannelCase{"bad channel number", "North|D001|x|x", false, "", "", 0, "",
                                     "device \"D001\" has no channel 0"},
                    GroupChannelCase{"missing third separator", "North|D001|1", false, "", "", 0,
                                     "", "too few fields"},
                    GroupChannelCase{"missing second separator", "North|D001", false, "", "", 0, "",
                                     "too few fields"},
                    GroupChannelCase{"empty line", "", false, "", "", 0, "", "too few fields"}));

TEST(MigrateFormat, writesGroupChannelLineOnlyForKnownGroup)
{
    // changuid stays empty on purpose: the line identifies a channel by device number and channel
    // number, and the guid is looked up again on reading.
    tabREGIONCHANNELINFO record{};
    CopyField(record.regguid, "G2");
    CopyField(record.devnum, "D001");
    CopyField(record.name, "Back door");
    record.channum = 2;
    const std::string south = "South";
    // The layout differs from a device line: the device number is padded to 20 instead of 16, the
    // channel number is left-aligned, and the final name is padded too.
    EXPECT_EQ(FormatGroupChannelLine(record, &south),
              "South               |D001                |2 |Back door           ");
    record.channum = 123;
    EXPECT_EQ(FormatGroupChannelLine(record, &south),
              "South               |D001                |123|Back door           ");
    // A null group name means the group is unknown; the result is an empty string, not a line with
    // a blank first field.
    EXPECT_EQ(FormatGroupChannelLine(record, nullptr), "");
}

// Holding a callable lets one table cover device, group and placement checks, whose arguments
// differ. The call itself runs inside the test body.
struct FaultCase
{
    const char *label;
    std::function<std::string()> fault;
    std::string expected;
};

std::ostream &operator<<(std::ostream &os, const FaultCase &c)
{
    return os << c.label;
}

class LineFaults : public testing::TestWithParam<FaultCase>
{
};

// An empty string from a fault function means the record can be written and read back.
TEST_P(LineFaults, nameWhatWouldNotReadBack)
{
    EXPECT_EQ(GetParam().fault(), GetParam().expected);
}

tabREGIONINFO Group(const std::string &name)
{
    tabREGIONINFO group{};
    CopyField(group.name, name);
    return group;
}

// Leaves channum and changuid at zero and empty, since these cases concern only the text fields.
// The pointer to groupName is needed just for the duration of the call.
std::string PlacementFault(const std::string &groupName, const std::string &devnum,
                           const std::string &name)
{
    tabREGIONCHANNELINFO record{};
    CopyField(record.devnum, devnum);
    CopyField(record.name, name);
    return GroupChannelLineFault(record, &groupName);
}

// A separator matters only where it would shift later fields. It is accepted in a group name on
// its own line, which is read whole, and in a placement's channel name, which comes last, but not
// in a placement's group name or device number. A line end would split the record, and even a lone
// \r is reported. A group named "[groupinfo end]" would be taken for the end of its section. With
// no group there is no line to write, hence no fault.
INSTANTIATE_TEST_SUITE_P(
    MigrateFormat, LineFaults,
    testing::Values(
        FaultCase{
            "plain device",
            [] { return DeviceLineFault(Device("a b", "D1", 1, "u", "p", 3, "1.1.1.1", 80)); }, ""},
        FaultCase{"separator in a password",
                  [] { return DeviceLineFault(Device("a", "D1", 1, "u", "p|w", 3, "", 0)); },
                  "its password holds the separator \"|\""},
        FaultCase{"separator in a name",
                  [] { return DeviceLineFault(Device("a|b", "D1", 1, "u", "p", 3, "", 0)); },
                  "its name holds the separator \"|\""},
        FaultCase{"separator in an address",
                  [] { return DeviceLineFault(Device("a", "D1", 1, "u", "p", 3, "1|2", 8)); },
                  "its IP address holds the separator \"|\""},
        FaultCase{"line end in a user",
                  [] { return DeviceLineFault(Device("a", "D1", 1, "u\n", "p", 3, "", 0)); },
                  "its user holds a line end"},
        FaultCase{"separator in a group name", [] { return GroupLineFault(Group("A|B")); }, ""},
        FaultCase{"group name that is a marker",
                  [] { return GroupLineFault(Group("[groupinfo end]")); },
                  "its name reads as a section marker"},
        FaultCase{"line end in a group name", [] { return GroupLineFault(Group("A\rB")); },
                  "its name holds a line end"},
        FaultCase{"separator in a placement's channel name",
                  [] { return PlacementFault("G", "D1", "x|y"); }, ""},
        FaultCase{"separator in a placement's group name",
                  [] { return PlacementFault("G|H", "D1", "x"); },
                  "its group name holds the separator \"|\""},
        FaultCase{"separator in a placement's device number",
                  [] { return PlacementFault("G", "D|1", "x"); },
                  "its device number holds the separator \"|\""},
        FaultCase{"placement without its group",
                  [] { return GroupChannelLineFault(tabREGIONCHANNELINFO{}, nullptr); }, ""}));

TEST(MigrateFormat, deviceWithoutFaultReadsBackAsWritten)
{
    // The second device has empty texts and port 0, which covers the short form without address
    // and port.
    for (const tabDEVICEINFO &device :
         {Device("Gate", "D001", 4, "admin", "a b", 2, "10.0.0.7", 80),
          Device("Yard", "D002", 0, "", "", 0, "", 0)}) {
        ASSERT_EQ(DeviceLineFault(device), "");
        tabDEVICEINFO read;
        std::string error;
        ASSERT_TRUE(ParseDeviceLine(FormatDeviceLine(device, LineForm::File), read, error));
        // Comparing formatted lines checks every field the file form carries in one step, and
        // shows that the padding added on writing is trimmed again on reading.
        EXPECT_EQ(FormatDeviceLine(read, LineForm::File), FormatDeviceLine(device, LineForm::File));
    }
}

// Blanks inside the text stay, and a text of blanks alone becomes empty. Tabs count as content,
// which is why the device cases above expect "a\t" and "\tu" to keep theirs.
TEST(MigrateFormat, trimsBlanksButNotTabs)
{
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimBlanks("    "), "");
}

} // namespace
