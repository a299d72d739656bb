#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace MODULEHost {

class ClientRefreshThrd;
class LocalTableView;
class OnlineTableView;

// The "Point Settings" tab: the configured devices with Add, Delete and Edit,
// and a collapsible list of the devices found on the local network, from
// which the operator adds devices within the configured limits. Every 15 s it
// searches the network again and asks the player for the state of every
// configured device.
class MODULEHOST_EXPORT PointSettingPage : public QWidget
{
    Q_OBJECT

public:
    // Seconds between two automatic searches.
    static constexpr int SearchEverySeconds = 15;
    // The state pass, in milliseconds.
    static constexpr int StateEveryMs = 15000;

    explicit PointSettingPage(QWidget *parent = nullptr);
    ~PointSettingPage() override;

    LocalTableView *localTable() const { return _clientTable; }
    OnlineTableView *onlineTable() const { return _onlineTable; }
    QStringList configuredNumbers() const { return localDeviceNumbers; }
    QStringList configuredGuids() const { return localGuids; }
    QStringList foundNumbers() const { return foundDevices.keys(); }
    // The search kind that found a device number; -1 when it is not found.
    int foundKind(const QString &number) const;
    // True while a state pass is querying the player.
    bool statePassRunning() const;

public slots:
    void slotUpdateClientFromThrd(ST_Device device);
    void slotIsRunFinshed(int count);
    void slotAddClicked();
    void slotEditClicked();
    void slotLocalDeviceEdit(QModelIndex index);
    void slotDeleteClicked();
    void slotDeleteOneDevice(QModelIndex index);
    void slotAutoSearchDevices();
    void slotAutoSearchClicked();
    void slotFilterModeChanged(int state);
    void slotDeviceTypeChanged(int index);
    void slotOnlineCountChanged(int index);
    void slotOnlinebtnClicked(bool checked);
    void slotUpdateClientState();
    void slotAddOneDevice(UDeviceInfo param_devinfo);
    void slotEditOneDevice(UDeviceInfo param_devinfo);
    void slotAddSelectedDevicesToLocal();
    void slotAddOneDeviceToLocal(QModelIndex index);
    int IsAllowAddClient(UDeviceInfo tempItem);

private:
    struct FoundDevice
    {
        ST_Device record;
        int kind;
    };
    // The address and port that a state-pass edit sent for a device number.
    struct SentEdit
    {
        QString address;
        int port = 0;
        bool operator==(const SentEdit &other) const
        {
            return port == other.port && address == other.address;
        }
    };

    void buildForm();
    void loadLocalDevices(const QList<UDeviceInfo> &devices);
    void addDevicesToLocal(const QList<UDeviceInfo> &devices);
    bool refreshChannels();
    void deleteDevices(const QStringList &guids);
    void runSearch();
    void searchOnvifDevices();
    void searchVistrelDevices();
    void mergeFinds(const ST_Device *records, int count, int kind);
    void dropUnreported(const QStringList &reported, int kind);
    void applyOnlineFilter();
    void showFoundDevice(const QString &number);
    bool filterOn() const;
    bool confirmDelete();

    QStringList localGuids;
    QStringList localDeviceNumbers;
    QMap<QString, FoundDevice> foundDevices;
    QStringList shownOnlineNumbers;
    QTimer *autoSearchTimer = nullptr;
    QTimer *stateTimer = nullptr;
    int autoSearchTick = 0;
    int pendingStateResults = 0;
    QPointer<ClientRefreshThrd> stateThread;
    // State-pass edits that the data center refused or has not answered yet.
    QHash<QString, SentEdit> unacceptedEdits;

    QWidget *pointsettingpagewidget = nullptr;
    QLabel *_clientDeviceLabel = nullptr;
    QWidget *buttonwidget = nullptr;
    QPushButton *_addBtn = nullptr;
    QPushButton *_delBtn = nullptr;
    QPushButton *_editBtn = nullptr;
    LocalTableView *_clientTable = nullptr;
    QWidget *_bottomWdt = nullptr;
    QWidget *buttonwidget_2 = nullptr;
    QPushButton *_Onlinebtn = nullptr;
    QPushButton *_autoSearchBtn = nullptr;
    QPushButton *_addToClientBtn = nullptr;
    QComboBox *_filterComboBox = nullptr;
    QCheckBox *_filterCheckBox = nullptr;
    OnlineTableView *_onlineTable = nullptr;
    QWidget *_bottomWdt_2 = nullptr;
};

} // namespace MODULEHost
