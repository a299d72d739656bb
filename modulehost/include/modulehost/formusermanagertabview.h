#pragma once

#include <modulehost/modulehost_global.h>
#include <modulehost/userinfonode.h>

#include <QMap>
#include <QModelIndex>
#include <QWidget>

namespace MODULEHost {

class FormUserTableView;

// The "User Manager" tab: Add, Delete and Edit above the account table. Writes
// go to the data center; the account records never keep a password.
class MODULEHOST_EXPORT FormUserManagerTabView : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserManagerTabView(QWidget *parent = nullptr);
    ~FormUserManagerTabView() override;

    // The process-wide page.
    static FormUserManagerTabView *instance();

    // Loads every cached account into the table (rows of accounts no longer
    // cached stay).
    void reloadAccounts();

    FormUserTableView *table() const { return m_table; }
    // The page's record of an account (empty when there is none).
    UserInfoNode accountRecord(const QString &user) const { return m_records.value(user); }
    int recordCount() const { return m_records.size(); }

public slots:
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_Edit_clicked();
    void slot_user_info_node_enter();
    void on_tableWidget_doubleClicked(const QModelIndex &index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void initStyle();
    bool upsertAccountRow(UserInfoNode node);
    UserInfoNode currentUserInfoNode() const;
    void deleteCheckedAccounts();
    void warnChooseItem();

    bool m_adding = false;
    QMap<QString, UserInfoNode> m_records;
    bool m_reloadPending = false;
    FormUserTableView *m_table = nullptr;
};

} // namespace MODULEHost
