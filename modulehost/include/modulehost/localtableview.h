#pragma once

#include <modulehost/devicetableview.h>

#include <pelkodatacenter/datarecords.h>

namespace MODULEHost {

// The configured devices: one row per device record, the device guid under
// HiddenRole of the name column, the online state in the last column. It
// only renders records and reports edit and delete requests.
class MODULEHOST_EXPORT LocalTableView : public DeviceTableView
{
    Q_OBJECT

public:
    explicit LocalTableView(QWidget *parent = nullptr);
    ~LocalTableView() override;

    void addDeviceRow(const UDeviceInfo &device);
    // The rows addDeviceRow gives each device, in order, added at once.
    void addDeviceRows(const QList<UDeviceInfo> &devices);
    // Name, address, port, account and password of the row of the guid.
    void updateDeviceRow(const UDeviceInfo &device);
    UDeviceInfo currentDeviceInfo();
    QString rowGuid(int row) const;
    int rowOfGuid(const QString &guid) const;
    // Guids of the checked rows, top to bottom; the rows stay.
    QStringList checkedDeviceGuids() const;
    // Removes the row of the guid; false when there is none.
    bool removeDeviceRow(const QString &guid);
    QStringList takeCheckedDeviceGuids();
    QStringList takeDeviceGuidAt(const QModelIndex &index);
    void setOnline(int row, bool online);

signals:
    void sigEditDevice(QModelIndex index);
    void sigDeleteDevice(QModelIndex index);

public slots:
    void slotEditClicked();
    void slotDeleteClicked();

protected:
    void initTable() override;

private:
    static QString onlineText(bool online);
};

} // namespace MODULEHost
