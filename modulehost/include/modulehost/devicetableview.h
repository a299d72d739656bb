#pragma once

#include <modulehost/commontableview.h>

#include <QHash>
#include <QStringList>
#include <QVector>

#include <functional>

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

    // Rows whose device number is `number`, top to bottom; through an index of
    // the rows that is built again only after rows or numbers changed, so a
    // look-up per device costs no walk of the table.
    QVector<int> rowsOfNumber(const QString &number) const;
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
    // The unchecked box and the running number of a row that has neither.
    void placeRowCheckBox(int row);
    // A cell of `column` with its text and the alignment finishRow gives it,
    // ready to be set once.
    static QTableWidgetItem *finishedCell(int column, const QString &text);
    // Gives the row the height finishRow gives.
    void setStandardRowHeight(int row);
    void setCellText(int row, int column, const QString &text);
    void setPassword(int row, const QString &password);
    // Alignments of every cell from column 1 on, and the row height.
    void finishRow(int row);
    // Removes a row and its box, renumbers, and lays the table out anew.
    void takeRow(int row);
    // Rows whose name cell holds the guid under HiddenRole, top to bottom;
    // indexed as the numbers are.
    QVector<int> rowsOfGuid(const QString &guid) const;
    // The guid of a row: HiddenRole of its name cell.
    QString guidAt(int row) const;

private:
    // Rows by one key of each row. A sort moves cell contents without telling
    // the model, so a look-up checks the rows it returns and builds the index
    // again when one no longer holds its key.
    struct RowIndex
    {
        QHash<QString, QVector<int>> rows;
        bool built = false;
    };
    QVector<int> indexedRows(RowIndex &index, const QString &key,
                             const std::function<QString(int)> &keyOf) const;
    static int cellAlignment(int column);
    void sortRows(int column, bool &descending, bool byAddress);

    bool ipDescending = false;
    bool portDescending = false;
    bool channelDescending = false;
    mutable RowIndex m_rowsByNumber;
    mutable RowIndex m_rowsByGuid;
};

} // namespace MODULEHost
