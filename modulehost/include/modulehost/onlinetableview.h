#pragma once

#include <modulehost/devicetableview.h>

#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

namespace MODULEHost {

// Devices found on the local network, one row per device number (also kept
// under HiddenRole of the name column). Rows of the cloud search (kind 0)
// carry the default device credentials of the settings, rows of the ONVIF
// search (kind 1) the credentials the device reported.
class MODULEHOST_EXPORT OnlineTableView : public DeviceTableView
{
    Q_OBJECT

public:
    enum SearchKind { VistrelSearch = 0, OnvifSearch = 1 };

    explicit OnlineTableView(QWidget *parent = nullptr);
    ~OnlineTableView() override;

    void addFoundDevice(const ST_Device &record, int kind);
    // Address, port, channel count and, for kind 1, the credentials of the
    // row of the record's device number.
    void updateFoundDevice(const ST_Device &record, int kind);
    void removeFoundDevice(const QString &deviceNumber);
    QList<UDeviceInfo> checkedDevices();
    // Renumbers and reports the row count.
    void updateSeqNum() override;

    // The record's texts as the table shows them.
    static QString recordName(const ST_Device &record);
    static QString recordNumber(const ST_Device &record);
    static QString recordAddress(const ST_Device &record);

signals:
    void sigCurrentWndRowCount(int count);

protected:
    void initTable() override;

private:
    void setCredentials(int row, const ST_Device &record, int kind);
};

} // namespace MODULEHost
