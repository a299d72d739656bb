/*
 * Keeps one process-wide relay object and turns send calls into signal emissions. instance()
 * creates it under a mutex and publishes it through an atomic pointer, so later calls need no
 * lock. The send methods store nothing, so an emission without a connected receiver is lost.
 */
#include <Pelko_contactBridge/contactsignals.h>

#include <QCoreApplication>
#include <QMutexLocker>

namespace PELKO_CONTACTBRIDGE {

QAtomicPointer<ContactSignals> ContactSignals::s_instance;
QMutex ContactSignals::s_mutex;

ContactSignals::ContactSignals(QObject *parent) : QObject(parent) {}

ContactSignals *ContactSignals::instance()
{
    ContactSignals *object = s_instance.loadAcquire();
    if (object)
        return object;
    QMutexLocker locker(&s_mutex);
    // Another thread may have created the object while this one waited for the mutex.
    object = s_instance.loadAcquire();
    if (!object) {
        object = new ContactSignals(QCoreApplication::instance());
        // Ends with the application object unless released before.
        QObject::connect(object, &QObject::destroyed,
                         [object] { s_instance.testAndSetOrdered(object, nullptr); });
        // Stored last, so a lock-free reader gets a fully built and connected object.
        s_instance.storeRelease(object);
    }
    return object;
}

void ContactSignals::release()
{
    if (!s_instance.loadAcquire())
        return;
    QMutexLocker locker(&s_mutex);
    // The pointer is already null when the destructor runs, so the destroyed handler's compare
    // finds no match. Deleting null, if another thread released first, does nothing.
    delete s_instance.fetchAndStoreOrdered(nullptr);
}

void ContactSignals::sendShowLatestAlarmCheckPage()
{
    emit signalShowLatestAlarmCheckPage();
}

void ContactSignals::sendShowAlarmMapVideoPage(const QString &strAreaGuid,
                                               const QString &strDeviceID, bool popupVideoViewDlg)
{
    // Directly connected receivers have finished with the map page before the video request goes
    // out.
    emit signalShowMapPage();
    emit signalAlarmMapVideoPage(strAreaGuid, strDeviceID, popupVideoViewDlg);
}

void ContactSignals::sendAreaNewAlarmComing(const QString &areaGuid, int unhandleAlarmCount)
{
    emit signalAreaNewAlarmComing(areaGuid, unhandleAlarmCount);
}

void ContactSignals::sendAreaHandleAlarmCompleteComing(const QString &areaGuid,
                                                       int unhandleAlarmCount)
{
    emit signalAreaHandleAlarmCompleteComing(areaGuid, unhandleAlarmCount);
}

void ContactSignals::sendGetAreaUnhandleAlarmCount(const QString &areaGuid)
{
    emit signalGetAreaUnhandleAlarmCount(areaGuid);
}

void ContactSignals::sendAreaUnhandleAlarmCountComing(const QString &areaGuid,
                                                      int unhandleAlarmCount)
{
    emit signalAreaUnhanleAlarmCountComing(areaGuid, unhandleAlarmCount);
}

} // namespace PELKO_CONTACTBRIDGE
