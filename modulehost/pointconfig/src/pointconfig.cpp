#include <modulehost/pointconfig.h>

#include <modulehost/groupsettingpage.h>
#include <modulehost/pointsettingpage.h>

#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QStackedWidget>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    static const ToolViewInfo *row = toolViewInfo("MODULEHost::PointConfig");
    return *row;
}

} // namespace

PointTabView::PointTabView(QWidget *parent) : QTabWidget(parent)
{
    // The device page is made where adding it puts it, the tab view's page
    // stack: its initial load shows a check box per configured device, and
    // each check box styled under one parent would be styled again under the
    // next (twice the work at start-up for ten thousand devices).
    addTab(new PointSettingPage(findChild<QStackedWidget *>()), QObject::tr("Point Settings"));
    addTab(new GroupSettingPage, QObject::tr("Group"));
}

PointTabView::~PointTabView() = default;

PointConfig::PointConfig(QWidget *parent) : IToolView(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MODULEHost__PointConfig"));
    resize(804, 495);
    setWindowTitle(QCoreApplication::translate("MODULEHost::PointConfig", "Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    _pointConfigTab = new PointTabView(this);
    _pointConfigTab->setObjectName(QStringLiteral("_pointConfigTab"));
    grid->addWidget(_pointConfigTab, 1, 0);
    _bottomWdt = new QWidget(this);
    _bottomWdt->setObjectName(QStringLiteral("_bottomWdt"));
    _bottomWdt->setMaximumHeight(1);
    _bottomWdt->setProperty("bottomwidget", true);
    grid->addWidget(_bottomWdt, 2, 0);
    qDebug() << "PointConfig";
}

PointConfig::~PointConfig() = default;

QString PointConfig::displayName() const
{
    return toolViewDisplayName(info());
}

QString PointConfig::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString PointConfig::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG PointConfig::tabFlag() const
{
    return info().flag;
}

} // namespace MODULEHost
