#pragma once

#include <modulehost/groupnamedialog.h>

namespace MODULEHost {

// Gives a group a new name (description "nothing"). An empty name or one that
// a visible group has already, its own current name included, is refused with
// a tool tip. Cancel and the close button emit sigCancelClicked before the
// dialog closes; Escape closes without it.
class MODULEHOST_EXPORT EditGroupDlg : public GroupNameDialog
{
    Q_OBJECT

public:
    EditGroupDlg(QWidget *parent, const QString &groupGuid);
    ~EditGroupDlg() override;

    void setGroupName(const QString &name);

public slots:
    void slotSureClicked() override;
    void slotCancelClicked();

signals:
    void sigCancelClicked();

private:
    QString groupGuid;
};

} // namespace MODULEHost
