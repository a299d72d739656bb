#pragma once

#include "dataopt.h"
#include "migrateshell.h"

// The commands' work on the local store: fetch everything and export it, or
// import a file, through the two data objects that live for the whole run.
class Migrator : public CommandRunner, private GroupChannelLookup
{
public:
    explicit Migrator(MigrateContext &context);

    // Takes the entity interfaces and registers the sinks.
    void Init(IBizPelko *root);

    bool Import(const std::string &path, bool gbkMode) override;
    bool Export(const std::string &path, bool gbkMode) override;

    // Reads everything from the store, listing it on the console, and writes
    // each record to the file as it comes.
    bool ExportToFile(const std::string &path);
    bool ImportFromFile(const std::string &path);

private:
    // False, with `error` set, when a section of the file has no end marker.
    static bool CheckSections(DataTextFile &file, const std::string &path, std::string &error);
    // Waits for the queued lines and reports their failures; false when there was one.
    bool SettleQueued();
    bool FindGroupGuid(const std::string &name, std::string &guid) override;
    bool FindDeviceGuid(const std::string &devnum, std::string &guid) override;
    bool FindChannelGuid(const std::string &devguid, int channum, std::string &guid) override;
    void Print(const char *text) const;
    void Fail(const std::string &message) const;

    MigrateContext &m_context;
    DeviceOpt m_devices;
    GroupOpt m_groups;
};
