#pragma once

#include <modulehost/modulehost_global.h>

#include <QMap>
#include <QTreeWidget>

namespace MODULEHost {

// A change of one box, kept until it is saved: kind 0 permission (id = the
// permission key), 1 video area, 2 alarm-video area (id = the area guid).
struct RoleChangeKey
{
    int kind = 0;
    QString id;
    bool operator<(const RoleChangeKey &other) const
    {
        return kind != other.kind ? kind < other.kind : id < other.id;
    }
};

struct RoleChangeValue
{
    QString roleGuid; // the role current when the change was made
    bool checked = false;
};

// What one role may do: five configuration permissions under two groups and
// the areas whose video and alarm video it may watch. Box changes are kept
// and written only by slot_role_save.
class MODULEHOST_EXPORT FormUserRoleTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int RegionGuidRole = Qt::UserRole + 103;
    static constexpr int PermissionTypeRole = Qt::UserRole + 104;

    explicit FormUserRoleTreeWidget(QWidget *parent = nullptr);
    ~FormUserRoleTreeWidget() override;

    void clearChanges();
    // True when the caller may go on to another role (asks about unsaved
    // changes first).
    bool checkUnsavedChanges();

    QString currentRoleGuid() const { return m_currentRoleGuid; }
    const QMap<RoleChangeKey, RoleChangeValue> &pendingChanges() const { return m_changes; }
    // The groups: 0 Server, 1 Point, 2 Video, 3 Alarm Video.
    QTreeWidgetItem *groupItem(int index) const { return m_groups[index]; }

public slots:
    void slot_user_shift_role(const QString &current_role_guid);
    void slot_itemClicked(QTreeWidgetItem *item, int column);
    void slot_get_all_region_to_ui();
    void slot_check_children(QTreeWidgetItem *item, bool state);
    void slot_reset_role_premission();
    void slot_role_save();
    void slot_role_not_save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum Group { ServerGroup, PointGroup, VideoGroup, AlarmGroup, GroupCount };

    void uncheckAll();
    void recordChange(QTreeWidgetItem *item);
    void recordItem(QTreeWidgetItem *item, const RoleChangeValue &value);
    static bool allChildrenChecked(const QTreeWidgetItem *group);

    QTreeWidgetItem *m_groups[GroupCount] = {};
    QString m_currentRoleGuid;
    QMap<RoleChangeKey, RoleChangeValue> m_changes;
};

} // namespace MODULEHost
