/*
 * Builds the widgets that the map pages have in common. The widgets get a Qt parent, which owns
 * them, and the callers place them in their own layouts.
 */
#include "mappagelayout_p.h"

#include <Pelko_electronicMap/areatreeformap.h>
#include <Pelko_electronicMap/electronicmappage.h>

#include <Pelko_commonUseLib/picturehintwidget.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace PELKO_ELECTRONICMAP_MODULE {

// The returned layout has no parent yet, so the caller must add it to a layout of the page. Title
// and tree are both 260 px wide to line up.
MapPageAreaColumn buildAreaColumn(QWidget *page, DATACore::AreaList list)
{
    MapPageAreaColumn column;
    column.layout = new QVBoxLayout;
    column.layout->setObjectName(QStringLiteral("verticalLayout"));
    column.layout->setSpacing(6);
    column.titleWidget = new QWidget(page);
    column.titleWidget->setObjectName(QStringLiteral("areaTreeTitleWid"));
    column.titleWidget->setFixedSize(260, 35);
    column.titleLabel = new QLabel(column.titleWidget);
    column.titleLabel->setObjectName(QStringLiteral("areaTreeTitleLabel"));
    // Placed by hand inside the title widget, which has no layout: 20 px from the left and 200
    // wide, it ends at 220 of 260.
    column.titleLabel->setGeometry(20, 0, 200, 35);
    // A free function has no translation context of its own, so the one of ElectronicMapPage is
    // used.
    column.titleLabel->setText(ElectronicMapPage::tr("Area List"));
    column.tree = new AreaTreeForMapPreview(list, page);
    column.tree->setObjectName(QStringLiteral("areaTreeWidget"));
    column.tree->setFixedWidth(260);
    column.tree->setMinimumHeight(380);
    column.layout->addWidget(column.titleWidget);
    column.layout->addWidget(column.tree);
    return column;
}

// The two pages are empty. A caller that inserts its web view at index 0 pushes them back to 1 and
// 2.
QStackedWidget *buildMapStack(QWidget *page)
{
    auto *stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->setFrameShape(QFrame::StyledPanel);
    stack->setFrameShadow(QFrame::Sunken);
    for (const char *name : {"page", "page_2"}) {
        auto *designerPage = new QWidget(stack);
        designerPage->setObjectName(QLatin1String(name));
        stack->addWidget(designerPage);
    }
    return stack;
}

// The list must not contain null pointers, as each entry is used unchecked.
void setWidgetsVisible(const QList<QWidget *> &widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

COMMONUSELIB::PictureHintWidget *createMapPictureHint(QWidget *page)
{
    // Any language other than zh_cn gets the English picture.
    const bool chinese =
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() == QLatin1String("zh_cn");
    auto *hint =
        new COMMONUSELIB::PictureHintWidget(COMMONUSELIB::PictureHintWidget::ElectronicMapConfig,
                                            chinese ? COMMONUSELIB::PictureHintWidget::Chinese
                                                    : COMMONUSELIB::PictureHintWidget::English,
                                            page);
    hint->setObjectName(QStringLiteral("pictureHint"));
    return hint;
}

} // namespace PELKO_ELECTRONICMAP_MODULE
