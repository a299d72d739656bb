#pragma once

#include <modulehost/modulehost_global.h>

#include <QObject>
#include <QString>
#include <QWidget>

namespace MODULEHost {

Q_NAMESPACE_EXPORT(MODULEHOST_EXPORT)

// The tab identifier of a tool view, as stored in the tab data and passed in
// signals. 4 and 11 have no view.
enum TABFLAG {
    TAB_CONTROL_PANEL = 0,
    TAB_VIDEO_VIEW = 1,
    TAB_PLAYBACK = 2,
    TAB_EMAP_PREVIEW = 3,
    TAB_DIGITAL_MATRIX = 5,
    TAB_ALARM_CHECK = 6,
    TAB_POINT_CONFIG = 7,
    TAB_ACCOUNT_MNGR = 8,
    TAB_STORAGE_CONFIG = 9,
    TAB_ALARM_CONFIG = 10,
    TAB_EMAP_SET = 12,
};
Q_ENUM_NS(TABFLAG)

// The base of every page of the main window's tab space: it tells the tab
// space its title, description, tab icon and identifier.
class MODULEHOST_EXPORT IToolView : public QWidget
{
    Q_OBJECT

public:
    // Does not call initAttribute: each view calls its own after its own set-up.
    explicit IToolView(QWidget *parent = nullptr);
    ~IToolView() override;

    virtual QString displayName() const = 0;
    virtual QString descriptionName() const = 0;
    // Path of the tab icon file (not an icon).
    virtual QString icon() const = 0;
    virtual TABFLAG tabFlag() const = 0;
    // Builds the view's content; nothing here.
    virtual void initAttribute();
};

// The fixed texts and icon file of one view class. The texts are source texts
// of the plain QObject translation context; views return them through
// QObject::tr.
struct ToolViewInfo
{
    const char *className; // e.g. "MODULEHost::VideoView"
    TABFLAG flag;
    const char *displayName;
    const char *descriptionName;
    const char *iconFile;
};

// The row of a view class, or null for a class that is no tool view.
MODULEHOST_EXPORT const ToolViewInfo *toolViewInfo(const char *className);
// Every row, in flag order (the map editor's view after the e-map preview).
MODULEHOST_EXPORT const ToolViewInfo *toolViewInfos(int *count);

// What a view returns from its four operations, from its row.
MODULEHOST_EXPORT QString toolViewDisplayName(const ToolViewInfo &info);
MODULEHOST_EXPORT QString toolViewDescriptionName(const ToolViewInfo &info);
// The configuration's style path, then "images/", then the icon file.
MODULEHOST_EXPORT QString toolViewIconPath(const char *iconFile);

} // namespace MODULEHost
