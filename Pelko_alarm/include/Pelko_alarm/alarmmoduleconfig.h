#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <QObject>

namespace PELKO_ALARM_MODULE {

// The alarm module object: creating it creates the module's other
// process-wide objects, in this order: the signal hub, the request port
// (which brings the alarm server connection and its library interface to
// life), the server connection, the alarm video windows' manager, the
// alarm-to-record store. The workspace
// creates it at start-up.
class PELKO_ALARM_EXPORT AlarmModuleConfig : public QObject
{
    Q_OBJECT

public:
    static AlarmModuleConfig *instance();
    // Deletes the module object, and with it the objects it created.
    static void release();

    // The module has no translator of its own (its texts are in the
    // client's catalogue); the workspace calls this at start-up.
    void installAlarmTranslator();

    // Releases the module's objects: the request port (whose callback object
    // the library lets go of first), the library's interface, the windows'
    // manager and the hub, so that no callback reaches a released object.
    // Alarm windows left open then act as without a connected server, and
    // neither they nor the pages (latest, history, configuration) bring any
    // of them back; the latest page's count stops.
    ~AlarmModuleConfig() override;

private:
    explicit AlarmModuleConfig(QObject *parent);
    void init();
};

} // namespace PELKO_ALARM_MODULE
