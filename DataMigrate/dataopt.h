#pragma once

#include "datatextfile.h"
#include "migrateformat.h"
#include "recordindex.h"
#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// What every command shares: the code-page mode and where messages go.
struct MigrateContext
{
    // True: the store already holds GBK text and names pass unconverted.
    bool gbkMode = false;
    std::FILE *out = stdout;
    std::FILE *err = stderr;
};

// A data object: queues requests to the client library and waits for the
// answers its sink hands over on a library thread. An import queues a whole
// stretch of lines before it waits, so the store writes them in a few
// transactions instead of one each; what went wrong is reported afterwards, in
// line order.
class DataOptBase
{
public:
    // `queueLimit`: lines queued before waiting (see Pend).
    DataOptBase(MigrateContext &context, std::size_t queueLimit)
        : m_context(context), m_queueLimit(queueLimit)
    {
    }
    virtual ~DataOptBase() = default;

    virtual void Init(IBizPelko *root) = 0;
    // Reads every record from the store, listing it on the console, and
    // writes the line of each as it comes when the line reads back whole;
    // false after a failed read or after naming the others on stderr.
    virtual bool ExportTo(DataTextFile &file) = 0;
    // Queues the line's record. A line that is skipped or a record the store
    // does not add is reported on stderr, naming the line by `where`, when the
    // queued lines are settled; false then. A record the store holds already
    // is not written again and is named there too, as held, without failing.
    // A blank line carries no record and is passed over.
    virtual bool ImportLine(const std::string &line, const std::string &where) = 0;
    virtual void ClearRecords() = 0;
    // Waits for every queued line's answer and reports the failures and the
    // held records in line order; false when there was a failure.
    bool Settle();

protected:
    // Sends through `send` (which returns the sequence number or -1) and waits
    // for the answer. Returns the sink's result, or -1 when nothing was sent.
    template <typename Send> int RequestAndWait(Send send)
    {
        const int sid = SendCounted(send);
        return sid < 0 ? -1 : WaitFor(sid);
    }
    // Sends through `send` without waiting; `failure` names the line and its
    // record when the store does not add it, and `held` when the store answers
    // `heldResult`: it holds the record already. True unless this filled the
    // queue and settling it found a failure.
    template <typename Send>
    bool Queue(Send send, std::string failure, int heldResult = 0, std::string held = {})
    {
        return Pend({SendCounted(send), std::move(failure), heldResult, std::move(held)});
    }
    // Fetches through `send` (a get of every record), whose records the sink
    // takes a page at a time, writing their lines to `file` when there is
    // one; names `what` on stderr when the read fails. False then, or when a
    // line was left out.
    template <typename Send> bool Fetch(DataTextFile *file, const char *what, Send send)
    {
        m_file = file;
        m_written = true;
        const int result = RequestAndWait(send);
        m_file = nullptr;
        if (result < 0)
            Fail(std::string("cannot read the ") + what + " of the store" + Result(result));
        return result >= 0 && m_written;
    }
    // True on the first page of a fetch.
    bool FirstPage();
    // Counts the page's records. On the fetch's last page, prints "Load <n>
    // <what> info completed" (unless `what` is null) and hands the result
    // over; false while more pages follow.
    bool LastPage(int sid, int result, int count, const char *what);
    // Writes a fetched record's line to the fetch's file, as WriteChecked.
    template <typename Line, typename Record>
    void WriteFetched(const std::string &fault, Line line, Record record)
    {
        if (m_file)
            m_written = WriteChecked(*m_file, fault, line, record) && m_written;
    }
    // Reports the line as skipped when the queue is settled; true until then.
    bool Skip(const std::string &where, const std::string &why);
    // The sink's very last step.
    void Answer(int sid, int result);
    // Names pass through the mode's conversion on the way in and out.
    std::string NameFromStore(const char *name) const;
    std::string NameToStore(const std::string &name) const;
    void Print(const std::string &text) const;
    // A line on stderr: a failure, or a record left as the store holds it.
    void Fail(const std::string &message) const;
    // Writes the text `line()` makes unless `fault` says it would not read
    // back; false after naming the record (`record()`) on stderr then.
    template <typename Line, typename Record>
    bool WriteChecked(DataTextFile &file, const std::string &fault, Line line, Record record) const
    {
        if (!fault.empty()) {
            Fail(record() + " not exported: " + fault);
            return false;
        }
        file.WriteLine(line());
        return true;
    }

    MigrateContext &m_context;
    // A fetch that prints nothing: the records are only kept.
    bool m_quiet = false;

private:
    static constexpr int kNotSent = -1;
    static constexpr int kSkipped = -2;

    struct Pending
    {
        int sid;             // or kNotSent; or kSkipped: reported as it is
        std::string message; // the result is added to it
        int heldResult = 0;  // the store's answer that it holds the record
        std::string held;    // reported then instead, without failing
    };

    template <typename Send> int SendCounted(Send send)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_outstanding;
        }
        const int sid = send();
        if (sid < 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_outstanding;
        }
        return sid < 0 ? kNotSent : sid;
    }
    // Adds a line to the queue; settles it once it is full.
    bool Pend(Pending pending);
    // Waits until every sent request is answered, then takes `sid`'s result.
    int WaitFor(int sid);

    static std::string Result(int result);

    // The fetch in progress.
    DataTextFile *m_file = nullptr;
    bool m_written = true;
    bool m_listing = false;
    int m_count = 0;

    const std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    int m_outstanding = 0;
    std::unordered_map<int, int> m_results; // sid -> result
    std::vector<Pending> m_pending;
};

// Devices and the channels of all devices. A fetch hands its records on as
// the store yields them (to the console and, in an export, to the file);
// what is kept is only what group-channel lines are resolved against.
class DeviceOpt : public IBizPelkoDeviceEvent, public DataOptBase
{
public:
    // A device line writes a row for the device and one per channel, and its
    // queued add holds a large record until its batch is written: 10,000 of
    // them make a batch of as many rows as 60,000 placements, in less memory.
    explicit DeviceOpt(MigrateContext &context) : DataOptBase(context, 10000) {}

    void Init(IBizPelko *root) override;
    bool ExportTo(DataTextFile &file) override;
    bool ImportLine(const std::string &line, const std::string &where) override;
    void ClearRecords() override;

    // Lists every device on the console; with a file, writes each device's
    // line to it as it comes (ExportTo).
    bool FetchDevices(DataTextFile *file = nullptr);
    bool FetchChannels();
    // Leaves the devices and channels to be read from the store when a
    // group-channel line first needs them, so that a line finds every device
    // the store holds, whoever wrote it: an export lists every device but
    // keeps none, and needs no channel at all. So it is at the start.
    void LoadLater();
    bool FindDeviceGuid(const std::string &devnum, std::string &guid);
    bool FindChannelGuid(const std::string &devguid, int channum, std::string &guid);

    int OnDeviceAdd(int sid, int result, tabDEVICEINFO *record) override;
    int OnDeviceEdit(int sid, int result) override;
    int OnDeviceDelete(int sid, int result) override;
    int OnDeviceGet(int sid, int result, tabDEVICEINFO *records, int count) override;
    int OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count) override;

private:
    void AppendDevice(const tabDEVICEINFO &device);
    // Reads what LoadLater left, without a word on the console.
    void LoadNow();

    IBizPelko *m_root = nullptr;
    IBizPelkoDevice *m_device = nullptr;
    DeviceIndex m_devices;
    ChannelIndex m_channels;
    bool m_loadLater = true;
};

// Groups (areas) and the channels placed in them. The groups are kept (they
// are few, and group-channel lines name them); the channels in groups go to
// the console and the file as the store yields them.
class GroupOpt : public DataOptBase, public IBizPelkoRegionEvent
{
public:
    // Enough lines for the store's batches, few enough that sequence numbers
    // (16 bits) stay unique among them.
    explicit GroupOpt(MigrateContext &context) : DataOptBase(context, 60000) {}

    void Init(IBizPelko *root) override;
    bool ExportTo(DataTextFile &file) override;
    bool ImportLine(const std::string &line, const std::string &where) override;
    void ClearRecords() override;

    // Lists every group on the console; with a file, writes each group's line
    // to it as it comes.
    bool FetchGroups(DataTextFile *file = nullptr);
    // Lists every group channel on the console; with a file, writes each one's
    // line to it as it comes (false after naming on stderr the records whose
    // line would not read back whole).
    bool FetchGroupChannels(DataTextFile *file = nullptr);
    // One group-channel line, resolved against `lookup`; reported as ImportLine.
    bool ImportChannelLine(const std::string &line, const std::string &where,
                           GroupChannelLookup &lookup);
    // The first group of that name that the store holds (read from it, without
    // a word on the console, when not known yet), whoever wrote it; a name
    // that no group has as it is written finds the first group whose name
    // differs only in the case of its ASCII letters, as the store compares
    // names.
    bool FindGroupGuid(const std::string &name, std::string &guid);
    // The name of the first known group with that guid, or null.
    const std::string *FindGroupName(const std::string &guid) const;

    int OnRegionAdd(int sid, int result, tabREGIONINFO *record) override;
    int OnRegionEdit(int sid, int result) override;
    int OnRegionDelete(int sid, int result) override;
    int OnRegionGet(int sid, int result, tabREGIONINFO *records, int count) override;
    int OnRegionChannelAdd(int sid, int result, tabREGIONCHANNELINFO *record) override;
    int OnRegionChannelEdit(int sid, int result) override;
    int OnRegionChannelDelete(int sid, int result) override;
    int OnRegionChannelGet(int sid, int result, tabREGIONCHANNELINFO *records, int count) override;

private:
    // Keeps the group's name and guid; returns the name as the file shows it.
    const std::string &AppendGroup(const tabREGIONINFO &group);
    void ClearGroups();
    // Reads the store's groups quietly unless they are known; false when
    // they cannot be read.
    bool LoadGroups();

    IBizPelkoRegion *m_region = nullptr;
    std::vector<std::pair<std::string, std::string>> m_groups; // name, guid
    std::unordered_map<std::string, std::size_t> m_groupByName;
    // By the name as the store holds it, folded as the store compares it.
    std::unordered_map<std::string, std::size_t> m_groupByFoldedName;
    std::unordered_map<std::string, std::size_t> m_groupByGuid;
    // Whether m_groups holds the store's groups: not after a group line.
    bool m_loaded = false;
};
