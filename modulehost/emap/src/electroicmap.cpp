/*
 * Shows two map pages in tabs, one for viewing and one for editing, and keeps the shared map store
 * in the matching mode. A change of tab reaches a slot connected by object name, which makes the
 * store's points fixed or movable. The display name, description, icon and flag come from one
 * entry looked up by a fixed key.
 */
#include <modulehost/electroicmap.h>
#include <modulehost/electroicmapsetpage.h>
#include <modulehost/electroicmapviewpage.h>
#include <modulehost/mapoper.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QDebug>
#include <QGridLayout>
#include <QSpacerItem>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    // The result is dereferenced at once, so an entry under exactly this key has to exist.
    return *toolViewInfo("MODULEHost::ElectroicMap");
}

// The store's modes: points fixed in view mode, movable in set mode.
void setEditorMode(bool setMode)
{
    MapOper *store = MapOper::instance();
    store->setPointsMovable(setMode);
    store->setEditMode(setMode ? 1 : 0);
}

} // namespace

ElectroicMapTabView::ElectroicMapTabView(QWidget *parent) : QTabWidget(parent)
{
    // The order matters: index 0 is taken as view mode, and index 1 as set mode.
    addTab(new ElectroicMapViewPage, tr("Map View"));
    addTab(new ElectroicMapSetPage, tr("Map Set"));
}

ElectroicMap::ElectroicMap(QWidget *parent) : IToolView(parent)
{
    setObjectName(QStringLiteral("MODULEHost__ElectroicMap"));
    setWindowTitle(tr("Form"));
    resize(821, 493);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addItem(new QSpacerItem(20, 11, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    tabWidget = new ElectroicMapTabView(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    gridLayout->addWidget(tabWidget, 1, 0);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("_bottomWdt"));
    bottom->setMaximumSize(QWIDGETSIZE_MAX, 1);
    bottom->setProperty("bottomwidget", true);
    gridLayout->addWidget(bottom, 2, 0);
    // Finds on_tabWidget_currentChanged() through the child's object name, so it has to follow the
    // naming above.
    QMetaObject::connectSlotsByName(this);

    // Adding the first tab changed the current index before the slot was connected, so the
    // starting mode is set directly.
    setEditorMode(false);
    qDebug() << "ElectroicMap";
}

ElectroicMap::~ElectroicMap() = default;

QString ElectroicMap::displayName() const
{
    return toolViewDisplayName(info());
}

QString ElectroicMap::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString ElectroicMap::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG ElectroicMap::tabFlag() const
{
    return info().flag;
}

void ElectroicMap::on_tabWidget_currentChanged(int index)
{
    setEditorMode(index != 0);
}

void ElectroicMap::paintEvent(QPaintEvent *event)
{
    // Drawn before the base class paints, so that the background stays beneath.
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void ElectroicMap::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the tabs.
}

} // namespace MODULEHost
