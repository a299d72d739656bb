#pragma once

#include <modulehost/groupnamedialog.h>

namespace MODULEHost {

// Gives a channel a new name within its group. An empty name is refused with
// a tool tip; the unchanged name closes the dialog without a change.
class MODULEHOST_EXPORT EditAreaChannelDlg : public GroupNameDialog
{
    Q_OBJECT

public:
    explicit EditAreaChannelDlg(QWidget *parent = nullptr);
    ~EditAreaChannelDlg() override;

    void setChannelInfo(const QString &areaGuid, const QString &channelGuid, const QString &name);

public slots:
    void slotSureClicked() override;

private:
    QString areaGuid;
    QString channelGuid;
    QString oldName;
};

} // namespace MODULEHost
