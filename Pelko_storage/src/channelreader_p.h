#pragma once

#include <Pelko_storage/storageinteractionport.h>

#include <QList>
#include <QMetaType>
#include <QObject>

namespace PELKO_STORAGE_MODULE {

// What one read of the channel table brought: the read's own number, the
// port's connection it was made for, the table's row changes when it was
// sent, and the server's answer.
struct ChannelReadAnswer
{
    quint64 read = 0;
    quint64 connection = 0;
    quint64 rowChanges = 0;
    int result = 0;
    QList<StorageChannelInfo> channels;
};

// Lives on a reader thread of the channel table and runs its reads there,
// one after the other. Each answer is signalled; the table takes it queued,
// and a table destroyed meanwhile takes nothing.
class ChannelReader : public QObject
{
    Q_OBJECT

public:
    void read(const LinuxChannelRead &read, quint64 number, quint64 rowChanges);

signals:
    void answered(const PELKO_STORAGE_MODULE::ChannelReadAnswer &answer);
};

} // namespace PELKO_STORAGE_MODULE

Q_DECLARE_METATYPE(PELKO_STORAGE_MODULE::ChannelReadAnswer)
