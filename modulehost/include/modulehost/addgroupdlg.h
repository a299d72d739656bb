#pragma once

#include <modulehost/groupnamedialog.h>

namespace MODULEHost {

// Asks for the name of a new group and adds it as a top-level area (empty
// parent guid, level 0, description "nothing"). An empty name or one that a
// visible group has already is refused with a tool tip. The group page learns
// of the new group through the data center's signalAddRegion.
class MODULEHOST_EXPORT AddGroupDlg : public GroupNameDialog
{
    Q_OBJECT

public:
    explicit AddGroupDlg(QWidget *parent = nullptr);
    ~AddGroupDlg() override;

public slots:
    void slotSureClicked() override;
};

} // namespace MODULEHost
