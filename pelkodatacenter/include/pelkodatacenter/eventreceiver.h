#pragma once

#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/pelkodatacenter_global.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QEventLoop;

namespace DATACore {

// Records of area and view operations that a listener may keep with the
// receiver; the receiver itself only stores and matches them.
struct PELKODATACENTER_EXPORT RegionInfoOPeratorRecord
{
    RegionInfoOPeratorRecord();
    OPERATORTYPE operatorType = OPERATOR_NONE;
    int sid = -1;
    int result = -1;
    RegionInfo regionInfo;
    QString regionGuid;
    QString channelGuid;
    QString channelName;
    RegionChannelInfo regionChannelInfo;
    QDateTime createTime;
    QDateTime updateTime;
};

struct PELKODATACENTER_EXPORT ViewInfoOPeratorRecord
{
    ViewInfoOPeratorRecord();
    OPERATORTYPE operatorType = OPERATOR_NONE;
    int sid = -1;
    int result = -1;
    UViewInfo viewInfo;
    UViewChannelInfo viewChannelInfo;
    QString viewGuid;
    QString channelGuid;
    int position = -1;
    QDateTime createTime;
    QDateTime updateTime;
};

// Receives the account-system results that the sinks post from library
// threads and ends the blocking wait of the request they answer. Lives on
// the GUI thread.
class PELKODATACENTER_EXPORT EventReceiver : public QObject
{
    Q_OBJECT
public:
    // Every account-system operation of the user interface waits at most this
    // long: long enough for a loaded server, short enough for an operator.
    static constexpr int kDefaultTimeOutMs = 15000;

    explicit EventReceiver(QObject *parent = nullptr);
    ~EventReceiver() override;

    static EventReceiver *instance();

    // Blocks in a nested event loop (other events keep being delivered) until
    // the answer of type `type` carrying `sid` arrives or the time-out passes.
    // Only that answer ends this wait. A successful fetch answer replaces the
    // cached records of `fetchKey` (all records for an empty key). Returns
    // whether the answer came in time; `answer` receives what it carried.
    bool waitFor(int sid, int type, const QString &fetchKey = QString(),
                 CallBackPayload *answer = nullptr);

    // True when the latest wait did not time out.
    bool timeOutFlag() const { return !m_timedOut; }

    int timeOutMs() const { return m_timeOutMs; }
    void setTimeOutMs(int ms) { m_timeOutMs = ms; }

    QString current_guid() const { return m_currentGuid; }
    void setCurrent_guid(const QString &guid) { m_currentGuid = guid; }

    QList<RegionInfoOPeratorRecord> list_region_operator_record() const { return m_regionRecords; }
    void setList_region_operator_record(const QList<RegionInfoOPeratorRecord> &list)
    {
        m_regionRecords = list;
    }
    QList<ViewInfoOPeratorRecord> list_view_operator_record() const { return m_viewRecords; }
    void setList_view_operator_record(const QList<ViewInfoOPeratorRecord> &list)
    {
        m_viewRecords = list;
    }
    // Replaces the stored record of the same operation type and sid, or appends.
    void addOneRegionOperatorRecord(const RegionInfoOPeratorRecord &record);
    void addOneViewOperatorRecord(const ViewInfoOPeratorRecord &record);
    // The first stored record of that sid and type; the default record when
    // none matches or the type is 0.
    RegionInfoOPeratorRecord getRegionInfoOPeratorRecord(int sid, OPERATORTYPE type) const;
    ViewInfoOPeratorRecord getViewInfoOPeratorRecord(int sid, OPERATORTYPE type) const;
    // Takes the event's outcome into the record, stores it over the records of
    // that sid, and on success announces the operation.
    void updateRegionOperatorRecord(IAccountCallBackEvent *event, RegionInfoOPeratorRecord record);
    void updateViewOperatorRecord(IAccountCallBackEvent *event, ViewInfoOPeratorRecord record);

Q_SIGNALS:
    void signal_account(uchar param_operator_type, int param_sid, int param_result);
    void signal_role(uchar param_operator_type, int param_sid, int param_result);
    void signal_device(uchar param_operator_type, int param_sid, int param_result);
    void signal_Region(uchar param_operator_type, int param_sid, int param_result);
    void signal_Region_remove(QString param_region_guid, QString param_channel_guid);
    void signal_Region_Channel_add(QString param_region_guid, int param_sid);
    void signal_Region_Channel_edit(QString param_region_guid, QString param_channel_guid,
                                    QString param_name);
    void signal_Region_delete(QString param_region_guid);
    void signal_View(uchar param_operator_type, int param_sid, int param_result);
    void signal_view_add(QString param_view_guid, QString param_view_name, int param_view_divid);
    // Emitted whenever a wait ends, by its answer or by its time-out.
    void signal_least_callback_coming();

protected:
    void customEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    struct PendingWait;
    void handleAnswer(PendingWait &wait, IAccountCallBackEvent &event);
    void finish(PendingWait &wait);

    QString m_currentGuid;
    QList<RegionInfoOPeratorRecord> m_regionRecords;
    QList<ViewInfoOPeratorRecord> m_viewRecords;
    QList<PendingWait *> m_waits; // innermost last
    bool m_timedOut = false;
    int m_timeOutMs = kDefaultTimeOutMs;
};

} // namespace DATACore
