#pragma once

#include <modulehost/modulehost_global.h>
#include <modulehost/userinfonode.h>

#include <pelkodatacenter/datarecords.h>
#include <uiparts/moveabledialog.h>

#include <QHash>
#include <QList>
#include <QTableWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace MODULEHost {

// The role choice of the account dialog: one radio per role, in ascending
// name order; the built-in role is never offered.
class MODULEHOST_EXPORT FormListRadio : public QTableWidget
{
    Q_OBJECT

public:
    explicit FormListRadio(QWidget *parent = nullptr);

    void addRole(const RoleInfo &role);
    void clearRoles();
    bool uncheckAll();
    bool hasChecked() const;
    RoleInfo selectedRole() const;
    bool checkRole(const QString &guid);
    // The listed role names, top to bottom.
    QStringList roleNames() const;

private:
    void initTable();

    QList<QRadioButton *> m_radios;
    QHash<QRadioButton *, RoleInfo> m_roles;
};

// The modal dialog that creates or changes an account: base information on
// page 0, the role on page 1. Emits signalUserEnter when the input passes.
class MODULEHOST_EXPORT UserManager : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit UserManager(QWidget *parent = nullptr);
    ~UserManager() override;

    // The process-wide dialog.
    static UserManager *instance();

    void clearInput();
    void centerOn(QWidget *widget);
    void setAddMode();
    void setUserInfoNode(const UserInfoNode &node);
    // The entered record; puts the dialog back into add mode with empty fields.
    UserInfoNode userInfoNode();
    void clearRoleChoices();
    // After a refused write: puts the entered record back (without its
    // password, which the operator types again) and keeps the dialog open
    // when called while signalUserEnter is being handled.
    void keepInput(const UserInfoNode &node, bool addMode);

    int currentPage() const { return m_currentPage; }
    bool isAddMode() const { return m_addMode; }

signals:
    void signalUserEnter();

public slots:
    void on_pushButton_user_base_info_clicked();
    void on_pushButton_user_role_clicked();
    void on_pushButton_enter_clicked();
    void on_pushButton_cancel_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initDialog();
    void showPage(int page);
    static QString selectedButtonStyle();
    static QString unselectedButtonStyle();
    bool nameExists(const QString &name) const;
    void fillRoles();
    void setFieldsEnabled(bool enabled);

    int m_currentPage = 0;
    QWidget *m_centerWidget = nullptr;
    bool m_addMode = true;
    bool m_stayOpen = false;

    QPushButton *m_baseInfoButton = nullptr;
    QPushButton *m_roleButton = nullptr;
    QPushButton *m_enterButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_mail = nullptr;
    FormListRadio *m_roleList = nullptr;
};

} // namespace MODULEHost
