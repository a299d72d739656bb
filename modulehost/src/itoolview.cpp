/*
 * Holds a fixed table of the tool views and answers look-ups in it. A caller finds one entry by
 * class name with toolViewInfo() or walks the table through toolViewInfos(), then passes the
 * entry's fields to the helpers for translated texts and the icon's path. The table is static, so
 * returned pointers stay valid and must not be freed.
 */
#include <modulehost/itoolview.h>

#include <cfgparser/systemconfig.h>

#include <cstring>

namespace MODULEHost {

IToolView::IToolView(QWidget *parent) : QWidget(parent) {}

IToolView::~IToolView() = default;

void IToolView::initAttribute() {}

namespace {

// The texts are looked up in the QObject context, so translation files carry
// them there, not under each view class.
const ToolViewInfo Infos[] = {
    {"MODULEHost::ControlPanel", TAB_CONTROL_PANEL, QT_TRANSLATE_NOOP("QObject", "Control Panel"),
     QT_TRANSLATE_NOOP("QObject", "Control Panel"), "icon_tab_control_panel.png"},
    {"MODULEHost::VideoView", TAB_VIDEO_VIEW, QT_TRANSLATE_NOOP("QObject", "Main View"),
     QT_TRANSLATE_NOOP("QObject", "Main View"), "icon_tab_video_view.png"},
    {"MODULEHost::PlayBackCheck", TAB_PLAYBACK, QT_TRANSLATE_NOOP("QObject", "V-Playback"),
     QT_TRANSLATE_NOOP("QObject", "Video Playback"), "icon_tab_video_palyback.png"},
    {"MODULEHost::ElectroicMapPreview", TAB_EMAP_PREVIEW,
     QT_TRANSLATE_NOOP("QObject", "E-Map Preview"),
     QT_TRANSLATE_NOOP("QObject", "Electronic Map Preview"), "icon_tab_electroic_map.png"},
    {"MODULEHost::ElectroicMap", TAB_EMAP_PREVIEW, QT_TRANSLATE_NOOP("QObject", "E-Map"),
     QT_TRANSLATE_NOOP("QObject", "Electroic Map"), "icon_tab_electroic_map.png"},
    {"MODULEHost::DigitalMatrixConfig", TAB_DIGITAL_MATRIX,
     QT_TRANSLATE_NOOP("QObject", "Digital Matrix"), QT_TRANSLATE_NOOP("QObject", "Digital Matrix"),
     "icon_tab_digital_rect.png"},
    {"MODULEHost::AlarmEventCheck", TAB_ALARM_CHECK, QT_TRANSLATE_NOOP("QObject", "Alarm Check"),
     QT_TRANSLATE_NOOP("QObject", "Alarm Check"), "icon_tab_account_mngr.png"},
    {"MODULEHost::PointConfig", TAB_POINT_CONFIG, QT_TRANSLATE_NOOP("QObject", "Point Settings"),
     QT_TRANSLATE_NOOP("QObject", "Device Management and Group Management"),
     "icon_tab_point_config.png"},
    {"MODULEHost::AccountMngr", TAB_ACCOUNT_MNGR, QT_TRANSLATE_NOOP("QObject", "User Management"),
     QT_TRANSLATE_NOOP("QObject", "User Management"), "icon_tab_account_mngr.png"},
    {"MODULEHost::StorageConfig", TAB_STORAGE_CONFIG,
     QT_TRANSLATE_NOOP("QObject", "Storage Config"), QT_TRANSLATE_NOOP("QObject", "Storage Config"),
     "icon_tab_storage_config.png"},
    {"MODULEHost::AreaAlarmConfig", TAB_ALARM_CONFIG, QT_TRANSLATE_NOOP("QObject", "Alarm Config"),
     QT_TRANSLATE_NOOP("QObject", "Alarm Config"), "icon_tab_alarm_config.png"},
    {"MODULEHost::ElectroicMapSet", TAB_EMAP_SET, QT_TRANSLATE_NOOP("QObject", "E-Map Set"),
     QT_TRANSLATE_NOOP("QObject", "Electronic Map Set"), "icon_tab_electroic_map.png"},
};

} // namespace

// The match is exact, case and namespace included: "MODULEHost::VideoView" is found, while
// "VideoView" or a null name gives null. Class names must be unique in the table, since the first
// match wins.
const ToolViewInfo *toolViewInfo(const char *className)
{
    if (!className)
        return nullptr;
    for (const ToolViewInfo &info : Infos) {
        if (std::strcmp(info.className, className) == 0)
            return &info;
    }
    return nullptr;
}

const ToolViewInfo *toolViewInfos(int *count)
{
    // The array has no end marker, so whoever walks it needs the count; null is accepted from a
    // caller that does not.
    if (count)
        *count = static_cast<int>(sizeof Infos / sizeof Infos[0]);
    return Infos;
}

QString toolViewDisplayName(const ToolViewInfo &info)
{
    // The table holds source texts and the translation happens at each call, so a text the caller
    // has kept does not follow a later language change.
    return QObject::tr(info.displayName);
}

QString toolViewDescriptionName(const ToolViewInfo &info)
{
    return QObject::tr(info.descriptionName);
}

QString toolViewIconPath(const char *iconFile)
{
    // No separator is put before "images/", so the style path has to end in one: "/style/" gives
    // "/style/images/" and the file name.
    return PARSERCFG::SystemConfig::instance()->stylePath() + QStringLiteral("images/") +
           QString::fromLatin1(iconFile);
}

} // namespace MODULEHost
