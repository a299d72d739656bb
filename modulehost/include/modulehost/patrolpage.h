#pragma once

#include <modulehost/modulehost_global.h>

#include <streamview/streamview.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

#include <string>

class QTableWidget;

namespace MODULEHost {

// The "Patrol" tab: the tour of the selected window's camera, one row per
// patrol point (preset id, preset name, stay time). It starts and stops the
// tour, deletes points and opens the patrol dialog.
class MODULEHOST_EXPORT PTZPatrolWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PTZPatrolWidget(QWidget *parent = nullptr);
    ~PTZPatrolWidget() override;

    void clearPatrol();
    // A point whose preset is not in the map shows an empty name.
    void setPatrol(const QList<_PATROL_NOD> &patrol, const QMap<int, QByteArray> &presets);

public slots:
    void slotAddBtn();
    void slotCallPatrol();
    void slotStopPatrol();
    void slotDelPatrol();
    void pushBackOnePreset(int index, std::string presetName, int stayTime);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableWidget *m_table;
    QVector<_PATROL_NOD> m_points;
    QMap<int, QByteArray> m_presets;
};

} // namespace MODULEHost
