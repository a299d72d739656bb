#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace DATACore {

// The positions of a cached list's records grouped by one text field, built
// in one walk of the list and used until the list changes. The index keeps a
// shallow copy of the list it was built from: the cache's own writes release
// the index before they change the list (so nothing is copied), and a change
// through a modifiable reference detaches the list from that copy, which the
// next look-up notices.
template <typename T> class KeyIndex
{
public:
    explicit KeyIndex(QString T::*field) : m_field(field) {}

    // Positions in `list` of the records whose field equals `key`, ascending.
    const QVector<int> &rows(const QList<T> &list, const QString &key)
    {
        if (!m_built || !m_indexed.isSharedWith(list))
            build(list);
        const auto found = m_rows.constFind(key);
        return found == m_rows.cend() ? m_none : *found;
    }

    void release()
    {
        m_indexed = QList<T>();
        m_rows.clear();
        m_built = false;
    }

private:
    void build(const QList<T> &list)
    {
        m_rows.clear();
        for (int i = 0; i < list.size(); ++i)
            m_rows[list.at(i).*m_field].append(i);
        m_indexed = list;
        m_built = true;
    }

    QString T::*m_field;
    QList<T> m_indexed;
    QHash<QString, QVector<int>> m_rows;
    const QVector<int> m_none;
    // An empty list shares its data with every other empty list: the flag
    // tells an index of an empty list from none.
    bool m_built = false;
};

} // namespace DATACore
