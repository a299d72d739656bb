/*
 * Holds the preset and patrol pages as two tabs and fills or empties them together, disabling
 * itself while there is no data to show.
 */
#include <modulehost/ptzconfigtabwid.h>

#include <modulehost/patrolpage.h>
#include <modulehost/presetpage.h>

namespace MODULEHost {

PTZConfigTabWid::PTZConfigTabWid(QWidget *parent)
    : QTabWidget(parent), m_presetPage(new PTZPresetWidget(this)),
      m_patrolPage(new PTZPatrolWidget(this))
{
    m_presetPage->setObjectName(QStringLiteral("_presetPage"));
    m_patrolPage->setObjectName(QStringLiteral("_patrolPage"));
    addTab(m_presetPage, tr("Preset"));
    addTab(m_patrolPage, tr("Patrol"));
}

PTZConfigTabWid::~PTZConfigTabWid() = default;

void PTZConfigTabWid::clearPtzData()
{
    m_presetPage->clearPresets();
    m_patrolPage->clearPatrol();
    setEnabled(false);
}

void PTZConfigTabWid::setPtzData(const QMap<int, QByteArray> &presets,
                                 const QList<_PATROL_NOD> &patrol)
{
    setEnabled(true);
    // Setting presets appends rows, so old ones have to go first or they would be listed twice.
    m_presetPage->clearPresets();
    m_patrolPage->clearPatrol();
    m_presetPage->setPresets(presets);
    // The patrol page receives the presets as well as its own list.
    m_patrolPage->setPatrol(patrol, presets);
}

} // namespace MODULEHost
