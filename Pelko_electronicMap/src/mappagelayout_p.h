#pragma once

#include <pelkodatacenter/arealist.h>

#include <QList>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_ELECTRONICMAP_MODULE {

class AreaTreeForMapPreview;

// The parts the preview and set-up pages' forms share.
struct MapPageAreaColumn
{
    QVBoxLayout *layout = nullptr;
    QWidget *titleWidget = nullptr;
    QLabel *titleLabel = nullptr;
    AreaTreeForMapPreview *tree = nullptr;
};

// "Area List" over the area list, 260 px wide; the list names its areas.
MapPageAreaColumn buildAreaColumn(QWidget *page, DATACore::AreaList list);
// The sunken panel the web view goes into, with its two designer pages.
QStackedWidget *buildMapStack(QWidget *page);
// Shows or hides the widgets of a page's map.
void setWidgetsVisible(const QList<QWidget *> &widgets, bool visible);
// The module's picture hint in the language of the user interface.
COMMONUSELIB::PictureHintWidget *createMapPictureHint(QWidget *page);

} // namespace PELKO_ELECTRONICMAP_MODULE
