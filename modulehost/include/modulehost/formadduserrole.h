#pragma once

#include <modulehost/modulehost_global.h>

#include <uiparts/moveabledialog.h>

class QLabel;
class QLineEdit;

namespace MODULEHost {

// The small dialog that asks for the name of a new role or the new name of
// one; checks the name and hands it on by signal, writes nothing itself.
class MODULEHOST_EXPORT FormAddUserRole : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit FormAddUserRole(QWidget *parent = nullptr);
    ~FormAddUserRole() override;

    static FormAddUserRole *instance();

    void resetForAdd();
    void setEditRole(const QString &guid, const QString &name);
    // Called while a signal of the dialog is handled: the write failed, so
    // the dialog stays open with the typed name.
    void stayOpen() { m_stayOpen = true; }

signals:
    void signal_new_Role(const QString &param_role);
    void signalEditRole(const QString &strRoleGuid, const QString &strRoleName);

public slots:
    void on_pushButton_close_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_Enter_clicked();
    void slotNameTextChanged(const QString &lineEditStr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_roleGuid;
    bool m_stayOpen = false;
    QLabel *m_title = nullptr;
    QLineEdit *m_name = nullptr;
};

} // namespace MODULEHost
