#pragma once

namespace DATACore {

// Which areas a page lists, and so which channels it can reach: a page that
// shows, plays back or sends video lists the areas the logged-in role holds
// the Video right on; the alarm surfaces (the alarms, their lists, their
// handling and the alarm settings) hold to the areas it holds the Alarm right
// on; a settings page, which manages areas and shows no video, lists every
// area. A page names its list once, where it is built, and asks
// UserManagerCore for that list and no other.
enum class AreaList {
    RoleVideoAreas,
    RoleAlarmAreas,
    EveryArea,
};

} // namespace DATACore
