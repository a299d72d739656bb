/*
 * Adds channel items below the areas of an AreaTree and keeps the check boxes of both levels in
 * step. The first show disables the widget and starts a short timer; slotFirstShow then has
 * addChannels fill the tree from the data center cache, and later adds, edits and deletions change
 * single items. itemChanged leads to slotTreeItemChanged, which passes an area's state down to its
 * channels and a channel's state up to its area. While m_settingChecks is set, that slot ignores
 * changes. A channel may sit under several areas, so findChannelItem needs the area's guid as
 * well.
 */
#include <Pelko_commonUseLib/areatree.h>

#include "areatree_p.h"

#include <pelkodatacenter/userdatacache.h>

#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace COMMONUSELIB {

using AreaTreeItems::guidOf;
using AreaTreeItems::kSeenCheckStateRole;

namespace {

// The channels load this long after the first show, so the areas are drawn first.
constexpr int kChannelLoadDelayMs = 10;

} // namespace

AreaWithChannelTree::AreaWithChannelTree(DATACore::AreaList list, QWidget *parent)
    : AreaTree(list, parent)
{
    connect(getTreeWidget(), &QTreeWidget::itemChanged, this,
            &AreaWithChannelTree::slotTreeItemChanged);
}

AreaWithChannelTree::~AreaWithChannelTree() = default;

// Replaces the list of channels to leave out. Items already in the tree stay, so set it before the
// first show or ahead of the next addChannels.
void AreaWithChannelTree::setFilterChannels(const QStringList &guids)
{
    m_filterChannels = guids;
}

QList<QTreeWidgetItem *> AreaWithChannelTree::getCheckedChannelItems()
{
    QList<QTreeWidgetItem *> items;
    if (!isTreeItemCheckable())
        return items;
    for (QTreeWidgetItemIterator it(getTreeWidget(), QTreeWidgetItemIterator::Checked); *it; ++it) {
        if ((*it)->type() == AreaTreeItems::Channel && !(*it)->isHidden())
            items << *it;
    }
    return items;
}

// With unique, a channel checked under two areas is listed once, at its first place in tree order;
// without it, the guid comes twice.
QStringList AreaWithChannelTree::getCheckedChannelsGuid(bool unique)
{
    QStringList guids;
    QSet<QString> seen;
    for (QTreeWidgetItem *item : getCheckedChannelItems()) {
        const QString guid = guidOf(item);
        if (unique && seen.contains(guid))
            continue;
        seen.insert(guid);
        guids << guid;
    }
    return guids;
}

QStringList AreaWithChannelTree::getSelectedChannelsGuid()
{
    QStringList guids;
    for (QTreeWidgetItem *item : getTreeWidget()->selectedItems()) {
        if (item->type() == AreaTreeItems::Channel)
            guids << guidOf(item);
    }
    return guids;
}

QString AreaWithChannelTree::getCurrentChannelGuid()
{
    QTreeWidgetItem *current = getTreeWidget()->currentItem();
    return current && current->type() == AreaTreeItems::Channel ? guidOf(current) : QString();
}

// The item belongs to no tree yet, so setting it up sends no itemChanged. The caller must add it
// to an area, which then owns it.
QTreeWidgetItem *AreaWithChannelTree::makeChannelItem(const QString &guid, const QString &name)
{
    static const QIcon icon(QStringLiteral(":/treeIcon/channelIcon.png"));
    auto *item = new QTreeWidgetItem(AreaTreeItems::Channel);
    item->setText(0, name);
    item->setToolTip(0, name);
    item->setData(0, Qt::UserRole, guid);
    item->setIcon(0, icon);
    if (isTreeItemCheckable())
        AreaTreeItems::setSeenCheckState(item, Qt::Unchecked);
    return item;
}

void AreaWithChannelTree::addChannels()
{
    // The data center hands out each area's placements from its grouping.
    const DATACore::UserDataCache *cache = DATACore::UserDataCache::instance();
    const QSet<QString> filter(m_filterChannels.begin(), m_filterChannels.end());
    QTreeWidget *tree = getTreeWidget();
    m_settingChecks = true;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *area = tree->topLevelItem(i);
        // takeChildren hands over the old items, which must be deleted here; a repeated call thus
        // replaces the channels instead of doubling them.
        qDeleteAll(area->takeChildren());
        QList<QTreeWidgetItem *> channels;
        for (const DeviceChancelInfo &channel : cache->regionChannelInfoByCache(guidOf(area))) {
            if (!filter.contains(channel.channelGuid))
                channels << makeChannelItem(channel.channelGuid, channel.channelName);
        }
        area->addChildren(channels);
    }
    m_settingChecks = false;
}

// Both guids must match, because the same channel can be listed under other areas. Returns null if
// there is no such item.
QTreeWidgetItem *AreaWithChannelTree::findChannelItem(const QString &regionGuid,
                                                      const QString &channelGuid)
{
    for (QTreeWidgetItemIterator it(getTreeWidget(), QTreeWidgetItemIterator::NoChildren); *it;
         ++it) {
        QTreeWidgetItem *item = *it;
        if (item->parent() && guidOf(item->parent()) == regionGuid && guidOf(item) == channelGuid)
            return item;
    }
    return nullptr;
}

void AreaWithChannelTree::slotAddAreaChannel(const RegionChannelInfo &channel)
{
    if (m_filterChannels.contains(channel.channel.channelGuid))
        return;
    QTreeWidgetItem *area = findItem(channel.regionGuid);
    if (!area)
        return;
    m_settingChecks = true;
    area->addChild(makeChannelItem(channel.channel.channelGuid, channel.channel.channelName));
    m_settingChecks = false;
}

void AreaWithChannelTree::slotEditAreaChannel(const RegionChannelInfo &channel)
{
    if (QTreeWidgetItem *item = findChannelItem(channel.regionGuid, channel.channel.channelGuid)) {
        // m_settingChecks is not set here, yet the new text sends itemChanged; slotTreeItemChanged
        // drops it because the check state still equals the stored one.
        item->setText(0, channel.channel.channelName);
        item->setToolTip(0, channel.channel.channelName);
    }
}

void AreaWithChannelTree::slotDeleteAreaChannel(const QString &regionGuid,
                                                const QString &channelGuid)
{
    // Deleting an item also takes it out of its area, and deleting null does nothing. The area
    // stays even when this was its last channel.
    delete findChannelItem(regionGuid, channelGuid);
}

// Removes the channel from each top-level area, at most one item per area, and, unlike
// slotDeleteAreaChannel, also deletes an area that this leaves empty.
void AreaWithChannelTree::deleteChannelItem(const QString &channelGuid)
{
    QTreeWidget *tree = getTreeWidget();
    // Counting down keeps the remaining indexes right: with three areas, deleting area 2 leaves
    // areas 1 and 0 where they were.
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *area = tree->topLevelItem(i);
        for (int c = 0; c < area->childCount(); ++c) {
            if (guidOf(area->child(c)) != channelGuid)
                continue;
            delete area->takeChild(c);
            if (area->childCount() == 0)
                delete area;
            break;
        }
    }
}

void AreaWithChannelTree::slotSearchButtonClicked()
{
    AreaTree::slotSearchButtonClicked();
    if (isTreeItemCheckable())
        updateAreasCheckStatus();
}

void AreaWithChannelTree::showAllItems()
{
    AreaTree::showAllItems();
    if (isTreeItemCheckable())
        updateAreasCheckStatus();
}

void AreaWithChannelTree::showEvent(QShowEvent *event)
{
    AreaTree::showEvent(event);
    if (!m_channelFirstShow)
        return;
    m_channelFirstShow = false;
    // Must be read before setEnabled(false), so that slotFirstShow does not enable a widget that
    // had been disabled before the show.
    m_wasEnabled = isEnabled();
    setEnabled(false);
    QTimer::singleShot(kChannelLoadDelayMs, this, &AreaWithChannelTree::slotFirstShow);
}

void AreaWithChannelTree::slotFirstShow()
{
    addChannels();
    if (m_wasEnabled)
        setEnabled(true);
    loadChannelsFinished();
}

void AreaWithChannelTree::loadChannelsFinished() {}

// Hidden channels keep their state, so checking an area changes only the channels that are not
// hidden.
void AreaWithChannelTree::setAreaChannelsChecked(const QTreeWidgetItem *area, Qt::CheckState state)
{
    for (int i = 0; i < area->childCount(); ++i) {
        QTreeWidgetItem *channel = area->child(i);
        if (!channel->isHidden())
            AreaTreeItems::setSeenCheckState(channel, state);
    }
}

// An area whose channels are all hidden, or that has none, counts as all checked.
bool AreaWithChannelTree::isAreaChannelsAllChecked(const QTreeWidgetItem *area)
{
    for (int i = 0; i < area->childCount(); ++i) {
        const QTreeWidgetItem *channel = area->child(i);
        if (!channel->isHidden() && channel->checkState(0) != Qt::Checked)
            return false;
    }
    return true;
}

void AreaWithChannelTree::updateAreasCheckStatus()
{
    QTreeWidget *tree = getTreeWidget();
    m_settingChecks = true;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *area = tree->topLevelItem(i);
        AreaTreeItems::setSeenCheckState(area, isAreaChannelsAllChecked(area) ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
    m_settingChecks = false;
}

// Example with channels A checked and B unchecked: checking B finds both checked and checks the
// area; unchecking A then unchecks the area but leaves B checked, since the area's own change is
// ignored.
void AreaWithChannelTree::slotTreeItemChanged(QTreeWidgetItem *item, int)
{
    if (m_settingChecks || !isTreeItemCheckable())
        return;
    const QVariant seen = item->data(0, kSeenCheckStateRole);
    const Qt::CheckState state = item->checkState(0);
    if (seen.isValid() && seen.toInt() == int(state))
        return;
    m_settingChecks = true;
    item->setData(0, kSeenCheckStateRole, int(state));
    if (item->type() == AreaTreeItems::Area) {
        setAreaChannelsChecked(item, state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    } else if (QTreeWidgetItem *area = item->parent()) {
        if (state != Qt::Checked)
            AreaTreeItems::setSeenCheckState(area, Qt::Unchecked);
        else if (isAreaChannelsAllChecked(area))
            AreaTreeItems::setSeenCheckState(area, Qt::Checked);
    }
    m_settingChecks = false;
}

} // namespace COMMONUSELIB
