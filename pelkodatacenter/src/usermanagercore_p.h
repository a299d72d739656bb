#pragma once

#include <QByteArray>
#include <QList>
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

} // namespace DATACore
