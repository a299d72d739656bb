#pragma once

#include <modulehost/modulehost_global.h>

#include <QPointF>
#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidgetItem;

namespace MODULEHost {

class MapTree;
class MapView;
class PointTree;

// The "Map Set" tab of the map editor: the area tree, the map of the current
// area with its picture buttons (add, replace, delete) and "Delete Point", and
// the list of the area's channels that have no point yet, which are dragged
// onto the map. Every change goes through the store (MapOper).
class MODULEHOST_EXPORT ElectroicMapSetPage : public QWidget
{
    Q_OBJECT

public:
    explicit ElectroicMapSetPage(QWidget *parent = nullptr);
    ~ElectroicMapSetPage() override;

public slots:
    void on_deleteBt_clicked();
    void on_replaceBt_clicked();
    void on_addBt_clicked();
    void on_deletePoint_clicked();
    // Refreshes the buttons and the channel list for the area of cur.
    void slotMapTreeCurrentItemChanged(QTreeWidgetItem *cur, QTreeWidgetItem *previous);
    void slotPointTreeCurrentItemChanged(QTreeWidgetItem *cur, QTreeWidgetItem *previous);
    // Places the channel of the list's current row at pos (scene coordinates).
    void slotDropEvent(QPointF pos);
    void slotAllChannelPointDeleted();

private:
    void buildForm();
    // The buttons as the store's record of the area says.
    void showButtonsFor(const QString &areaUid);
    // The first file chosen in the picture dialog titled so; empty when cancelled.
    QString chooseMapFile(const QString &title);

    MapTree *mapTree;
    MapView *mapView;
    PointTree *pointTree;
    QPushButton *deletePoint;
    QPushButton *deleteBt;
    QPushButton *replaceBt;
    QPushButton *addBt;
    QString m_currentChannelUid; // the list's current channel; nothing reads it
};

} // namespace MODULEHost
