/*
 * Supplies the workspace's tool views and the tab flags that go with them, as two separate lists
 * matched only by position. A view added, removed or moved in one list needs the same change in
 * the other, or later flags pair with the wrong view.
 */
#include <modulehost/toolviews.h>

#include <modulehost/accountmngr.h>
#include <modulehost/alarmeventcheck.h>
#include <modulehost/areaalarmconfig.h>
#include <modulehost/controlpanel.h>
#include <modulehost/digitalmatrixconfig.h>
#include <modulehost/electroicmappreview.h>
#include <modulehost/electroicmapset.h>
#include <modulehost/playbackcheck.h>
#include <modulehost/pointconfig.h>
#include <modulehost/storageconfig.h>
#include <modulehost/videoview.h>

namespace MODULEHost {

const QList<TABFLAG> &toolViewOrder()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls. Index 8, for example, is TAB_ALARM_CONFIG here and AreaAlarmConfig in
    // createToolViews().
    static const QList<TABFLAG> order{
        TAB_CONTROL_PANEL,  TAB_VIDEO_VIEW,   TAB_EMAP_PREVIEW, TAB_EMAP_SET,
        TAB_DIGITAL_MATRIX, TAB_POINT_CONFIG, TAB_ACCOUNT_MNGR, TAB_STORAGE_CONFIG,
        TAB_ALARM_CONFIG,   TAB_ALARM_CHECK,  TAB_PLAYBACK,
    };
    return order;
}

// Each call makes a new set of views without parents and keeps no pointer to them, so their
// lifetime is up to the caller.
QList<IToolView *> createToolViews()
{
    // One line per view the workspace offers, in toolViewOrder().
    // clang-format off
    return {
        new ControlPanel(nullptr),
        new VideoView(nullptr),
        new ElectroicMapPreview(nullptr),
        new ElectroicMapSet(nullptr),
        new DigitalMatrixConfig(nullptr),
        new PointConfig(nullptr),
        new AccountMngr(nullptr),
        new StorageConfig(nullptr),
        new AreaAlarmConfig(nullptr),
        new AlarmEventCheck(nullptr),
        new PlayBackCheck(nullptr),
    };
    // clang-format on
}

} // namespace MODULEHost
