#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/areatree.h>

#include <QList>

namespace PELKO_DIGITALMATRIX_MODULE {

// The areas and their channels from which the operator picks a cell's
// sources: several items can be selected at once and dragged onto a cell.
class PELKO_DIGITALMATRIX_EXPORT AreaTreeForMatrixConfig : public COMMONUSELIB::AreaWithChannelTree
{
    Q_OBJECT

public:
    explicit AreaTreeForMatrixConfig(QWidget *parent = nullptr);
    ~AreaTreeForMatrixConfig() override;

    // The channels of the selection, in the order the tree reports the
    // selected items: an area gives its channels, a channel itself; each
    // channel once, positions 0, 1, ... *areaSelected tells whether an area
    // was among the items.
    QList<CellChannelInfo> getSelectedChannels(bool *areaSelected);
};

} // namespace PELKO_DIGITALMATRIX_MODULE
