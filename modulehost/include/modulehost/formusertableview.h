#pragma once

#include <modulehost/modulehost_global.h>
#include <modulehost/userinfonode.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QTableWidget>

class QCheckBox;

namespace MODULEHost {

namespace private_impl {
class PelkoTableHeader;
}

// The account table of the account page: check box, running number, account,
// phone, mail and role name. Keeps each row's role guid, never a password.
class MODULEHOST_EXPORT FormUserTableView : public QTableWidget
{
    Q_OBJECT

public:
    // The role cell's hidden role guid.
    static constexpr int RoleGuidRole = Qt::UserRole + 100;

    explicit FormUserTableView(QWidget *parent = nullptr, bool checkable = true);
    ~FormUserTableView() override;

    void addUserRow(const UserInfoNode &node);
    void editUserRow(const UserInfoNode &node);
    void removeUserRow(int row);
    QString accountAt(int row) const;
    // The row whose "Account" text is exactly that name, or -1.
    int rowOfAccount(const QString &user) const;
    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);
    bool hasCheckedRow() const;
    // The header's check-all box (null when not checkable).
    QCheckBox *checkAllBox() const;

public slots:
    void slotSort(int column);
    void slotAllCheckClicked(bool flag);
    void slotRowClicked(const QModelIndex &index);
    void editOneRoleToUI(const RoleInfo &roleInfo);

private:
    void initTable(bool checkable);
    void renumberRows();
    void reverseRows();
    void setRowTexts(int row, const UserInfoNode &node);

    private_impl::PelkoTableHeader *m_header = nullptr;
    QList<QCheckBox *> m_checkBoxes;
};

} // namespace MODULEHost
