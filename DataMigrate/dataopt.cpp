#include "dataopt.h"

#include "textcodec.h"

#include <cstring>

namespace {

std::string Result(int result)
{
    return result == -1 ? std::string(" (request not accepted)")
                        : " (result " + std::to_string(result) + ")";
}

} // namespace

// ---- DataOptBase ----

void DataOptBase::Answer(int sid, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[sid] = result;
    if (--m_outstanding == 0)
        m_ready.notify_one();
}

int DataOptBase::WaitFor(int sid)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return m_outstanding == 0; });
    const auto it = m_results.find(sid);
    // Every sent request is answered once; an answer that is not there is
    // a failure all the same.
    if (it == m_results.end())
        return -1;
    const int result = it->second;
    m_results.erase(it);
    return result;
}

bool DataOptBase::Settle()
{
    bool ok = true;
    for (const Pending &pending : m_pending) {
        if (pending.sid == kSkipped) {
            Fail(pending.message);
            ok = false;
            continue;
        }
        const int result = pending.sid == kNotSent ? -1 : WaitFor(pending.sid);
        if (result < 0) {
            Fail(pending.message + Result(result));
            ok = false;
        }
    }
    m_pending.clear();
    return ok;
}

std::string DataOptBase::NameFromStore(const char *name) const
{
    std::string text(name);
    if (!m_context.gbkMode)
        Utf8ToAnsi(text);
    return text;
}

std::string DataOptBase::NameToStore(const std::string &name) const
{
    std::string text(name);
    if (!m_context.gbkMode)
        AnsiToUtf8(text);
    return text;
}

void DataOptBase::Print(const std::string &text) const
{
    std::fwrite(text.data(), 1, text.size(), m_context.out);
}

void DataOptBase::Fail(const std::string &message) const
{
    std::fflush(m_context.out);
    std::fprintf(m_context.err, "DataMigrate: %s\n", message.c_str());
}

bool DataOptBase::Skip(const std::string &where, const std::string &why)
{
    return Pend(kSkipped, where + " skipped: " + why);
}

bool DataOptBase::Pend(int sid, std::string message)
{
    m_pending.push_back({sid, std::move(message)});
    return m_pending.size() < kQueueLimit || Settle();
}

// ---- DeviceOpt ----

void DeviceOpt::Init(IBizPelko *root)
{
    m_device = root->GetDevice();
    root->SetDeviceEvent(this);
}

bool DeviceOpt::ExportTo(DataTextFile &file)
{
    bool ok = true;
    for (const tabDEVICEINFO &device : m_devices)
        ok = WriteChecked(
                 file, DeviceLineFault(device),
                 [&] { return FormatDeviceLine(device, LineForm::File); },
                 [&] {
                     return "device \"" + FieldText(device.name) + "\" (number \"" +
                            FieldText(device.devnum) + "\")";
                 }) &&
             ok;
    return ok;
}

bool DeviceOpt::ImportLine(const std::string &line, const std::string &where)
{
    if (TrimBlanks(line).empty())
        return true;
    tabDEVICEINFO device;
    std::string error;
    if (!ParseDeviceLine(line, device, error))
        return Skip(where, error);
    const std::string name = NameToStore(FieldText(device.name));
    Print(FormatDeviceLine(device, LineForm::Console) + "\r\n");
    return Queue(
        [&] {
            return m_device->Add(name.c_str(), device.devnum, device.user, device.pwd, device.ip,
                                 device.port, device.chcount, 0, device.type);
        },
        where + ": device \"" + FieldText(device.name) + "\" was not added");
}

void DeviceOpt::ClearRecords()
{
    ClearDevices();
    ClearChannels();
}

bool DeviceOpt::FetchDevices()
{
    const int result = RequestAndWait([this] { return m_device->Get(""); });
    if (result < 0)
        Fail("cannot read the devices of the store" + Result(result));
    return result >= 0;
}

bool DeviceOpt::FetchChannels()
{
    const int result = RequestAndWait([this] { return m_device->ChannelGet(""); });
    if (result < 0)
        Fail("cannot read the channels of the store" + Result(result));
    return result >= 0;
}

const tabDEVICEINFO *DeviceOpt::FindDeviceByNumber(const std::string &devnum) const
{
    const auto it = m_deviceByNumber.find(devnum);
    return it == m_deviceByNumber.end() ? nullptr : &m_devices[it->second];
}

const tabCHANNELINFO *DeviceOpt::FindChannel(const std::string &devguid, int channum) const
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    if (m_firstChannelOf.empty() && !m_channels.empty()) {
        m_channelLinks.assign(m_channels.size(), ChannelLink{0, kNone});
        m_firstChannelOf.reserve(m_channels.size() / 8);
        // From the last to the first, so that each device's chain runs in
        // store order and the first channel of a number is found first.
        for (std::size_t i = m_channels.size(); i-- > 0;) {
            const std::string_view guid(
                m_channels[i].devguid,
                strnlen(m_channels[i].devguid, sizeof m_channels[i].devguid));
            const auto chain = m_firstChannelOf.try_emplace(guid, kNone).first;
            m_channelLinks[i] = ChannelLink{m_channels[i].channum, chain->second};
            chain->second = i;
        }
    }
    const auto it = m_firstChannelOf.find(std::string_view(devguid));
    if (it == m_firstChannelOf.end())
        return nullptr;
    for (std::size_t i = it->second; i != kNone; i = m_channelLinks[i].next)
        if (m_channelLinks[i].channum == channum)
            return &m_channels[i];
    return nullptr;
}

void DeviceOpt::AppendDevice(const tabDEVICEINFO &device)
{
    m_devices.push_back(device);
    tabDEVICEINFO &copy = m_devices.back();
    CopyField(copy.name, NameFromStore(copy.name));
    m_deviceByNumber.emplace(FieldText(copy.devnum), m_devices.size() - 1);
}

void DeviceOpt::ClearDevices()
{
    m_devices.clear();
    m_deviceByNumber.clear();
}

void DeviceOpt::ClearChannels()
{
    m_channels.clear();
    m_firstChannelOf.clear();
    m_channelLinks.clear();
}

int DeviceOpt::OnDeviceAdd(int sid, int result, tabDEVICEINFO *record)
{
    if (result >= 0 && record)
        AppendDevice(*record);
    Answer(sid, result);
    return 0;
}

int DeviceOpt::OnDeviceEdit(int, int)
{
    return 0;
}

int DeviceOpt::OnDeviceDelete(int, int)
{
    return 0;
}

int DeviceOpt::OnDeviceGet(int sid, int result, tabDEVICEINFO *records, int count)
{
    ClearDevices();
    Print("Load device info..\r\n");
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        AppendDevice(records[i]);
        Print(FormatDeviceLine(m_devices.back(), LineForm::Console) + "\r\n\r\n");
    }
    Print("Load " + std::to_string(count) + " device info completed\r\n");
    Answer(sid, result);
    return 0;
}

int DeviceOpt::OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count)
{
    ClearChannels();
    if (result < 0 || !records)
        count = 0;
    m_channels.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_channels.push_back(records[i]);
        tabCHANNELINFO &copy = m_channels.back();
        CopyField(copy.channame, NameFromStore(copy.channame));
    }
    Answer(sid, result);
    return 0;
}

// ---- GroupOpt ----

void GroupOpt::Init(IBizPelko *root)
{
    m_region = root->GetRegion();
    root->SetRegionEvent(this);
}

bool GroupOpt::ExportTo(DataTextFile &file)
{
    bool ok = true;
    for (const tabREGIONINFO &group : m_groups)
        ok = WriteChecked(
                 file, GroupLineFault(group), [&] { return FieldText(group.name); },
                 [&] { return "group \"" + FieldText(group.name) + "\""; }) &&
             ok;
    return ok;
}

bool GroupOpt::ExportChannelsTo(DataTextFile &file)
{
    bool ok = true;
    for (const tabREGIONCHANNELINFO &record : m_groupChannels) {
        const tabREGIONINFO *group = FindGroupByGuid(FieldText(record.regguid));
        ok = WriteChecked(
                 file, GroupChannelLineFault(record, group),
                 [&] { return FormatGroupChannelLine(record, group); },
                 [&] {
                     return "group channel \"" + FieldText(record.name) + "\" (device \"" +
                            FieldText(record.devnum) + "\" channel " +
                            std::to_string(record.channum) + ")";
                 }) &&
             ok;
    }
    return ok;
}

bool GroupOpt::ImportLine(const std::string &line, const std::string &where)
{
    const tabREGIONINFO group = ParseGroupLine(line);
    const std::string name = NameToStore(FieldText(group.name));
    Print(FieldText(group.name) + "\r\n");
    return Queue([&] { return m_region->Add(name.c_str(), "", 0, ""); },
                 where + ": group \"" + FieldText(group.name) + "\" was not added");
}

bool GroupOpt::ImportChannelLine(const std::string &line, const std::string &where,
                                 const GroupChannelLookup &lookup)
{
    // An export writes a placement whose group is gone as an empty line.
    if (TrimBlanks(line).empty())
        return true;
    tabREGIONCHANNELINFO record;
    std::string error;
    if (!ParseGroupChannelLine(line, lookup, record, error))
        return Skip(where, error);
    const std::string name = NameToStore(FieldText(record.name));
    const std::string printed =
        FormatGroupChannelLine(record, FindGroupByGuid(FieldText(record.regguid)));
    Print(printed + "\r\n");
    return Queue(
        [&] { return m_region->ChannelAdd(record.regguid, record.changuid, name.c_str()); },
        where + ": group channel \"" + printed + "\" was not added");
}

void GroupOpt::ClearRecords()
{
    ClearGroups();
    m_groupChannels.clear();
}

bool GroupOpt::FetchGroups()
{
    const int result = RequestAndWait([this] { return m_region->Get(""); });
    if (result < 0)
        Fail("cannot read the groups of the store" + Result(result));
    return result >= 0;
}

bool GroupOpt::FetchGroupChannels()
{
    const int result = RequestAndWait([this] { return m_region->ChannelGet(""); });
    if (result < 0)
        Fail("cannot read the group channels of the store" + Result(result));
    return result >= 0;
}

const tabREGIONINFO *GroupOpt::FindGroupByName(const std::string &name) const
{
    const auto it = m_groupByName.find(name);
    return it == m_groupByName.end() ? nullptr : &m_groups[it->second];
}

const tabREGIONINFO *GroupOpt::FindGroupByGuid(const std::string &guid) const
{
    const auto it = m_groupByGuid.find(guid);
    return it == m_groupByGuid.end() ? nullptr : &m_groups[it->second];
}

void GroupOpt::AppendGroup(const tabREGIONINFO &group)
{
    m_groups.push_back(group);
    tabREGIONINFO &copy = m_groups.back();
    CopyField(copy.name, NameFromStore(copy.name));
    m_groupByName.emplace(FieldText(copy.name), m_groups.size() - 1);
    m_groupByGuid.emplace(FieldText(copy.guid), m_groups.size() - 1);
}

void GroupOpt::AppendGroupChannel(const tabREGIONCHANNELINFO &record)
{
    m_groupChannels.push_back(record);
    tabREGIONCHANNELINFO &copy = m_groupChannels.back();
    CopyField(copy.name, NameFromStore(copy.name));
}

void GroupOpt::ClearGroups()
{
    m_groups.clear();
    m_groupByName.clear();
    m_groupByGuid.clear();
}

int GroupOpt::OnRegionAdd(int sid, int result, tabREGIONINFO *record)
{
    if (result >= 0 && record)
        AppendGroup(*record);
    Answer(sid, result);
    return 0;
}

int GroupOpt::OnRegionEdit(int, int)
{
    return 0;
}

int GroupOpt::OnRegionDelete(int, int)
{
    return 0;
}

int GroupOpt::OnRegionGet(int sid, int result, tabREGIONINFO *records, int count)
{
    ClearGroups();
    Print("Load group info..\r\n");
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        AppendGroup(records[i]);
        Print(FieldText(m_groups.back().name) + "\r\n\r\n");
    }
    Print("Load " + std::to_string(count) + " group info completed\r\n");
    Answer(sid, result);
    return 0;
}

int GroupOpt::OnRegionChannelAdd(int sid, int result, tabREGIONCHANNELINFO *)
{
    // An import needs only the answer: an export reads the placements anew,
    // and keeping each here would cost the store's worker a copy per line.
    Answer(sid, result);
    return 0;
}

int GroupOpt::OnRegionChannelEdit(int, int)
{
    return 0;
}

int GroupOpt::OnRegionChannelDelete(int, int)
{
    return 0;
}

int GroupOpt::OnRegionChannelGet(int sid, int result, tabREGIONCHANNELINFO *records, int count)
{
    m_groupChannels.clear();
    Print("Load group channel info..\r\n");
    if (result < 0 || !records)
        count = 0;
    m_groupChannels.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        AppendGroupChannel(records[i]);
        const tabREGIONCHANNELINFO &copy = m_groupChannels.back();
        Print(FormatGroupChannelLine(copy, FindGroupByGuid(FieldText(copy.regguid))) + "\r\n\r\n");
    }
    Print("Load " + std::to_string(count) + " group channel info completed\r\n");
    Answer(sid, result);
    return 0;
}
