#include <modulehost/clientrefreshthrd.h>

#include <QMutexLocker>

#include <cstring>

namespace MODULEHost {

ClientRefreshThrd::ClientRefreshThrd(QObject *parent) : QThread(parent) {}

ClientRefreshThrd::~ClientRefreshThrd()
{
    // A thread object must not go while its thread runs.
    requestInterruption();
    wait();
}

void ClientRefreshThrd::addDeviceKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_keys.append(key);
    ++m_count;
}

QByteArray ClientRefreshThrd::libraryKey(const QString &key)
{
    // By code point, so a character beyond the basic plane is one '?' too.
    QByteArray bytes;
    for (const uint c : key.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

void ClientRefreshThrd::run()
{
    QMutexLocker lock(&m_mutex);
    try {
        emit sigRunFinish(m_count);
        int done = 0;
        for (const QString &key : qAsConst(m_keys)) {
            if (isInterruptionRequested())
                break;
            const ST_Device device = Player_GetDeviceInfo(libraryKey(key).constData());
            emit sigGetFinish(device);
            ++done;
        }
        m_keys.erase(m_keys.begin(), m_keys.begin() + done);
    } catch (...) {
        ST_Device empty;
        std::memset(&empty, 0, sizeof empty);
        emit sigGetFinish(empty);
    }
}

} // namespace MODULEHost
