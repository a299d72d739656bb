#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace MODULEHost {

class FormUserRoleTreeWidget;

// The role list of the role page: add, delete, rename and search, and one
// button per role in ascending name order. A click selects the role and
// announces its guid; every write goes to the data center at once.
class MODULEHOST_EXPORT FormUserRoleControlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserRoleControlPanel(QWidget *parent = nullptr);
    ~FormUserRoleControlPanel() override;

    void setTreeWidget(FormUserRoleTreeWidget *tree) { m_tree = tree; }
    void clearRoleButtons();

    // The role buttons, top to bottom.
    QList<QPushButton *> roleButtons() const;
    QPushButton *currentButton() const { return m_currentButton; }
    RoleInfo roleOf(QPushButton *button) const { return m_roles.value(button); }

signals:
    void signalButtonClicked(const QString &param_role_name);
    void signalRoleSelect(const QString &param_role_guid);
    void signalDeleteRole(const QString &param_role_guid);

public slots:
    bool addOneRoleToUI(const RoleInfo &param_role_info);
    bool editOneRoleToUI(const RoleInfo &param_role_info);
    void setRoleSelect();
    void addOneRoleToDB(const QString &param_role);
    RoleInfo getRoleInfo(const QString &param_role_name);
    void slotEditRoleToDB(const QString &strRoleGuid, const QString &strRoleName);
    void on_pushButton_add_clicked();
    void on_pushButton_Search_clicked();
    void on_pushButton_delete_clicked();
    void onEditRoleClicked();
    void slot_list_button_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void makeCurrent(QPushButton *button);
    void announce(QPushButton *button);
    void warnChooseRole();
    QPushButton *roleButtonAt(int index) const;

    QHash<QPushButton *, RoleInfo> m_roles;
    QPushButton *m_currentButton = nullptr;
    int m_searchPosition = 0;
    QString m_lastSearch;
    QString m_selectedRoleGuid;
    FormUserRoleTreeWidget *m_tree = nullptr;

    QVBoxLayout *m_list = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace MODULEHost
