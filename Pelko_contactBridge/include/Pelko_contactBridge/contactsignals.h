#pragma once

#include <QAtomicPointer>
#include <QMutex>
#include <QObject>
#include <QString>

#if defined(PELKO_CONTACTBRIDGE_LIBRARY)
#define PELKO_CONTACTBRIDGE_EXPORT Q_DECL_EXPORT
#else
#define PELKO_CONTACTBRIDGE_EXPORT Q_DECL_IMPORT
#endif

namespace PELKO_CONTACTBRIDGE {

// The one object through which the alarm module, the e-map module and the main
// window reach each other without linking one another: a sender calls a send
// operation, which only emits the matching signal.
class PELKO_CONTACTBRIDGE_EXPORT ContactSignals : public QObject
{
    Q_OBJECT

public:
    // Created on first use, with the application object as parent.
    static ContactSignals *instance();
    // Deletes the object (and so every connection); a later instance() makes a new one.
    static void release();

    void sendShowLatestAlarmCheckPage();
    // Shows the e-map preview, then asks it for the area's video.
    void sendShowAlarmMapVideoPage(const QString &strAreaGuid, const QString &strDeviceID,
                                   bool popupVideoViewDlg);
    void sendAreaNewAlarmComing(const QString &areaGuid, int unhandleAlarmCount);
    void sendAreaHandleAlarmCompleteComing(const QString &areaGuid, int unhandleAlarmCount);
    void sendGetAreaUnhandleAlarmCount(const QString &areaGuid);
    void sendAreaUnhandleAlarmCountComing(const QString &areaGuid, int unhandleAlarmCount);

signals:
    void signalShowLatestAlarmCheckPage();
    void signalShowMapPage();
    void signalAlarmMapVideoPage(const QString &strAreaGuid, const QString &strDeviceID,
                                 bool popupVideoViewDlg = true);
    void signalAreaNewAlarmComing(const QString &areaGuid, int unhandleAlarmCount);
    void signalAreaHandleAlarmCompleteComing(const QString &areaGuid, int unhandleAlarmCount);
    void signalGetAreaUnhandleAlarmCount(const QString &areaGuid);
    void signalAreaUnhanleAlarmCountComing(const QString &areaGuid, int unhandleAlarmCount);

private:
    explicit ContactSignals(QObject *parent);

    static QAtomicPointer<ContactSignals> s_instance;
    static QMutex s_mutex;
};

} // namespace PELKO_CONTACTBRIDGE
