#include "migrator.h"

namespace {

enum class Section { None, Devices, Groups, GroupChannels };

} // namespace

Migrator::Migrator(MigrateContext &context)
    : m_context(context), m_devices(context), m_groups(context)
{
}

void Migrator::Init(IBizPelko *root)
{
    m_devices.Init(root);
    m_groups.Init(root);
}

bool Migrator::Import(const std::string &path, bool gbkMode)
{
    m_context.gbkMode = gbkMode;
    return ImportFromFile(path);
}

bool Migrator::Export(const std::string &path, bool gbkMode)
{
    m_context.gbkMode = gbkMode;
    // The store's own page cache, as for an import: the group channels' joins
    // look channels up at random keys, and a smaller cache reads the same
    // index pages again and again on a large store.
    return ExportToFile(path);
}

bool Migrator::ExportToFile(const std::string &path)
{
    // The lists are read and shown even when the file cannot be made, and
    // that is reported after them, as when the file was written at the end.
    DataTextFile file;
    std::string error;
    const bool open = file.OpenForExport(path, error);
    DataTextFile *out = open ? &file : nullptr;
    // A record that cannot be written whole is left out and named; the rest
    // is written all the same, and so is what a failed read let through.
    file.WriteLine(kDeviceStart);
    bool ok = m_devices.FetchDevices(out);
    file.WriteLine(kDeviceEnd);
    // The export needs no channel; a later import of this run may.
    m_devices.LoadLater();
    file.WriteLine(kGroupStart);
    ok = m_groups.FetchGroups(out) && ok;
    file.WriteLine(kGroupEnd);
    file.WriteLine(kGroupChannelStart);
    ok = m_groups.FetchGroupChannels(out) && ok;
    file.WriteLine(kGroupChannelEnd);
    if (!open || !file.Close(error)) {
        Fail(error);
        return false;
    }
    std::fflush(m_context.out);
    std::fprintf(m_context.err,
                 "DataMigrate: warning: \"%s\" holds device passwords; it is readable by its "
                 "owner only, keep it so\n",
                 path.c_str());
    return ok;
}

bool Migrator::ImportFromFile(const std::string &path)
{
    DataTextFile file;
    std::string error;
    if (!file.OpenForImport(path, error) || !CheckSections(file, path, error)) {
        Fail(error);
        return false;
    }
    bool ok = true;
    Section section = Section::None;
    std::string line;
    int number = 0;
    while (file.NextLine(line)) {
        ++number;
        const std::string where = "\"" + path + "\" line " + std::to_string(number);
        Print("\r\n");
        // A marker ends a stretch of queued lines: the next section builds on
        // what the store added.
        if (IsSectionMarker(line))
            ok = SettleQueued() && ok;
        if (line == kDeviceStart) {
            Print("Start import devie info to db.\r\n");
            m_devices.ClearRecords();
            section = Section::Devices;
        } else if (line == kDeviceEnd) {
            // Group channels are resolved against the store's devices and
            // channels (those it held and those it added): they are read when
            // the first group-channel line needs them.
            m_devices.LoadLater();
            Print("import devie info to db completed.\r\n");
            section = Section::None;
        } else if (line == kGroupStart) {
            Print("Start import group info to db.\r\n");
            m_groups.ClearRecords();
            section = Section::Groups;
        } else if (line == kGroupEnd) {
            Print("import group info to db completed.\r\n");
            section = Section::None;
        } else if (line == kGroupChannelStart) {
            Print("Start import group channel info to db.\r\n");
            section = Section::GroupChannels;
        } else if (line == kGroupChannelEnd) {
            Print("import group channel info to db completed.\r\n");
            section = Section::None;
        } else if (section == Section::Devices) {
            ok = m_devices.ImportLine(line, where) && ok;
        } else if (section == Section::Groups) {
            ok = m_groups.ImportLine(line, where) && ok;
        } else if (section == Section::GroupChannels) {
            ok = m_groups.ImportChannelLine(line, where, *this) && ok;
        }
    }
    ok = SettleQueued() && ok;
    if (file.ReadFailed(error)) {
        Fail(error);
        ok = false;
    }
    file.Close(error);
    return ok;
}

bool Migrator::SettleQueued()
{
    const bool devices = m_devices.Settle();
    return m_groups.Settle() && devices;
}

bool Migrator::CheckSections(DataTextFile &file, const std::string &path, std::string &error)
{
    // A file cut short (a full disk, a copy that stopped) lacks its last end
    // marker: importing the part would add a share of the records, and a
    // second import of the whole file would add that share twice.
    std::string open;
    int openedAt = 0;
    int number = 0;
    std::string line;
    bool whole = true;
    while (whole && file.NextLine(line)) {
        ++number;
        if (SectionEndOf(line)) {
            whole = open.empty();
            if (whole) {
                open = line;
                openedAt = number;
            }
        } else if (!open.empty() && line == SectionEndOf(open)) {
            open.clear();
        }
    }
    if (file.ReadFailed(error) || !file.Rewind(error))
        return false;
    if (open.empty())
        return true;
    error = "\"" + path + "\" is incomplete: \"" + open + "\" on line " + std::to_string(openedAt) +
            " has no \"" + SectionEndOf(open) + "\"; nothing was imported";
    return false;
}

bool Migrator::FindGroupGuid(const std::string &name, std::string &guid)
{
    return m_groups.FindGroupGuid(name, guid);
}

bool Migrator::FindDeviceGuid(const std::string &devnum, std::string &guid)
{
    return m_devices.FindDeviceGuid(devnum, guid);
}

bool Migrator::FindChannelGuid(const std::string &devguid, int channum, std::string &guid)
{
    return m_devices.FindChannelGuid(devguid, channum, guid);
}

void Migrator::Print(const char *text) const
{
    std::fputs(text, m_context.out);
}

void Migrator::Fail(const std::string &message) const
{
    std::fflush(m_context.out);
    std::fprintf(m_context.err, "DataMigrate: %s\n", message.c_str());
}
