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
// one recording may belong to many alarms. GUI thread.
//
// Every change is written by a thread of the store's own, all that is queued
// at a time in one transaction, so neither the sync to disk nor another
// program's lock on the file holds up the GUI thread; the file keeps a
// write-ahead log, so a commit syncs once. A change is never lost: when its
// write fails (the file locked, the disk full, a folder that cannot be
// written) it stays queued and is tried again, each failure logged as a
// warning naming the file. Look-ups answer from the stored rows and the
// changes not yet written, and never wait for the writer; destruction tries
// once more to write what is queued.
class PELKO_ALARM_EXPORT AlarmVideoRelation : public QObject
{
    Q_OBJECT

public:
    static AlarmVideoRelation *instance();
    static void release();
    ~AlarmVideoRelation() override;

    // Whether the GUI thread's connection to the file is open; changes are
    // queued whether or not it is.
    bool isOpen() const;

    // An empty file name is not stored; an alarm that has a row already gets
    // the new name, so the name reported at a later cut wins.
    void addRelation(const AlarmVideoRelationInfo &relation);
    // The relations of one cut of a recording, in one transaction.
    void addRelations(const QList<AlarmVideoRelationInfo> &relations);
    // Tests and benchmarks: waits until every change queued so far is written
    // (true) or an attempt to write has failed (false, the changes stay
    // queued). Not for the GUI thread of the client.
    bool flush();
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
    // Whether the GUI thread's connection can be read; a connection that
    // could not be opened is tried again once the writer has written.
    bool readable();
    // The stored rows whose column holds the value; none when the file
    // cannot be read.
    QList<AlarmVideoRelationInfo> storedRows(const QString &column, const QString &value);

    QSqlDatabase m_database;
    class Writer;
    std::unique_ptr<Writer> m_writer;
    int m_writesSeen = 0;
};

} // namespace PELKO_ALARM_MODULE
