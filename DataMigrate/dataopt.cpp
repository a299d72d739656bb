#include "dataopt.h"

#include "textcodec.h"

#include <cstring>

std::string DataOptBase::Result(int result)
{
    if (result == -1)
        return " (request not accepted)";
    if (result == kBizPelkoDeviceNumberTaken)
        return " (the store already holds a device of that number)";
    return " (result " + std::to_string(result) + ")";
}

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

bool DataOptBase::FirstPage()
{
    if (m_listing)
        return false;
    m_listing = true;
    m_count = 0;
    return true;
}

bool DataOptBase::LastPage(int sid, int result, int count, const char *what)
{
    m_count += count;
    if (result == kBizPelkoMoreRecords)
        return false;
    m_listing = false;
    if (what)
        Print("Load " + std::to_string(m_count) + " " + what + " info completed\r\n");
    Answer(sid, result);
    return true;
}

bool DataOptBase::Skip(const std::string &where, const std::string &why)
{
    return Pend(kSkipped, where + " skipped: " + why);
}

bool DataOptBase::Pend(int sid, std::string message)
{
    m_pending.push_back({sid, std::move(message)});
    return m_pending.size() < m_queueLimit || Settle();
}

// ---- DeviceOpt ----

void DeviceOpt::Init(IBizPelko *root)
{
    m_root = root;
    m_device = root->GetDevice();
    root->SetDeviceEvent(this);
}

bool DeviceOpt::ExportTo(DataTextFile &file)
{
    return FetchDevices(&file);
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
    m_loadLater = false;
    m_devices.Clear();
    m_channels.Clear();
}

bool DeviceOpt::FetchDevices(DataTextFile *file)
{
    m_loadLater = false;
    return Fetch(file, "devices", [this] { return m_device->Get(""); });
}

bool DeviceOpt::FetchChannels()
{
    return Fetch(nullptr, "channels", [this] { return m_device->ChannelGet(""); });
}

void DeviceOpt::LoadLater()
{
    ClearRecords();
    m_loadLater = true;
}

void DeviceOpt::LoadNow()
{
    if (!m_loadLater)
        return;
    m_quiet = true;
    FetchDevices();
    FetchChannels();
    m_quiet = false;
}

bool DeviceOpt::FindDeviceGuid(const std::string &devnum, std::string &guid)
{
    LoadNow();
    return m_devices.Find(devnum, guid);
}

bool DeviceOpt::FindChannelGuid(const std::string &devguid, int channum, std::string &guid)
{
    LoadNow();
    return m_channels.Find(devguid, channum, guid);
}

void DeviceOpt::AppendDevice(const tabDEVICEINFO &device)
{
    m_devices.Add(FieldText(device.devnum), FieldText(device.guid));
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
    if (FirstPage()) {
        m_devices.Clear();
        if (!m_quiet)
            Print("Load device info..\r\n");
    }
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        tabDEVICEINFO device = records[i];
        CopyField(device.name, NameFromStore(device.name));
        AppendDevice(device);
        if (m_quiet)
            continue;
        Print(FormatDeviceLine(device, LineForm::Console) + "\r\n\r\n");
        WriteFetched(
            DeviceLineFault(device), [&] { return FormatDeviceLine(device, LineForm::File); },
            [&] {
                return "device \"" + FieldText(device.name) + "\" (number \"" +
                       FieldText(device.devnum) + "\")";
            });
    }
    LastPage(sid, result, count, m_quiet ? nullptr : "device");
    return 0;
}

int DeviceOpt::OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count)
{
    if (FirstPage())
        m_channels.Clear();
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i)
        m_channels.Add(FieldText(records[i].devguid), records[i].channum,
                       FieldText(records[i].changuid));
    LastPage(sid, result, count, nullptr);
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
    return FetchGroups(&file);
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
                                 GroupChannelLookup &lookup)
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
        FormatGroupChannelLine(record, FindGroupName(FieldText(record.regguid)));
    Print(printed + "\r\n");
    return Queue(
        [&] { return m_region->ChannelAdd(record.regguid, record.changuid, name.c_str()); },
        where + ": group channel \"" + printed + "\" was not added");
}

void GroupOpt::ClearRecords()
{
    ClearGroups();
}

bool GroupOpt::FetchGroups(DataTextFile *file)
{
    return Fetch(file, "groups", [this] { return m_region->Get(""); });
}

bool GroupOpt::FetchGroupChannels(DataTextFile *file)
{
    return Fetch(file, "group channels", [this] { return m_region->ChannelGet(""); });
}

bool GroupOpt::FindGroupGuid(const std::string &name, std::string &guid) const
{
    const auto it = m_groupByName.find(name);
    if (it == m_groupByName.end())
        return false;
    guid = m_groups[it->second].second;
    return true;
}

const std::string *GroupOpt::FindGroupName(const std::string &guid) const
{
    const auto it = m_groupByGuid.find(guid);
    return it == m_groupByGuid.end() ? nullptr : &m_groups[it->second].first;
}

const std::string &GroupOpt::AppendGroup(const tabREGIONINFO &group)
{
    // Cut as the record's field cuts it.
    tabREGIONINFO copy{};
    CopyField(copy.name, NameFromStore(group.name));
    m_groups.emplace_back(FieldText(copy.name), FieldText(group.guid));
    m_groupByName.emplace(m_groups.back().first, m_groups.size() - 1);
    m_groupByGuid.emplace(m_groups.back().second, m_groups.size() - 1);
    return m_groups.back().first;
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
    if (FirstPage()) {
        ClearGroups();
        Print("Load group info..\r\n");
    }
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        const std::string &name = AppendGroup(records[i]);
        Print(name + "\r\n\r\n");
        tabREGIONINFO group{};
        CopyField(group.name, name);
        WriteFetched(
            GroupLineFault(group), [&] { return name; }, [&] { return "group \"" + name + "\""; });
    }
    LastPage(sid, result, count, "group");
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
    if (FirstPage())
        Print("Load group channel info..\r\n");
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        tabREGIONCHANNELINFO record = records[i];
        CopyField(record.name, NameFromStore(record.name));
        const std::string *group = FindGroupName(FieldText(record.regguid));
        Print(FormatGroupChannelLine(record, group) + "\r\n\r\n");
        WriteFetched(
            GroupChannelLineFault(record, group),
            [&] { return FormatGroupChannelLine(record, group); },
            [&] {
                return "group channel \"" + FieldText(record.name) + "\" (device \"" +
                       FieldText(record.devnum) + "\" channel " + std::to_string(record.channum) +
                       ")";
            });
    }
    LastPage(sid, result, count, "group channel");
    return 0;
}
