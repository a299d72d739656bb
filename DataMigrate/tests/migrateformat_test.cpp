#include "migrateformat.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

namespace {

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
    EXPECT_EQ(FormatDeviceLine(withPort, LineForm::File),
              "Gate                |D001            | 4|admin     |secret    |dvr       |"
              "10.0.0.7            |8000");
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
    const std::string name(40, 'n');
    const tabDEVICEINFO device = Device(name, "D", 123, "", "", 4, "", 0);
    EXPECT_EQ(FormatDeviceLine(device, LineForm::Console),
              name + "|D               |123|nvr       ");
}

struct KindCase
{
    int type;
    const char *word;
    int readBack;
};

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

struct DeviceLineCase
{
    const char *label;
    std::string line;
    bool accepted;
    tabDEVICEINFO expected;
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
    tabDEVICEINFO device;
    ASSERT_EQ(ParseDeviceLine(GetParam().line, device), GetParam().accepted);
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
        DeviceLineCase{"four separators", "a|b|1|u|p", false, {}},
        DeviceLineCase{"no separator", "just a name", false, {}},
        DeviceLineCase{"empty line", "", false, {}},
        DeviceLineCase{"bad numbers read as the C library does", "a|b| x7|u|p|ipc|1.1.1.1| 12ab",
                       true, Device("a", "b", 0, "u", "p", 3, "1.1.1.1", 12)},
        DeviceLineCase{"signed numbers", "a|b|-3|u|p|ipc|1.1.1.1|+80", true,
                       Device("a", "b", -3, "u", "p", 3, "1.1.1.1", 80)},
        DeviceLineCase{"huge numbers saturate", "a|b|99999999999|u|p|ipc|h|-99999999999", true,
                       Device("a", "b", 2147483647, "u", "p", 3, "h", -2147483647 - 1)},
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
    EXPECT_EQ(FieldText(ParseGroupLine("  North | gate ").name), "North | gate");
    EXPECT_EQ(FieldText(ParseGroupLine("").name), "");
    EXPECT_EQ(FieldText(ParseGroupLine(std::string(300, 'g')).name),
              std::string(sizeof(tabREGIONINFO::name) - 1, 'g'));
}

// Groups, devices and channels as the data objects would hold them.
class FakeLookup : public GroupChannelLookup
{
public:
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

    const tabREGIONINFO *FindGroupByName(const std::string &name) const override
    {
        for (const tabREGIONINFO &g : groups)
            if (FieldText(g.name) == name)
                return &g;
        return nullptr;
    }
    const tabDEVICEINFO *FindDeviceByNumber(const std::string &devnum) const override
    {
        const auto it = devices.find(devnum);
        return it == devices.end() ? nullptr : &it->second;
    }
    const tabCHANNELINFO *FindChannel(const std::string &devguid, int channum) const override
    {
        const auto it = channels.find(devguid + "/" + std::to_string(channum));
        return it == channels.end() ? nullptr : &it->second;
    }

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

struct GroupChannelCase
{
    const char *label;
    const char *line;
    bool accepted;
    const char *regguid;
    const char *changuid;
    int channum;
    const char *name;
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
    const FakeLookup lookup;
    tabREGIONCHANNELINFO record;
    ASSERT_EQ(ParseGroupChannelLine(GetParam().line, lookup, record), GetParam().accepted);
    if (!GetParam().accepted)
        return;
    EXPECT_EQ(FieldText(record.regguid), GetParam().regguid);
    EXPECT_EQ(FieldText(record.changuid), GetParam().changuid);
    EXPECT_EQ(FieldText(record.devnum), "D001");
    EXPECT_EQ(record.channum, GetParam().channum);
    EXPECT_EQ(FieldText(record.name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    MigrateFormat, GroupChannelLines,
    testing::Values(
        GroupChannelCase{"as written", "South               |D001                |2 |Back door   ",
                         true, "G2", "CH2", 2, "Back door"},
        GroupChannelCase{"first group of a name wins", "North|D001|1|Front", true, "G1", "CH1", 1,
                         "Front"},
        GroupChannelCase{"name may hold separators", "North|D001|1|a|b", true, "G1", "CH1", 1,
                         "a|b"},
        GroupChannelCase{"unknown group", "East|D001|1|x", false, "", "", 0, ""},
        GroupChannelCase{"unknown device number", "North|D999|1|x", false, "", "", 0, ""},
        GroupChannelCase{"channel the device lacks", "North|D001|3|x", false, "", "", 0, ""},
        GroupChannelCase{"bad channel number", "North|D001|x|x", false, "", "", 0, ""},
        GroupChannelCase{"missing third separator", "North|D001|1", false, "", "", 0, ""},
        GroupChannelCase{"missing second separator", "North|D001", false, "", "", 0, ""},
        GroupChannelCase{"empty line", "", false, "", "", 0, ""}));

TEST(MigrateFormat, writesGroupChannelLineOnlyForKnownGroup)
{
    FakeLookup lookup;
    tabREGIONCHANNELINFO record{};
    CopyField(record.regguid, "G2");
    CopyField(record.devnum, "D001");
    CopyField(record.name, "Back door");
    record.channum = 2;
    EXPECT_EQ(FormatGroupChannelLine(record, &lookup.groups[1]),
              "South               |D001                |2 |Back door           ");
    record.channum = 123;
    EXPECT_EQ(FormatGroupChannelLine(record, &lookup.groups[1]),
              "South               |D001                |123|Back door           ");
    EXPECT_EQ(FormatGroupChannelLine(record, nullptr), "");
}

TEST(MigrateFormat, trimsBlanksButNotTabs)
{
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimBlanks("    "), "");
}

} // namespace
