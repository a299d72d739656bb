#pragma once

#include <Pelko_playback/pelko_playback_global.h>
#include <Pelko_playback/playerbackcore.h>

#include <Pelko_commonUseLib/tablewidget.h>

#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace PELKO_PLAYBACK_MODULE {

// What a local record's file name tells: "<device>-<channel>-<hhmmss>.mp4",
// or with a fourth part "<...>-<hhmmss>-alarm.mp4". valid is false for a name
// that is not a record's; time is empty when the time part is no time.
struct LocalRecordName
{
    bool valid = false;
    QString time; // "hh:mm:ss"
    bool alarm = false;
    bool normal = false; // three parts; a fourth part other than "alarm" is neither
};
PELKO_PLAYBACK_EXPORT LocalRecordName parseLocalRecordName(const QString &name);

// The list of found records: one row per record with its start time and type;
// a double click asks to play the record.
class PELKO_PLAYBACK_EXPORT SearchResultList : public COMMONUSELIB::TableWidget
{
    Q_OBJECT

public:
    // The role of the time cell holding the row's key.
    static constexpr int KeyRole = Qt::UserRole + 2;

    explicit SearchResultList(QWidget *parent = nullptr);
    ~SearchResultList() override;

    virtual void initTable();
    void clearResults();
    void setRecordDir(const QString &folder) { m_recordDir = folder; }
    void showLocalRecords(const QStringList &names);
    void showRemoteRecords(const QList<RemoteRecord> &records);

Q_SIGNALS:
    void sigPlaybackVideo(QString name);
    // The pointers are valid only while the signal is delivered: connect directly.
    void sigRemotePlaybackVideo(ST_RemoteVideo *info, ST_ChnInfo *channel);

public Q_SLOTS:
    void slotVideoPlayback(QModelIndex index);

private:
    void setRow(int row, const QString &time, const QString &type, const QVariant &key);

    QString m_recordDir;
    bool m_remoteMode = false;
    QMap<int, _ST_ChnInfo> m_channelByKey;
    QMap<int, _ST_RemoteVideo> m_recordByKey;
};

} // namespace PELKO_PLAYBACK_MODULE
