#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace PELKO_ALARM_MODULE {

// One alarm and the local recording that covers it.
struct AlarmVideoRelationInfo
{
    QString alarmGuid;
    QString videoFileName; // as the video player reported it
    // The channel recorded; empty in a link stored before the channel was
    // kept, whose file name still tells it.
    QString channelGuid = QString();
};

// The local store that links alarms to their recordings:
// "AlarmConfig/AlarmLocalDB.db" under the current directory (the program
// directory), table alarmVideoRelation. One alarm has at most one recording;
// one recording may belong to many alarms. GUI thread. A file of an earlier
// version, without the channel column, gets it when it is opened to write;
// its rows keep no channel.
//
// Every change is written by a thread of the store's own, all that is queued
// at a time in one transaction, so neither the sync to disk nor another
// program's lock on the file holds up the GUI thread; the file keeps a
// write-ahead log, so a commit syncs once. A change is never lost: when its
// write fails (the file locked, the disk full, a folder that cannot be
// written) it stays queued and is tried again, each failure logged as a
// warning naming the file. Look-ups answer from the stored rows and the
// changes not yet written, and never wait for the writer; destruction tries
// once more to write what is queued, within the client's exit deadline when
// the client is ending.
//
// The file is read through a connection of the GUI thread's own, opened to
// read only when the file cannot be written. A connection that could not be
// opened (another program holds the file locked) is tried again at a later
// look-up, at most once a second. A look-up that must read the file and
// cannot is a failure, logged naming the file, never an alarm without a
// recording.
class PELKO_ALARM_EXPORT AlarmVideoRelation : public QObject
{
    Q_OBJECT

public:
    // Whether an alarm has a recording, or its row cannot be read now.
    enum class RecordingState { Recorded, NotRecorded, Unreadable };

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
    // An empty record when the alarm has none, or when its row cannot be
    // read now.
    AlarmVideoRelationInfo getRelationByAlarmGuid(const QString &alarmGuid);
    QList<AlarmVideoRelationInfo> getRelationByVideoFileName(const QString &videoFileName);
    // True when the alarm's recording exists inside the storage directory.
    bool isAlarmHasVideoRecording(const QString &alarmGuid);
    // Recorded when the alarm's recording exists inside the storage
    // directory; Unreadable when the file had to be read and could not.
    // Otherwise the alarm's row (empty without one) goes to `found`.
    RecordingState recordingState(const QString &alarmGuid,
                                  AlarmVideoRelationInfo *found = nullptr);

    // The canonical path of a stored file name: a relative name resolved
    // against the storage directory, an absolute one as it is. Empty when the
    // storage directory or the file does not exist, when the name is empty or
    // when it leads outside the storage directory.
    static QString recordingPath(const QString &videoFileName);

private:
    // How the GUI thread's connection reads the file.
    enum class ReadMode {
        Closed,    // not open: tried again at a later look-up
        Normal,    // read and written by the store, or read only
        Immutable, // read as it stands: its folder cannot be written
    };

    explicit AlarmVideoRelation(QObject *parent);
    void initDatabase();
    // Opens the GUI thread's connection to read only; false when the file
    // cannot be read now.
    bool openReader();
    // Whether the GUI thread's connection can read the file, opened again
    // when it could not be or when the file may have changed under it.
    bool readable();
    // The stored rows whose column holds the value; nullopt when the file
    // cannot be read (none when there is no file).
    std::optional<QList<AlarmVideoRelationInfo>> storedRows(const QString &column,
                                                            const QString &value);
    // An alarm's row, empty when it has none; nullopt when its row had to be
    // read and could not.
    std::optional<AlarmVideoRelationInfo> relation(const QString &alarmGuid);

    QString m_path;
    QSqlDatabase m_database;
    ReadMode m_readMode = ReadMode::Closed;
    // Since the last attempt to open the connection.
    QElapsedTimer m_lastOpen;
    QString m_readError;
    class Writer;
    std::unique_ptr<Writer> m_writer;
    int m_writesSeen = 0;
};

} // namespace PELKO_ALARM_MODULE
