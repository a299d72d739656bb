#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QModelIndex>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

class QCheckBox;

namespace MODULEHost {

namespace private_impl {

// The header of the check-box tables. A checkable header carries an "All" box
// over section 0 and shares its width out so that the sections fill it
// exactly: equal shares, but no section narrower than its title or the widest
// text of its column needs while the width allows (the table scrolls when even
// that does not fit). A plain one sizes its first three sections 3:1:2 around a
// 40-pixel middle.
class MODULEHOST_EXPORT PelkoTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    PelkoTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable);

    // Null when the header is not checkable.
    QCheckBox *checkBox() const { return m_checkBox; }

    void setModel(QAbstractItemModel *model) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeCheckBox();
    void shareOutWidth();
    QVector<int> sectionWidths() const;
    // Shares the width out again once the events at hand are handled.
    void scheduleShare();
    // How the texts came to be measured.
    enum class TextChange { Replaced, Inserted, Shown };
    // Texts of rows first to last in columns left to right: a text wider
    // than its column's need widens it; one narrower than a text it replaced
    // may narrow it.
    void takeChangedTexts(int first, int last, int left, int right, TextChange change);
    // The rows in view: a full measure reads only the rows around the view
    // at that time, as QTableView does.
    void takeShownRows();
    // What one cell needs: its width hint as the table measures a column.
    int cellNeed(const QModelIndex &index);
    // Every column measured anew at the next share.
    void measureAllAgain();

    QCheckBox *m_checkBox = nullptr;
    const bool m_checkable;
    bool m_sharePending = false;
    QList<QMetaObject::Connection> m_modelConnections;
    // What the widest text of each column needs (by logical section), as the
    // table measures a column, widened by every wider text written since.
    QVector<int> m_textNeeds;
    // Columns whose widest text may since have been replaced by a narrower
    // one: measured again when their text need sets their width.
    QVector<bool> m_mayNarrow;
    bool m_needsStale = true;
    // Width hints of texts already measured, by column: a state pass writes
    // the same few texts into thousands of rows.
    QVector<QHash<QString, int>> m_knownTexts;
    // Cells measured since the last share.
    int m_measured = 0;
};

// Draws items without a focus frame.
class MODULEHOST_EXPORT NoFocusDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace private_impl

// The table that the device and channel tables derive from: a check box in
// column 0 of every row, an "All" box in the header, a running number in
// column 1, Up and Down moving through column 3, and one device row read back
// into a device record.
//
// A derived table calls its own initTable() after construction, puts a
// QCheckBox into column 0 of every row it adds and appends it to
// m_rowCheckBoxes, calls updateSeqNum() after rows came or went, and
// resetCheckAllState() after the table was emptied.
//
// Device rows: 2 name (guid under Qt::UserRole + 1), 3 device number, 4 IP
// address, 5 port, 6 user, 7 password (kept under Qt::UserRole + 1; the text is
// a mask), 8 channel count, 9 device type text.
class MODULEHOST_EXPORT PelkoCommonTableView : public QTableWidget
{
    Q_OBJECT

public:
    // The device columns that getRowDeviceInfo reads and the device tables fill.
    enum Column {
        SeqColumn = 1,
        NameColumn = 2,
        NumberColumn = 3,
        AddressColumn = 4,
        PortColumn = 5,
        UserColumn = 6,
        PasswordColumn = 7,
        ChannelCountColumn = 8,
        TypeColumn = 9,
        OnlineColumn = 10, // configured devices only
    };
    // Item data of the name column (the row's identity: the device guid) and of
    // the password column; the column texts never carry them.
    static constexpr int HiddenRole = Qt::UserRole + 1;

    explicit PelkoCommonTableView(QWidget *parent = nullptr, bool checkable = true);
    ~PelkoCommonTableView() override;

    // Unchecks the header's box when the table has no rows.
    void resetCheckAllState();
    // The device record of a row; a default record for a negative row. The online
    // flag is asked of the video player.
    UDeviceInfo getRowDeviceInfo(int row);
    // Orders two dotted IPv4 texts part by part as numbers: 1 when the first is
    // greater, -1 when it is lower or equal; 1 when either has not four parts.
    static int compareIP(const QString &first, const QString &second);
    // Removes a row and its check box from m_rowCheckBoxes.
    void removeOneRow(int row);
    bool hasCheckedRow() const;

signals:
    void signalDeleteRow(QModelIndex row);
    void signalEditRow(QModelIndex row);
    void sigCheckChanged();

public slots:
    void slotSort(int column);
    void slotAllCheckClicked(bool flag);
    void slotRowClicked(QModelIndex index);

protected:
    virtual void initTable() = 0;
    virtual void updateSeqNum();
    void keyPressEvent(QKeyEvent *event) override;
    // Puts the rows in the given order (order[i] is the row that goes to
    // position i), moving the items of columns first to last and the checked
    // state of the column-0 check box; other cells stay by position. Values
    // move, the item objects stay: an item that the model finds at its
    // remembered place is changed without searching the whole table.
    void reorderRows(const QVector<int> &order, int first, int last);

    private_impl::PelkoTableHeader *m_header = nullptr;
    QList<QCheckBox *> m_rowCheckBoxes;
};

} // namespace MODULEHost
