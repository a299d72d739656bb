#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <pelkodatacenter/datarecords.h>

#include <QUuid>
#include <QWidget>

class QTabWidget;
class QVBoxLayout;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_ALARM_MODULE {

class AlarmServerOperWidget;
class VideoAlarmConfigPage;

// The alarm configuration tab: adds, edits and deletes the one alarm server,
// connects to it and, once logged in, offers the video alarm settings as its
// only tab. While no server is configured it shows the module's picture hint
// with its add button instead. A first connection is tried one second after
// construction, without a wait. The operator's connect waits with Cancel for
// the connect and the login; Cancel, Escape and an Exit give the attempt up,
// the page back as it was. The server shows connected only once both
// succeeded. GUI thread only.
class PELKO_ALARM_EXPORT AlarmConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmConfigPage(QWidget *parent = nullptr);
    ~AlarmConfigPage() override;

private slots:
    void slotConnectServerBtClicked(bool checked);
    void slotEditServerBtClicked();
    void slotDeleteServerBtClicked();
    void slotAddServerBtClicked();
    void slotAlarmServerConnectResult(ConnType_t result);
    void slotAlarmServerLoginResult(ReturnCode_t result);
    void slotConnectServerAfterAppRun();
    void slotAddAlarmServerToDB(const UServerInfo &serverInfo);
    void slotEditAlarmServerInDB(const UServerInfo &serverInfo);
    void slotDeleteAlarmServerFromDB(const QString &serverguid, SERVERTYPE serverType);

private:
    void setupUi();
    void init();
    void showPictureHint();
    void hidePictureHint();
    // The wait of an add, edit or delete, under its own flag; ended by the
    // data center's confirmation or, on a refusal, at once with the message.
    void startServerWait(const QString &notice);
    void endServerWait();
    // The operator's connect wait ended, by its answer or otherwise.
    void connectWaitEnded(COMMONUSELIB::PeerWait::End end);
    void showServerNotConnected(const UServerInfo &serverInfo);

    QVBoxLayout *m_layout = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    AlarmServerOperWidget *m_serverOperWidget = nullptr;
    VideoAlarmConfigPage *m_videoAlarmPage = nullptr;
    COMMONUSELIB::PictureHintWidget *m_pictureHint = nullptr;
    COMMONUSELIB::PeerWait *m_connectWait = nullptr;
    // The bar's connect hint when the operator's connect began.
    QString m_hintBeforeConnect;
    QUuid m_serverWaitId;
};

} // namespace PELKO_ALARM_MODULE
