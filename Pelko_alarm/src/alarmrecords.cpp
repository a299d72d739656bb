/*
 * Reads the fixed-width character arrays of the library's records into strings and times, and
 * packs strings back into such arrays for a handling request. Record fields are read through
 * fieldText(), which stays within the array's width. commonFields() copies what both alarm records
 * share and the converters add what is particular to each; the alarm lists run through one
 * template that picks the conversion by the record's type.
 */
#include "alarmrecords_p.h"

#include <codepage/codepage.h>

#include <QCoreApplication>

#include <cstring>

namespace PELKO_ALARM_MODULE {

namespace {

// Case matters here: MM is the month and mm the minutes, and hh without an AM/PM mark counts 24
// hours, so 14:07:09 is read as an afternoon time.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The width is deduced from the array's type, so it cannot disagree with the field, and a plain
// pointer does not compile.
template <size_t Width> QString text(const char (&field)[Width])
{
    return fieldText(field, int(Width));
}

// The fields both alarm records hold at the same offsets.
template <typename Record> AlarmHint commonFields(const Record &alarm)
{
    AlarmHint hint;
    hint.alarmGuid = text(alarm.szAlarmGuid);
    hint.deviceId = text(alarm.szDeviceNo);
    hint.deviceType = text(alarm.szDeviceType);
    hint.alarmType = text(alarm.szAlarmType);
    hint.alarmSubType = text(alarm.szAlarmSubType);
    hint.alarmDescribe = text(alarm.szAlarmDescribe);
    // Text that does not match the format, an empty field included, gives an invalid QDateTime
    // rather than an error.
    hint.alarmTime = QDateTime::fromString(text(alarm.szAlarmTime), TimeFormat);
    return hint;
}

AlarmHint pageAlarm(const AlarmInfo &alarm)
{
    // The area the server names decides whose alarm it is; the area's count
    // belongs to notices only.
    AlarmHint hint = commonFields(alarm);
    hint.areaGuid = text(alarm.szAreaGuid);
    return hint;
}

AlarmHint pageAlarm(const AlarmInfoInDB &alarm)
{
    return convertAlarmInfoInDBToAlarmHint(&alarm);
}

template <typename Record> AlarmHintList page(const Record *alarms, int count)
{
    AlarmHintList list;
    if (!alarms || count < 1)
        return list;
    list.reserve(count);
    // Overload resolution on the record type selects the matching pageAlarm().
    for (int i = 0; i < count; ++i)
        list.append(pageAlarm(alarms[i]));
    return list;
}

// Copies text into a zero-filled field, cut to the field less one byte.
template <size_t Width> void putText(char (&field)[Width], const QString &value)
{
    // Writes no NUL itself: the terminator is the zero already in the field. With a field of 8
    // bytes and three characters of 3 bytes each, the limit is 7, so two characters (6 bytes) are
    // copied and the last 2 bytes stay zero.
    const QByteArray utf8 = value.toUtf8();
    const int length = utf8FitLength(utf8.constData(), utf8.size(), int(Width) - 1);
    std::memcpy(field, utf8.constData(), size_t(length));
}

} // namespace

QString fieldText(const char *field, int width)
{
    if (!field || width <= 0)
        return QString();
    // The search is bounded because a full field may have no NUL: with a width of 8, "abc" and a
    // NUL give length 3, while eight letters without one give 8.
    const void *end = std::memchr(field, '\0', size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - field) : width;
    return QString::fromUtf8(field, length);
}

QString argumentText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

AlarmHint convertAlarmInfoToAlarmHint(const AlarmInfo *alarm)
{
    if (!alarm)
        return AlarmHint();
    AlarmHint hint = commonFields(*alarm);
    hint.areaGuid = text(alarm->szAreaGuid);
    hint.areaUnhandleCount = alarm->nAreaUnhandleCount;
    return hint;
}

// Leaves areaGuid empty, which makes isOperatorsAlarm() judge such an alarm by its device number.
AlarmHint convertAlarmInfoInDBToAlarmHint(const AlarmInfoInDB *alarm)
{
    if (!alarm)
        return AlarmHint();
    AlarmHint hint = commonFields(*alarm);
    hint.handler = text(alarm->szHandler);
    hint.handleTime = QDateTime::fromString(text(alarm->szHandleTime), TimeFormat);
    hint.handleDescribe = text(alarm->szHandleDescribe);
    return hint;
}

AlarmHintList getAlarmHintList(const AlarmInfo *alarms, int count)
{
    return page(alarms, count);
}

AlarmHintList getAlarmHintList(const AlarmInfoInDB *alarms, int count)
{
    return page(alarms, count);
}

AlarmHintList getDeviceAlarmHintList(const char *deviceId, const char *deviceType,
                                     const AlarmType *types, int count)
{
    AlarmHintList list;
    if (!types || count < 1)
        return list;
    // One hint serves as the template: the device's fields are set once, the loop overwrites both
    // type fields, and append() stores a copy.
    AlarmHint hint;
    hint.deviceId = argumentText(deviceId);
    hint.deviceType = argumentText(deviceType);
    // The context must stay the one the translation is filed under, or the untranslated word is
    // shown.
    hint.controlState =
        QCoreApplication::translate("PELKO_ALARM_MODULE::AlarmConfigSignals", "unknown");
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        hint.alarmType = text(types[i].szAlarmType);
        hint.alarmSubType = text(types[i].szAlarmSubType);
        list.append(hint);
    }
    return list;
}

AlarmTypeDictList getAlarmTypeDictList(const Language *entries, int count)
{
    AlarmTypeDictList list;
    if (!entries || count < 1)
        return list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(AlarmTypeDict{text(entries[i].szCode), text(entries[i].szName)});
    return list;
}

AlarmHandleInfo alarmHandleInfo(const AlarmHint &hint)
{
    AlarmHandleInfo info;
    // Must come before putText(), which relies on zeroed fields for its terminators; it also
    // leaves the fields not set here at zero.
    std::memset(&info, 0, sizeof info);
    putText(info.szAlarmGuid, hint.alarmGuid);
    putText(info.szHandleDescribe, hint.handleDescribe);
    return info;
}

} // namespace PELKO_ALARM_MODULE
