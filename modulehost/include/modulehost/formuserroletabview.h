#pragma once

#include <modulehost/modulehost_global.h>

#include <QWidget>

namespace MODULEHost {

class FormUserRoleControlPanel;
class FormUserRoleTreeWidget;

// The "User Role" tab: the role list on the left, the selected role's
// permissions and areas on the right, with Save and Cancel under them.
class MODULEHOST_EXPORT FormUserRoleTabView : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserRoleTabView(QWidget *parent = nullptr);
    ~FormUserRoleTabView() override;

    static FormUserRoleTabView *instance();

    // Rebuilds the role list from the cache (the text is not used).
    void reloadRoles(const QString &text = QString());
    void refreshPage();

    FormUserRoleControlPanel *panel() const { return m_panel; }
    FormUserRoleTreeWidget *tree() const { return m_tree; }

public slots:
    void slot_delete_role(const QString &param_role_guid);

private:
    FormUserRoleControlPanel *m_panel = nullptr;
    FormUserRoleTreeWidget *m_tree = nullptr;
};

} // namespace MODULEHost
