/*
 * Shows the rights of one role as a two-level tree of check boxes: four fixed groups, with fixed
 * permissions under the server and point groups and areas under the video and alarm groups.
 * Choosing a role loads its stored rights into the boxes; clicks are then collected in m_changes
 * and reach the account core when slot_role_save runs. Boxes set by code are not recorded, so
 * m_changes holds what the operator clicked. The area boxes are rebuilt at each show, and the
 * role's rights must be loaded again after that.
 */
#include <modulehost/formuserroletreewidget.h>

#include "accountcommon_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QHash>

#include <utility>

namespace MODULEHost {

namespace {

// Paired by index with serverTexts in the constructor: index 1, "matrixServer", belongs to the
// second text. Both lists must keep the same order and length, since these keys are what is stored
// while the texts are merely shown.
const char *const kServerKeys[] = {"storeServer", "matrixServer", "alarmServer", "mapServer"};
const char kPointKey[] = "pointConfig";

// The literal that is written and that the permission check reads.
const char kGranted[] = "true";
const char kWithheld[] = "false";

// The item has no owner until the caller adds it to a group or to the tree. Setting a check state
// is what makes the box appear; the flag alone draws none.
QTreeWidgetItem *newItem(const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList(text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

} // namespace

FormUserRoleTreeWidget::FormUserRoleTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MODULEHost__FormUserRoleTreeWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    setColumnCount(1);
    setHeaderHidden(true);
    setAlternatingRowColors(false);
    setIconSize(QSize(48, 48));
    setProperty("roleTreeWidget", true);

    m_groups[ServerGroup] = newItem(tr("    Server Configure"));
    m_groups[PointGroup] = newItem(tr("    Point Configure"));
    m_groups[VideoGroup] = newItem(tr("    Video"));
    m_groups[AlarmGroup] = newItem(tr("    Alarm Video"));
    const QString serverTexts[] = {tr("  storeServer"), tr("  matrixServer"), tr("  alarmServer"),
                                   tr("  mapServer")};
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem *child = newItem(serverTexts[i]);
        child->setData(0, PermissionTypeRole, QLatin1String(kServerKeys[i]));
        m_groups[ServerGroup]->addChild(child);
    }
    QTreeWidgetItem *point = newItem(tr("  pointConfig"));
    point->setData(0, PermissionTypeRole, QLatin1String(kPointKey));
    m_groups[PointGroup]->addChild(point);
    for (QTreeWidgetItem *group : m_groups)
        addTopLevelItem(group);
    // itemClicked comes from the mouse and not from setCheckState, so loading a role does not
    // record its own ticks as changes.
    connect(this, &QTreeWidget::itemClicked, this, &FormUserRoleTreeWidget::slot_itemClicked);
}

FormUserRoleTreeWidget::~FormUserRoleTreeWidget() = default;

void FormUserRoleTreeWidget::uncheckAll()
{
    for (QTreeWidgetItem *group : m_groups)
        slot_check_children(group, false);
}

// Goes one level down, which is enough because the children have no children of their own.
void FormUserRoleTreeWidget::slot_check_children(QTreeWidgetItem *item, bool state)
{
    if (!item)
        return;
    const Qt::CheckState check = state ? Qt::Checked : Qt::Unchecked;
    item->setCheckState(0, check);
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, check);
}

// A group without children gives true, as the loop finds no unticked child.
bool FormUserRoleTreeWidget::allChildrenChecked(const QTreeWidgetItem *group)
{
    for (int i = 0; i < group->childCount(); ++i) {
        if (group->child(i)->checkState(0) != Qt::Checked)
            return false;
    }
    return true;
}

// Loads the stored rights of a role into the boxes and makes it the one that later clicks apply
// to. An empty guid leaves no current role and all boxes unticked.
void FormUserRoleTreeWidget::slot_user_shift_role(const QString &current_role_guid)
{
    qDebug() << "slot current role guid:" << current_role_guid;
    m_currentRoleGuid = current_role_guid;
    uncheckAll();
    // The keys of m_changes hold a kind and an id but no role, so changes of two roles cannot be
    // kept side by side: a click for the new role would overwrite the old role's entry for the
    // same right.
    m_changes.clear();
    if (current_role_guid.isEmpty())
        return;
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();

    QHash<QString, QTreeWidgetItem *> permissionItems;
    for (QTreeWidgetItem *group : {m_groups[ServerGroup], m_groups[PointGroup]}) {
        for (int i = 0; i < group->childCount(); ++i)
            permissionItems.insert(group->child(i)->data(0, PermissionTypeRole).toString(),
                                   group->child(i));
    }
    // Entries of other roles are skipped here. If two entries of this role share a type, the later
    // one decides the box.
    for (const RolePermissionInfo &entry : dc->getRolePermission(QString())) {
        if (entry.roleGuid != current_role_guid)
            continue;
        // A stored type that has no box in the tree gives a null item and is ignored.
        if (QTreeWidgetItem *item = permissionItems.value(entry.type)) {
            item->setCheckState(0, entry.value == QLatin1String(kGranted) ? Qt::Checked
                                                                          : Qt::Unchecked);
        }
    }

    // Areas that are granted but not listed in the tree are skipped. Such grants survive a save,
    // because a save writes recorded clicks and not the whole state of the tree.
    const auto checkAreas = [](QTreeWidgetItem *group, const QStringList &areaGuids) {
        QHash<QString, QTreeWidgetItem *> byGuid;
        for (int i = 0; i < group->childCount(); ++i)
            byGuid.insert(group->child(i)->data(0, RegionGuidRole).toString(), group->child(i));
        for (const QString &guid : areaGuids) {
            if (QTreeWidgetItem *item = byGuid.value(guid))
                item->setCheckState(0, Qt::Checked);
        }
    };
    QStringList videoAreas;
    for (const RoleRegionInfo &grant : dc->getRegionVideo(current_role_guid)) {
        if (grant.roleGuid == current_role_guid)
            videoAreas << grant.regionGuid;
    }
    checkAreas(m_groups[VideoGroup], videoAreas);
    QStringList alarmAreas;
    for (const RegionAlarmInfo &grant : dc->getAlarmRegion(current_role_guid)) {
        if (grant.roleGuid == current_role_guid)
            alarmAreas << grant.regionGuid;
    }
    checkAreas(m_groups[AlarmGroup], alarmAreas);

    // The group boxes are derived from their children and so must come last: with three of the
    // four servers ticked, the server group stays unticked.
    for (QTreeWidgetItem *group : m_groups)
        group->setCheckState(0, allChildrenChecked(group) ? Qt::Checked : Qt::Unchecked);
}

void FormUserRoleTreeWidget::slot_get_all_region_to_ui()
{
    // Each right is granted only on the areas the operator's own role holds
    // it on (every area while nobody is logged in), each area once.
    const auto *core = DATACore::UserManagerCore::instance();
    const std::pair<Group, DATACore::AreaList> lists[] = {
        {VideoGroup, DATACore::AreaList::RoleVideoAreas},
        {AlarmGroup, DATACore::AreaList::RoleAlarmAreas}};
    for (const auto &list : lists) {
        QTreeWidgetItem *group = m_groups[list.first];
        // takeChildren detaches the items and leaves them to the caller, so they must be deleted
        // here. Pointers to old area items are invalid from this point on.
        qDeleteAll(group->takeChildren());
        // Appending a whole list at once keeps large area lists fast.
        QList<QTreeWidgetItem *> children;
        for (const RegionInfo &area : core->listedAreas(list.second)) {
            QTreeWidgetItem *child = newItem(QStringLiteral("  %1").arg(area.name));
            // The guid and not the shown name identifies the area later, so two areas with the
            // same name stay distinct.
            child->setData(0, RegionGuidRole, area.guid);
            children << child;
        }
        group->addChildren(children);
    }
    for (QTreeWidgetItem *group : m_groups)
        group->setExpanded(true);
    // The new area boxes are unticked and no longer show what was clicked before, so the recorded
    // clicks are dropped with the old boxes.
    m_changes.clear();
}

// Keeps group and children in step, then records the click. Unticking one child unticks its group,
// and ticking the last open child ticks it. With three of four children ticked, a click on the
// group ticks all four, and a second click unticks them.
void FormUserRoleTreeWidget::slot_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (QTreeWidgetItem *group = item->parent()) {
        if (item->checkState(0) == Qt::Unchecked)
            group->setCheckState(0, Qt::Unchecked);
        else if (allChildrenChecked(group))
            group->setCheckState(0, Qt::Checked);
    } else {
        // The state the click gave the group's own box does not count: all
        // children checked means "uncheck all", anything else "check all".
        slot_check_children(item, !allChildrenChecked(item));
    }
    // Must follow the step above: for a group, recordChange reads the state that
    // slot_check_children has just set, not the one left by the click.
    recordChange(item);
}

// The number in the key is the kind: 0 for a named permission, 1 for a video area, 2 for an alarm
// area. It keeps the same area guid apart in the two area groups. Inserting replaces an older
// entry, so ticking and then unticking a box leaves one entry with checked set to false.
void FormUserRoleTreeWidget::recordItem(QTreeWidgetItem *item, const RoleChangeValue &value)
{
    QTreeWidgetItem *group = item->parent();
    if (group == m_groups[ServerGroup] || group == m_groups[PointGroup]) {
        m_changes.insert({0, item->data(0, PermissionTypeRole).toString()}, value);
    } else if (group == m_groups[VideoGroup]) {
        m_changes.insert({1, item->data(0, RegionGuidRole).toString()}, value);
    } else if (group == m_groups[AlarmGroup]) {
        m_changes.insert({2, item->data(0, RegionGuidRole).toString()}, value);
    }
}

void FormUserRoleTreeWidget::recordChange(QTreeWidgetItem *item)
{
    // Without a role there is nobody to record the click for, so the tick is taken back and
    // nothing is stored.
    if (m_currentRoleGuid.isEmpty()) {
        PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("Please choose one Role!"), 1);
        uncheckAll();
        return;
    }
    const RoleChangeValue value{m_currentRoleGuid, item->checkState(0) == Qt::Checked};
    if (item->parent()) {
        recordItem(item, value);
        return;
    }
    // A group has no stored right of its own; a click on it becomes one entry per child, all with
    // the group's new state.
    for (int i = 0; i < item->childCount(); ++i)
        recordItem(item->child(i), value);
}

void FormUserRoleTreeWidget::slot_reset_role_premission()
{
    uncheckAll();
    m_currentRoleGuid.clear();
}

void FormUserRoleTreeWidget::clearChanges()
{
    m_changes.clear();
}

void FormUserRoleTreeWidget::slot_role_save()
{
    if (m_changes.isEmpty())
        return;
    if (!private_impl::checkWriteAllowed(nullptr))
        return;
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    // The loop runs over a copy, so its iterators stay valid whatever happens to m_changes while
    // the wait dialog is up.
    const QMap<RoleChangeKey, RoleChangeValue> changes = m_changes;
    bool allWritten = true;
    private_impl::runWithWaitDialog(tr("Saving Role Info!"), [&] {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const QString &role = it.value().roleGuid;
            const bool on = it.value().checked;
            bool ok = false;
            switch (it.key().kind) {
            case 0:
                // A withheld permission is written as "false", whereas an area right below is
                // added or deleted as a record.
                ok = dc->addRolePermission(role, it.key().id,
                                           QLatin1String(on ? kGranted : kWithheld));
                break;
            case 1:
                ok = on ? dc->addRegionVideo(role, it.key().id)
                        : dc->deleteRegionVideo(role, it.key().id);
                break;
            default:
                ok = on ? dc->addAlarmRegion(role, it.key().id)
                        : dc->deleteAlarmRegion(role, it.key().id);
                break;
            }
            // One failed write does not stop the loop; the remaining entries are still tried, and
            // a single failure is enough for the warning below.
            allWritten = allWritten && ok;
        }
        return allWritten;
    });
    m_changes.clear();
    if (!allWritten) {
        PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("Save role info fail!"), 1);
        // Show what the account system really holds now.
        slot_user_shift_role(m_currentRoleGuid);
    }
}

void FormUserRoleTreeWidget::slot_role_not_save()
{
    m_changes.clear();
    // Undoes the clicks by reading the role's stored rights again, so no earlier box states need
    // to be kept.
    slot_user_shift_role(m_currentRoleGuid);
}

// Tells the caller whether it may go on. True means nothing was pending or the operator chose Save
// or Discard; with another answer, such as Cancel, the result is false and the recorded changes
// stay.
bool FormUserRoleTreeWidget::checkUnsavedChanges()
{
    if (m_changes.isEmpty())
        return true;
    const int answer = PARSERCFG::PelkomessageBox::warning(
        nullptr, tr("Warn"), tr("Roll info changed, Save it ?"),
        PARSERCFG::PelkomessageBox::Cancel | PARSERCFG::PelkomessageBox::Save |
            PARSERCFG::PelkomessageBox::Discard);
    if (answer == PARSERCFG::PelkomessageBox::Save) {
        slot_role_save();
        return true;
    }
    if (answer == PARSERCFG::PelkomessageBox::Discard) {
        slot_role_not_save();
        return true;
    }
    return false;
}

void FormUserRoleTreeWidget::showEvent(QShowEvent *event)
{
    slot_get_all_region_to_ui();
    // The new area boxes start unticked: the current role's grants show again.
    slot_user_shift_role(m_currentRoleGuid);
    QTreeWidget::showEvent(event);
}

} // namespace MODULEHost
