#pragma once

#include <modulehost/commontableview.h>

#include <QStringList>

namespace MODULEHost {

// What the configured-device and the found-device tables share: the device
// columns, rows with a check box and a masked password, and the numeric sorts
// by address, port and channel count. Every sort flips its own direction
// (the first click sorts descending) and moves each row's cells and check
// mark together; the running numbers stay by position.
class MODULEHOST_EXPORT DeviceTableView : public PelkoCommonTableView
{
    Q_OBJECT

public:
    // Shown for every password, whatever its length.
    static QString passwordMask();

    explicit DeviceTableView(QWidget *parent = nullptr);
    ~DeviceTableView() override;

    // Row of the first row whose device number is `number`, or -1.
    int rowOfNumber(const QString &number) const;
    QString cellText(int row, int column) const;
    bool isRowChecked(int row) const;

public slots:
    void sortByIP(int column);
    void sortByPort(int column);
    void sortByChannel(int column);

protected:
    // Header labels from column 1 on; connects the sorts after the base's.
    void setColumns(const QStringList &labels);
    // Appends a row with an unchecked box and its running number; returns the row.
    int appendCheckRow();
    void setCellText(int row, int column, const QString &text);
    void setPassword(int row, const QString &password);
    // Alignments of every cell from column 1 on, and the row height.
    void finishRow(int row);
    // Removes a row and its box, renumbers, and lays the table out anew.
    void takeRow(int row);

private:
    void sortRows(int column, bool &descending, bool byAddress);

    bool ipDescending = false;
    bool portDescending = false;
    bool channelDescending = false;
};

} // namespace MODULEHost
