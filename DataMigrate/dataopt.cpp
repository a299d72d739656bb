/*
 * Moves devices, groups and group channels between text lines and a store that answers through
 * callbacks. An import line is parsed, its name converted to the store's encoding and its add
 * queued; the callback files the result under the request's sid, and Settle later matches results
 * to queued lines and reports them. An export asks for a listing, whose pages arrive in the Get
 * callbacks, are printed and written, and answer the request with the last page. The same
 * listings, read quietly, fill the lookups that turn device numbers, channels and group names into
 * guids. Init has to come before any request.
 */
#include "dataopt.h"

#include "textcodec.h"

#include <cstring>

std::string DataOptBase::Result(int result)
{
    // Each text starts with a space because Settle appends it straight to the pending message.
    switch (result) {
    case -1:
        return " (request not accepted)";
    case kBizPelkoDeviceNumberTaken:
        return " (the store already holds a device of that number)";
    case kBizPelkoChannelPlaced:
        return " (the store already places that channel in that group)";
    case kBizPelkoGroupNameTaken:
        return " (the store already holds a group of that name)";
    case kBizPelkoStoreBusy:
        return " (the store is busy: another program holds it locked)";
    case kBizPelkoStoreReadOnly:
        return " (the store is read-only)";
    case kBizPelkoStoreFull:
        return " (the store is full)";
    default:
        return " (result " + std::to_string(result) + ")";
    }
}

// ---- DataOptBase ----

void DataOptBase::Answer(int sid, int result)
{
    // The result is stored and the count lowered under one lock, so a waiter that sees zero also
    // finds all the results. With three requests out, only the third answer wakes it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[sid] = result;
    if (--m_outstanding == 0)
        m_ready.notify_one();
}

int DataOptBase::WaitFor(int sid)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for the whole batch, not just for this sid. In Settle the first call therefore does
    // the waiting, and the later ones return at once while nothing new is sent.
    m_ready.wait(lock, [this] { return m_outstanding == 0; });
    const auto it = m_results.find(sid);
    // Every sent request is answered once; an answer that is not there is
    // a failure all the same.
    if (it == m_results.end())
        return -1;
    const int result = it->second;
    // Taken out once read, so the map does not grow from batch to batch and an old result cannot
    // be read again.
    m_results.erase(it);
    return result;
}

bool DataOptBase::Settle()
{
    // Reports go out in the order the lines were queued, whatever order the answers came in.
    // Skipped lines, unsent requests and negative results make the return value false.
    bool ok = true;
    for (const Pending &pending : m_pending) {
        if (pending.sid == kSkipped) {
            Fail(pending.message);
            ok = false;
            continue;
        }
        const int result = pending.sid == kNotSent ? -1 : WaitFor(pending.sid);
        // A record the store already holds is reported but is no failure: ok stays as it was, so
        // importing the same file twice can still succeed.
        if (result < 0 && pending.heldResult != 0 && result == pending.heldResult) {
            Fail(pending.held);
        } else if (result < 0) {
            Fail(pending.message + Result(result));
            ok = false;
        }
    }
    m_pending.clear();
    return ok;
}

std::string DataOptBase::NameFromStore(const char *name) const
{
    // The conversion works in place, so it is done on a copy. In gbkMode the text passes through
    // unchanged, here and in NameToStore, which is the reverse step.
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
    // Flushes the normal output first, so that the error appears after the lines printed before it
    // when both streams go to the same place.
    std::fflush(m_context.out);
    std::fprintf(m_context.err, "DataMigrate: %s\n", message.c_str());
}

bool DataOptBase::FirstPage()
{
    // True for the first page of a listing only. The flag stays set until LastPage sees the end,
    // so the callbacks clear their records and print their heading once per listing, not once per
    // page.
    if (m_listing)
        return false;
    m_listing = true;
    m_count = 0;
    return true;
}

bool DataOptBase::LastPage(int sid, int result, int count, const char *what)
{
    // Adds up the pages: 100, 100 and 40 records print a count of 240, once, with the last page.
    m_count += count;
    if (result == kBizPelkoMoreRecords)
        return false;
    m_listing = false;
    if (what)
        Print("Load " + std::to_string(m_count) + " " + what + " info completed\r\n");
    // Answered only now, so a waiter wakes after all pages are handled and the closing line is
    // printed. A failed listing also gets here, which keeps the waiter from hanging.
    Answer(sid, result);
    return true;
}

bool DataOptBase::Skip(const std::string &where, const std::string &why)
{
    // Queued rather than printed at once, so the message keeps its place among the results of the
    // lines around it.
    return Pend({kSkipped, where + " skipped: " + why, 0, {}});
}

bool DataOptBase::Pend(Pending pending)
{
    m_pending.push_back(std::move(pending));
    // With a limit of 4, three entries return true at once and the fourth settles the batch and
    // returns its outcome. A false may thus concern an earlier line, and a last, partly filled
    // batch stays pending until Settle is called.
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
    // Only this copy is in the store's encoding; device.name stays as the file has it, for the
    // console and the messages.
    const std::string name = NameToStore(FieldText(device.name));
    Print(FormatDeviceLine(device, LineForm::Console) + "\r\n");
    // The store refuses a number it holds (letter case aside) once the batch
    // that wrote it committed, whoever wrote it: that device is left as it is.
    const std::string what = where + ": device \"" + FieldText(device.name) + "\"";
    // The lambda borrows name and device by reference, so it must run before this method returns.
    return Queue(
        [&] {
            return m_device->Add(name.c_str(), device.devnum, device.user, device.pwd, device.ip,
                                 device.port, device.chcount, 0, device.type);
        },
        what + " was not added", kBizPelkoDeviceNumberTaken,
        what + " held: the store already holds a device of that number");
}

void DeviceOpt::ClearRecords()
{
    LoadLater();
}

bool DeviceOpt::FetchDevices(DataTextFile *file)
{
    // Cleared before the request goes out, so one LoadLater leads to one load, and LoadNow returns
    // early from then on.
    m_loadLater = false;
    return Fetch(file, "devices", [this] { return m_device->Get(""); });
}

bool DeviceOpt::FetchChannels()
{
    return Fetch(nullptr, "channels", [this] { return m_device->ChannelGet(""); });
}

void DeviceOpt::LoadLater()
{
    m_devices.Clear();
    m_channels.Clear();
    m_loadLater = true;
}

void DeviceOpt::LoadNow()
{
    if (!m_loadLater)
        return;
    // Set across both fetches because OnDeviceGet reads it on each page: when quiet it fills the
    // lookup and neither prints nor writes lines.
    m_quiet = true;
    FetchDevices();
    FetchChannels();
    m_quiet = false;
}

bool DeviceOpt::FindDeviceGuid(const std::string &devnum, std::string &guid)
{
    // Loading waits until a lookup needs it, so an import that never asks for a guid does not read
    // the store's devices.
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

int DeviceOpt::OnDeviceAdd(int sid, int result, tabDEVICEINFO *)
{
    // An import needs only the answer: group-channel lines read the store's
    // devices once the device section is settled (LoadLater), and keeping
    // each here would cost the store's worker a copy per line.
    Answer(sid, result);
    return 0;
}

int DeviceOpt::OnDeviceEdit(int, int)
{
    // No request to edit or delete is sent from here, so there is no sid to answer.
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
    // A failed page counts as empty but still runs on to LastPage, which must answer the request.
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        // Works on a copy, so the name can be converted without changing the caller's record.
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
    // Channels are keyed by the device's guid and the channel number, since a number alone does
    // not tell two devices' channels apart.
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
    const std::string fileName = FieldText(group.name);
    const std::string name = NameToStore(fileName);
    Print(fileName + "\r\n");
    const std::string what = where + ": group \"" + fileName + "\"";
    // The store decides, in the add's own transaction, whether it holds a
    // group of that name (letter case aside), whoever wrote it: a held group
    // is used, not added again. The groups that lines name are read from the
    // store once the section is settled.
    m_loaded = false;
    // The group's name is all that is sent from the line; the other arguments are fixed.
    return Queue([&] { return m_region->Add(name.c_str(), "", 0, ""); }, what + " was not added",
                 kBizPelkoGroupNameTaken,
                 what + " held: the store already holds a group of that name");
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
    // Only the name is converted; the two guids go to the store as the parser filled them in.
    const std::string name = NameToStore(FieldText(record.name));
    const std::string printed =
        FormatGroupChannelLine(record, FindGroupName(FieldText(record.regguid)));
    Print(printed + "\r\n");
    const std::string what = where + ": group channel \"" + printed + "\"";
    return Queue(
        [&] { return m_region->ChannelAdd(record.regguid, record.changuid, name.c_str()); },
        what + " was not added", kBizPelkoChannelPlaced,
        what + " held: the store already places that channel in that group");
}

void GroupOpt::ClearRecords()
{
    // The next line that needs them reads the store's.
    ClearGroups();
    m_loaded = false;
}

bool GroupOpt::LoadGroups()
{
    if (m_loaded)
        return true;
    m_quiet = true;
    // OnRegionGet sets m_loaded, not this method, so after a failed read the next call asks the
    // store again.
    const bool read = FetchGroups();
    m_quiet = false;
    return read;
}

bool GroupOpt::FetchGroups(DataTextFile *file)
{
    return Fetch(file, "groups", [this] { return m_region->Get(""); });
}

bool GroupOpt::FetchGroupChannels(DataTextFile *file)
{
    return Fetch(file, "group channels", [this] { return m_region->ChannelGet(""); });
}

bool GroupOpt::FindGroupGuid(const std::string &name, std::string &guid)
{
    LoadGroups();
    // The exact name is tried first, then the case-folded one: if the store holds "Lobby", a line
    // that says "LOBBY" misses the first lookup and hits the second. Both sides fold the store's
    // form of the name, so the keys agree.
    auto it = m_groupByName.find(name);
    if (it == m_groupByName.end()) {
        // The store holds one group to a name, letter case aside.
        it = m_groupByFoldedName.find(FoldAsciiCase(NameToStore(name)));
        if (it == m_groupByFoldedName.end())
            return false;
    }
    guid = m_groups[it->second].second;
    return true;
}

const std::string *GroupOpt::FindGroupName(const std::string &guid) const
{
    // Looks only at the groups already read and starts no fetch, so a callback can use it. The
    // pointer leads into m_groups and must not be kept across ClearGroups or AppendGroup.
    const auto it = m_groupByGuid.find(guid);
    return it == m_groupByGuid.end() ? nullptr : &m_groups[it->second].first;
}

const std::string &GroupOpt::AppendGroup(const tabREGIONINFO &group)
{
    // Cut as the record's field cuts it.
    tabREGIONINFO copy{};
    CopyField(copy.name, NameFromStore(group.name));
    m_groups.emplace_back(FieldText(copy.name), FieldText(group.guid));
    // The maps hold positions in m_groups rather than pointers, so they stay right as it grows.
    // All four containers have to be filled and cleared together.
    m_groupByName.emplace(m_groups.back().first, m_groups.size() - 1);
    m_groupByFoldedName.emplace(FoldAsciiCase(FieldText(group.name)), m_groups.size() - 1);
    m_groupByGuid.emplace(m_groups.back().second, m_groups.size() - 1);
    return m_groups.back().first;
}

void GroupOpt::ClearGroups()
{
    m_groups.clear();
    m_groupByName.clear();
    m_groupByFoldedName.clear();
    m_groupByGuid.clear();
}

int GroupOpt::OnRegionAdd(int sid, int result, tabREGIONINFO *)
{
    // An import needs only the answer: group-channel lines read the store's
    // groups, those held and those added, once the section is settled.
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
        if (!m_quiet)
            Print("Load group info..\r\n");
    }
    if (result < 0 || !records)
        count = 0;
    for (int i = 0; i < count; ++i) {
        const std::string &name = AppendGroup(records[i]);
        if (m_quiet)
            continue;
        Print(name + "\r\n\r\n");
        tabREGIONINFO group{};
        CopyField(group.name, name);
        WriteFetched(
            GroupLineFault(group), [&] { return name; }, [&] { return "group \"" + name + "\""; });
    }
    // Set before LastPage, because that call may wake the thread that reads m_loaded next. Pages
    // before the last leave it alone, and a failed listing leaves it false.
    if (result != kBizPelkoMoreRecords)
        m_loaded = result >= 0;
    LastPage(sid, result, count, m_quiet ? nullptr : "group");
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
        // Needs the groups to have been read beforehand. It is null when no group has that guid,
        // and both the formatter and the fault check are handed that null.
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
