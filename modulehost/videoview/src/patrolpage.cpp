/*
 * Shows a camera's patrol as a table page with buttons to call, stop, edit and delete. The page
 * keeps its own copy of the points and preset names, which clearPatrol empties, setPatrol extends
 * and the edit dialog is filled from. Table rows and m_points run in parallel, so code that adds
 * to or removes from one must do the same to the other.
 */
#include <modulehost/patrolpage.h>

#include <modulehost/patroldlg.h>
#include <modulehost/playerviewcore.h>

#include "ptzwidgets_p.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace MODULEHost {

PTZPatrolWidget::PTZPatrolWidget(QWidget *parent) : QWidget(parent)
{
    auto *callBtn = ptz_p::barButton(this, QStringLiteral("_callBtn"), tr("Call Patrol"), "call");
    auto *stopBtn = ptz_p::barButton(this, QStringLiteral("_stopBtn"), tr("Stop"), "stop");
    auto *editBtn = ptz_p::barButton(this, QStringLiteral("_editBtn"), tr("Edit"), "edit");
    auto *delBtn = ptz_p::barButton(this, QStringLiteral("_delBtn"), tr("Delete"), "delete");
    m_table =
        ptz_p::buildTabPage(this, QMargins(0, 3, 4, 3), -1, {callBtn, stopBtn, editBtn, delBtn},
                            QStringLiteral("_patrolTableWidget"), {30, 110, 20});
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setTextElideMode(Qt::ElideMiddle);

    connect(callBtn, &QPushButton::clicked, this, &PTZPatrolWidget::slotCallPatrol);
    connect(stopBtn, &QPushButton::clicked, this, &PTZPatrolWidget::slotStopPatrol);
    connect(delBtn, &QPushButton::clicked, this, &PTZPatrolWidget::slotDelPatrol);
    connect(editBtn, &QPushButton::clicked, this, &PTZPatrolWidget::slotAddBtn);
}

PTZPatrolWidget::~PTZPatrolWidget() = default;

void PTZPatrolWidget::clearPatrol()
{
    while (m_table->rowCount() > 0)
        m_table->removeRow(0);
    m_points.clear();
    m_presets.clear();
}

// Adds to what the page already holds, so a full refresh needs clearPatrol first. Names are looked
// up in the map passed in, not in m_presets.
void PTZPatrolWidget::setPatrol(const QList<_PATROL_NOD> &patrol,
                                const QMap<int, QByteArray> &presets)
{
    for (const _PATROL_NOD &point : patrol) {
        m_points.append(point);
        pushBackOnePreset(point.presetId, presets.value(point.presetId).toStdString(),
                          point.stayTime);
    }
    for (auto it = presets.cbegin(); it != presets.cend(); ++it)
        m_presets.insert(it.key(), it.value());
}

void PTZPatrolWidget::pushBackOnePreset(int index, std::string presetName, int stayTime)
{
    ptz_p::appendTextRow(m_table, {QString::number(index), QString::fromStdString(presetName),
                                   QString::number(stayTime)});
}

void PTZPatrolWidget::slotAddBtn()
{
    // The page itself refreshes when the player reports the changed patrol.
    AddPatrolDialog dialog;
    // The dialog only reads these copies; its edits go to the player core and leave m_points as it
    // was.
    dialog.setPatrolData(m_points, m_presets);
    dialog.exec();
}

void PTZPatrolWidget::slotCallPatrol()
{
    PlayerViewCore::instance()->StartPatrol();
}

void PTZPatrolWidget::slotStopPatrol()
{
    PlayerViewCore::instance()->StopPatrol();
}

void PTZPatrolWidget::slotDelPatrol()
{
    // Table, m_points and core all drop the same row number, from the highest down so that the
    // lower ones stay valid.
    for (int row : ptz_p::selectedRowsDescending(m_table)) {
        m_table->removeRow(row);
        if (row < m_points.size())
            m_points.remove(row);
        PlayerViewCore::instance()->delOnePatrol(row);
    }
}

void PTZPatrolWidget::paintEvent(QPaintEvent *event)
{
    // A direct QWidget subclass draws no style sheet background unless its paintEvent does so.
    ptz_p::paintStyledBackground(this);
    QWidget::paintEvent(event);
}

} // namespace MODULEHost
