/*
 * Turns request numbers into text for the watchdog and reads figures out of its replies with
 * cJSON. Each reader parses the given bytes anew and frees the tree before it returns, so no state
 * is kept between calls. A failed parse, a root that is not an object and a missing entry are all
 * reported as failure, while odd numbers are truncated, saturated or replaced by 0.
 */
#include "watchreply.h"

#include <cJSON.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

struct JsonDeleter
{
    void operator()(cJSON *json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

JsonPtr parse(const char *reply, size_t length)
{
    if (!reply || length == 0)
        return nullptr;
    JsonPtr json(cJSON_ParseWithLength(reply, length));
    if (!json || !cJSON_IsObject(json.get()))
        return nullptr;
    return json;
}

// The integer part of a number, saturated to the target type: a watchdog that
// reports an out-of-range figure must not make the conversion undefined.
template <typename T> T integerPart(double value)
{
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The int64_t maximum rounds up to 2^63 as a double, which no longer fits, so equality must
    // saturate too.
    if (truncated >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(truncated);
}

bool numberOf(const cJSON *object, const char *key, int *value)
{
    // cJSON_GetObjectItem matches keys without regard to case.
    const cJSON *item = cJSON_GetObjectItem(object, key);
    // False for a null item as well, which covers a missing key.
    if (!cJSON_IsNumber(item))
        return false;
    *value = integerPart<int>(item->valuedouble);
    return true;
}

// A non-array entry, an index past the end and a non-number all give 0: [1] reads as 1, 0, 0.
template <typename T> T entryNumber(const cJSON *entry, int index)
{
    const cJSON *item = cJSON_IsArray(entry) ? cJSON_GetArrayItem(entry, index) : nullptr;
    return cJSON_IsNumber(item) ? integerPart<T>(item->valuedouble) : T(0);
}

const cJSON *diskArray(const cJSON *object)
{
    const cJSON *disks = cJSON_GetObjectItem(object, "diskInfo");
    return cJSON_IsArray(disks) ? disks : nullptr;
}

} // namespace

std::string watchRequestText(int mt)
{
    JsonPtr object(cJSON_CreateObject());
    if (!object || !cJSON_AddNumberToObject(object.get(), "mt", mt))
        return {};
    // cJSON allocates the printed text, so cJSON_free has to release it.
    std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_Print(object.get()), &cJSON_free);
    if (!printed)
        return {};
    return std::string(printed.get()) + "\r\n";
}

bool watchReplyValue(const char *reply, size_t length, const char *key, int *value)
{
    const JsonPtr json = parse(reply, length);
    return json && numberOf(json.get(), key, value);
}

bool watchReplyCPU(const char *reply, size_t length, int *systemCPU, int *processCPU)
{
    const JsonPtr json = parse(reply, length);
    // Locals keep the caller's integers unchanged when only the first figure is found.
    int system = 0;
    int process = 0;
    if (!json || !numberOf(json.get(), "systemCPU", &system) ||
        !numberOf(json.get(), "processCPU", &process))
        return false;
    *systemCPU = system;
    *processCPU = process;
    return true;
}

int watchReplyDiskCount(const char *reply, size_t length)
{
    const JsonPtr json = parse(reply, length);
    const cJSON *disks = json ? diskArray(json.get()) : nullptr;
    return disks ? cJSON_GetArraySize(disks) : -1;
}

int watchReplyDisks(const char *reply, size_t length, DiskInfo *out, int capacity)
{
    const JsonPtr json = parse(reply, length);
    const cJSON *disks = json ? diskArray(json.get()) : nullptr;
    if (!disks)
        return -1;
    int written = 0;
    // Following the sibling links avoids a search from the head for each index.
    for (const cJSON *entry = disks->child; entry && written < capacity; entry = entry->next) {
        // An entry with fewer than three numbers keeps its place, with 0 for
        // what is missing, so record i still matches entry i.
        DiskInfo &disk = out[written++];
        disk.first = entryNumber<int32_t>(entry, 0);
        disk.second = entryNumber<int64_t>(entry, 1);
        disk.third = entryNumber<int64_t>(entry, 2);
    }
    return written;
}
