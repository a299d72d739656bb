#pragma once

#include <pelkodatacenter/usermanagercore.h>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace DATACore {

// A text argument for the client library: UTF-8 bytes, NUL-terminated, alive
// for the full expression of the call.
class TextArg
{
public:
    explicit TextArg(const QString &text);
    operator const char *() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

// The cached records whose `field` equals `key`, in cache order; every record
// for an empty key.
template <typename T>
QList<T> withKey(const QList<T> &records, const QString &key, QString T::*field)
{
    if (key.isEmpty())
        return records;
    QList<T> result;
    for (const T &record : records) {
        if (record.*field == key)
            result.append(record);
    }
    return result;
}

// What a list of the role holds, kept with the cached lists it was read
// from (shallow copies: a change of either detaches the cache's list from
// them) and the role it was read for.
struct UserManagerCore::ListedAreas
{
    QString role;
    QList<RoleRegionInfo> videoGrants;
    QList<RegionAlarmInfo> alarmGrants;
    QList<RegionInfo> regions;
    QSet<QString> guids;
    // Those of them that are cached areas: the areas a page lists.
    QSet<QString> cached;
    bool all = false;
};

} // namespace DATACore
