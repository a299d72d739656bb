#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

#include <QTabWidget>

namespace MODULEHost {

// The map editor's two tabs: "Map View" (view mode) and "Map Set" (set mode).
class MODULEHOST_EXPORT ElectroicMapTabView : public QTabWidget
{
    Q_OBJECT

public:
    explicit ElectroicMapTabView(QWidget *parent = nullptr);
};

// The tool view of the built-in map editor, titled "E-Map". It shares the
// e-map preview's tab flag, so the client's own tab list never creates it.
// The current tab sets the store's mode: points fixed and a double click
// opening the channel's video on "Map View", points movable on "Map Set".
class MODULEHOST_EXPORT ElectroicMap : public IToolView
{
    Q_OBJECT

public:
    explicit ElectroicMap(QWidget *parent = nullptr);
    ~ElectroicMap() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

public slots:
    void on_tabWidget_currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ElectroicMapTabView *tabWidget;
};

} // namespace MODULEHost
