#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace PELKO_ALARM_MODULE {

// One alarm and the local recording that covers it.
struct AlarmVideoRelationInfo
{
    QString alarmGuid;
    QString videoFileName; // as the video player reported it
};

// The local store that links alarms to their recordings:
// "AlarmConfig/AlarmLocalDB.db" under the current directory (the program
// directory), table alarmVideoRelation. One alarm has at most one recording;
// one recording may belong to many alarms. GUI thread; without an open
// database every operation does nothing or answers empty.
//
// Added relations are written by a thread of the store's own, everything
// queued in one transaction, so the sync to disk never holds up the GUI
// thread; the file keeps a write-ahead log, so a commit syncs once.
// Every other operation first waits for the queued relations, so a read
// always finds what was added before it; destruction writes them too.
class PELKO_ALARM_EXPORT AlarmVideoRelation : public QObject
{
    Q_OBJECT

public:
    static AlarmVideoRelation *instance();
    static void release();
    ~AlarmVideoRelation() override;

    bool isOpen() const;

    // An empty file name is not stored; an alarm that has a row already gets
    // the new name, so the name reported at a later cut wins.
    void addRelation(const AlarmVideoRelationInfo &relation);
    // The relations of one cut of a recording, in one transaction.
    void addRelations(const QList<AlarmVideoRelationInfo> &relations);
    // Waits until every relation added so far is written (or has failed).
    void flush();
    void updateRelation(const AlarmVideoRelationInfo &relation);
    void deleteRelationByAlarmGuid(const QString &alarmGuid);
    void deleteRelationByVideoFileName(const QString &videoFileName);
    // An empty record when the alarm has none.
    AlarmVideoRelationInfo getRelationByAlarmGuid(const QString &alarmGuid);
    QList<AlarmVideoRelationInfo> getRelationByVideoFileName(const QString &videoFileName);
    // True when the alarm's recording exists inside the storage directory.
    bool isAlarmHasVideoRecording(const QString &alarmGuid);

    // The canonical path of a stored file name: a relative name resolved
    // against the storage directory, an absolute one as it is. Empty when the
    // storage directory or the file does not exist, when the name is empty or
    // when it leads outside the storage directory.
    static QString recordingPath(const QString &videoFileName);

private:
    explicit AlarmVideoRelation(QObject *parent);
    void initDatabase();
    void createTables();
    // Runs one statement with its values bound in order; false (and a log
    // line) on failure.
    bool exec(const QString &statement, const QStringList &values);
    QList<AlarmVideoRelationInfo> select(const QString &column, const QString &value);

    QSqlDatabase m_database;
    class Writer;
    std::unique_ptr<Writer> m_writer;
};

} // namespace PELKO_ALARM_MODULE
