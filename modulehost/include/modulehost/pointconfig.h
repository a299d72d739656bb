#pragma once

#include <modulehost/itoolview.h>

#include <QTabWidget>

namespace MODULEHost {

// The two pages of the point settings: "Point Settings" (devices) and
// "Group" (groups of channels).
class MODULEHOST_EXPORT PointTabView : public QTabWidget
{
    Q_OBJECT

public:
    explicit PointTabView(QWidget *parent = nullptr);
    ~PointTabView() override;
};

// The device and group management view of the workspace (tab flag 7).
class MODULEHOST_EXPORT PointConfig : public IToolView
{
    Q_OBJECT

public:
    explicit PointConfig(QWidget *parent = nullptr);
    ~PointConfig() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

private:
    PointTabView *_pointConfigTab = nullptr;
    QWidget *_bottomWdt = nullptr;
};

} // namespace MODULEHost
