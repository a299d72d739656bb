// Feeds arbitrary bytes to the alarm record conversions as the library would
// hand them over: each kind of record array is an exact copy of the bytes (no
// terminator anywhere), so any read past a field or a record is caught. The
// handling record is built back from what was read.
#include "alarmrecords_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace PELKO_ALARM_MODULE;

namespace {

// A field read holds at most its width in UTF-16 units.
void check(const QString &text, int width)
{
    if (text.size() > width)
        std::abort();
}

// A handling record's texts end inside their fields, whole characters only.
void checkHandling(const AlarmHint &hint)
{
    const AlarmHandleInfo info = alarmHandleInfo(hint);
    const char *guidEnd =
        static_cast<const char *>(std::memchr(info.szAlarmGuid, 0, sizeof info.szAlarmGuid));
    const char *describeEnd = static_cast<const char *>(
        std::memchr(info.szHandleDescribe, 0, sizeof info.szHandleDescribe));
    if (!guidEnd || !describeEnd)
        std::abort();
    const QString guid = QString::fromUtf8(info.szAlarmGuid, int(guidEnd - info.szAlarmGuid));
    if (!hint.alarmGuid.startsWith(guid))
        std::abort();
}

template <typename Record> std::vector<Record> records(const uint8_t *data, size_t size)
{
    std::vector<Record> out(size / sizeof(Record));
    if (!out.empty())
        std::memcpy(out.data(), data, out.size() * sizeof(Record));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto alarms = records<AlarmInfo>(data, size);
    const int alarmCount = int(alarms.size());
    for (const AlarmHint &hint : getAlarmHintList(alarms.data(), alarmCount)) {
        check(hint.alarmDescribe, 100);
        checkHandling(hint);
    }
    if (alarmCount > 0) {
        const AlarmHint hint = convertAlarmInfoToAlarmHint(&alarms.back());
        check(hint.areaGuid, 64);
        checkHandling(hint);
    }

    const auto stored = records<AlarmInfoInDB>(data, size);
    for (AlarmHint hint : getAlarmHintList(stored.data(), int(stored.size()))) {
        check(hint.handler, 32);
        check(hint.handleDescribe, 100);
        checkHandling(hint);
    }

    const auto types = records<AlarmType>(data, size);
    const std::vector<char> device(data, data + size);
    getDeviceAlarmHintList(nullptr, nullptr, types.data(), int(types.size()));
    if (!device.empty() && device.back() == '\0')
        getDeviceAlarmHintList(device.data(), device.data(), types.data(), int(types.size()));

    const auto entries = records<Language>(data, size);
    for (const AlarmTypeDict &entry : getAlarmTypeDictList(entries.data(), int(entries.size())))
        check(entry.typeName, 100);
    return 0;
}
