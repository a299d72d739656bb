#pragma once

#include <modulehost/devicegrouptree.h>

#include <QList>

class QTreeWidgetItem;

namespace MODULEHost {

// The device tree of the import dialog: devices with their channels, several
// nodes selectable at once with Ctrl and Shift.
class MODULEHOST_EXPORT MultiSelectDeviceTree : public DeviceGroupTree
{
    Q_OBJECT

public:
    explicit MultiSelectDeviceTree(QWidget *parent = nullptr);
    ~MultiSelectDeviceTree() override;

    // The channel nodes of the selection, each once: a selected device brings
    // all of its channels (made now if they were not yet).
    QList<QTreeWidgetItem *> selectedChannelItems();
};

} // namespace MODULEHost
