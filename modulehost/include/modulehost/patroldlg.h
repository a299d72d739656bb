#pragma once

#include <modulehost/modulehost_global.h>

#include <streamview/streamview.h>

#include <uiparts/moveabledialog.h>

#include <QByteArray>
#include <QMap>
#include <QVector>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace UI_PARTS {
class ISpinBox;
}

namespace MODULEHost {

// "Patrol Settings": adds and removes patrol points and starts and stops the
// tour. Every change goes to the player core when it is made; OK (or Return)
// asks the player for the configuration again so that the pages refresh.
class MODULEHOST_EXPORT AddPatrolDialog : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit AddPatrolDialog(QWidget *parent = nullptr);
    ~AddPatrolDialog() override;

    // Fills the table from the points (names from the given map) and the preset
    // box from the player core's current presets.
    void setPatrolData(const QVector<_PATROL_NOD> &points, const QMap<int, QByteArray> &presets);
    void appendPatrolRow(int presetId, const QByteArray &name, int stayTime);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slotAddOnePreset();
    void slotDelOnePreset();
    void slotCallPatrol();
    void slotStopCallPatrol();
    void slotUpdateDeleteBtn();
    void slotConfigFinished();

private:
    QTableWidget *m_table;
    QComboBox *m_presetBox;
    UI_PARTS::ISpinBox *m_stayTime;
    QPushButton *m_delBtn;
};

} // namespace MODULEHost
