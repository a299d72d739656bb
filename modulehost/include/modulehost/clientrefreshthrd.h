#pragma once

#include <modulehost/modulehost_global.h>

#include <streamview/streamview.h>

#include <QMetaType>
#include <QMutex>
#include <QStringList>
#include <QThread>

Q_DECLARE_METATYPE(ST_Device)

namespace MODULEHost {

// Asks the video player library for the current record of each device key
// (device number), one after the other off the GUI thread, and hands every
// answer on as a queued signal.
//
// Use: the owner registers "ST_Device" (qRegisterMetaType<ST_Device>("ST_Device")),
// connects the signals, adds the keys, starts the thread, and connects
// finished() to deleteLater() so that no object stays behind per refresh.
// Destroying the object (or its owner) during a run stops the run after the
// query in progress and waits for the thread to end.
class MODULEHOST_EXPORT ClientRefreshThrd : public QThread
{
    Q_OBJECT

public:
    explicit ClientRefreshThrd(QObject *parent = nullptr);
    ~ClientRefreshThrd() override;

    // Appends a key; while a run is active, waits for it to end.
    void addDeviceKey(const QString &key);

    // The key as the library is asked for it: Latin-1, each character outside
    // Latin-1 a '?'.
    static QByteArray libraryKey(const QString &key);

signals:
    // Once per run, before the first query: the count of keys ever added.
    void sigRunFinish(int count);
    // Once per key, in key order: the library's record for it.
    void sigGetFinish(ST_Device device);

protected:
    void run() override;

private:
    QMutex m_mutex; // guards the keys and the count, held for a whole run
    QStringList m_keys;
    int m_count = 0;
};

} // namespace MODULEHost
