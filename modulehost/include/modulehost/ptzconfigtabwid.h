#pragma once

#include <modulehost/modulehost_global.h>

#include <streamview/streamview.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTabWidget>

namespace MODULEHost {

class PTZPresetWidget;
class PTZPatrolWidget;

// The tabs of the pan-tilt-zoom panel: "Preset" and "Patrol". It is enabled
// only while the selected window's PTZ data is loaded.
class MODULEHOST_EXPORT PTZConfigTabWid : public QTabWidget
{
    Q_OBJECT

public:
    explicit PTZConfigTabWid(QWidget *parent = nullptr);
    ~PTZConfigTabWid() override;

    // Empties both pages and disables the tabs.
    void clearPtzData();
    // Enables the tabs and fills both pages; presets map id to UTF-8 name.
    void setPtzData(const QMap<int, QByteArray> &presets, const QList<_PATROL_NOD> &patrol);

private:
    PTZPresetWidget *m_presetPage;
    PTZPatrolWidget *m_patrolPage;
};

} // namespace MODULEHost
