#pragma once

#include <Pelko_commonUseLib/searchtree.h>

#include <pelkodatacenter/arealist.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QStringList>

class QTreeWidgetItem;

namespace COMMONUSELIB {

// The areas of the account system as a flat, name-sorted list in a search
// tree, kept in step with the data center's region signals. Item type 0, the
// area guid in Qt::UserRole, the folder icon. The tree lists the areas of the
// list it is built with (the role's video areas, or every area), loaded from
// the data center's cache on the first show; an area added later joins only
// when it is in that list. The virtual slots receive the data center's
// signals, so a module's overrides do too.
class COMMONUSELIB_EXPORT AreaTree : public SearchTree
{
    Q_OBJECT

public:
    explicit AreaTree(DATACore::AreaList list, QWidget *parent = nullptr);
    ~AreaTree() override;

    DATACore::AreaList areaList() const { return m_list; }

    // Items created afterwards get check boxes; set it before the first show.
    void setTreeItemCheckable(bool checkable);
    // Areas with these guids are never added; items already there stay.
    void setFilterAreas(const QStringList &guids);
    QString getAreaName(const QString &guid);
    QString getCurrentAreaGuid();
    // Checked areas that are not hidden, in tree order; empty without check boxes.
    QStringList getCheckedAreasGuid();
    QList<QTreeWidgetItem *> getCheckedAreaItems();
    QStringList getSelectedAreasGuid();

signals:
    void signalCurrentAreaChanged(QString current, QString previous);

public slots:
    virtual void slotAddArea(const RegionInfo &area);
    virtual void slotDeleteArea(const QString &areaUid);
    virtual void slotEditArea(const RegionInfo &area);
    virtual void slotEditAreaChannel(const RegionChannelInfo &channel);
    virtual void slotDeleteAreaChannel(const QString &regionGuid, const QString &channelGuid);
    virtual void slotAddAreaChannel(const RegionChannelInfo &channel);
    virtual void slotClearArea();
    virtual void loadArea();

protected:
    void showEvent(QShowEvent *event) override;

    bool isTreeItemCheckable() const { return m_checkable; }
    // The first item in tree order (any type) with this guid, or null.
    QTreeWidgetItem *findItem(const QString &guid);
    // Gives a new item an unchecked box when check boxes are on.
    void initCheckBox(QTreeWidgetItem *item);

private slots:
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void slotRegionAdded(const RegionInfo &area);

private:
    void initAreaTree();
    void sortInsert(QTreeWidgetItem *item);

    const DATACore::AreaList m_list;
    bool m_checkable = false;
    bool m_firstShow = true;
    QStringList m_filterAreas;
};

// An area tree with the channels of each area as children (type 1, the
// channel guid in Qt::UserRole) and, when asked for, check boxes that stay
// consistent between an area and its visible channels. The channels are
// loaded once, 10 ms after the first show, with the widget disabled
// meanwhile; later changes arrive through the channel slots. Only the
// channels placed in the tree's areas are listed, and so found by its search.
class COMMONUSELIB_EXPORT AreaWithChannelTree : public AreaTree
{
    Q_OBJECT

public:
    explicit AreaWithChannelTree(DATACore::AreaList list, QWidget *parent = nullptr);
    ~AreaWithChannelTree() override;

    // Channels with these guids are never added; items already there stay.
    void setFilterChannels(const QStringList &guids);
    // Checked channels that are not hidden, in tree order; with unique set a
    // channel held by several areas is listed once.
    QStringList getCheckedChannelsGuid(bool unique);
    QList<QTreeWidgetItem *> getCheckedChannelItems();
    QStringList getSelectedChannelsGuid();
    QString getCurrentChannelGuid();
    // Removes the channel from every area; an area left empty goes too.
    void deleteChannelItem(const QString &channelGuid);

public slots:
    void slotEditAreaChannel(const RegionChannelInfo &channel) override;
    void slotDeleteAreaChannel(const QString &regionGuid, const QString &channelGuid) override;
    void slotAddAreaChannel(const RegionChannelInfo &channel) override;

protected slots:
    void slotSearchButtonClicked() override;

protected:
    void showAllItems() override;
    void showEvent(QShowEvent *event) override;
    virtual void loadChannelsFinished();

private slots:
    void slotFirstShow();
    void slotTreeItemChanged(QTreeWidgetItem *item, int column);

private:
    QTreeWidgetItem *makeChannelItem(const QString &guid, const QString &name);
    QTreeWidgetItem *findChannelItem(const QString &regionGuid, const QString &channelGuid);
    void addChannels();
    void setAreaChannelsChecked(const QTreeWidgetItem *area, Qt::CheckState state);
    bool isAreaChannelsAllChecked(const QTreeWidgetItem *area);
    void updateAreasCheckStatus();

    bool m_channelFirstShow = true;
    QStringList m_filterChannels;
    bool m_wasEnabled = true;
    bool m_settingChecks = false;
};

} // namespace COMMONUSELIB
