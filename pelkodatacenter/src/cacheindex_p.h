#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace DATACore {

// A cached list's records grouped by one text of theirs, each group a list of
// what the look-up hands out (the record, or a part of it) in cache order,
// built in one walk of the list and used until the list changes; a look-up
// then costs a shallow copy of its group. The index keeps a shallow copy of
// the list it was built from: the cache's own writes release the index before
// they change the list (so nothing is copied), and a change through a
// modifiable reference detaches the list from that copy, which the next
// look-up notices.
template <typename T, typename Out> class GroupIndex
{
public:
    using Key = const QString &(*)(const T &);
    using Part = Out (*)(const T &);

    GroupIndex(Key key, Part part) : m_key(key), m_part(part) {}

    // What the records of `list` whose key equals `key` hand out, in order.
    QList<Out> group(const QList<T> &list, const QString &key)
    {
        if (!m_built || !m_indexed.isSharedWith(list))
            build(list);
        return m_groups.value(key);
    }

    void release()
    {
        m_indexed = QList<T>();
        m_groups.clear();
        m_built = false;
    }

private:
    void build(const QList<T> &list)
    {
        m_groups.clear();
        for (const T &record : list)
            m_groups[m_key(record)].append(m_part(record));
        m_indexed = list;
        m_built = true;
    }

    Key m_key;
    Part m_part;
    QList<T> m_indexed;
    QHash<QString, QList<Out>> m_groups;
    // An empty list shares its data with every other empty list: the flag
    // tells an index of an empty list from none.
    bool m_built = false;
};

} // namespace DATACore
