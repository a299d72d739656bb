#pragma once

#include <cfgparser/cfgparser_global.h>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace PARSERCFG {

// The client's configuration: the global style sheet and style folder, the
// store path of local recordings, the main window, the device limits and the
// matrix stream choice.
//
// Values come from "sysConfig.ini" (resolved against the current directory,
// which the start-up program makes the program directory) and are read at
// every call, so a change made by the system configuration dialog takes effect
// at once:
//   "Storage/path"             store path of local recordings
//   "Stream/vidoCode"          live stream of type-3 devices ("2" = sub stream)
//   "Stream/matrixCode"        stream of type-3 devices on video walls
//   "Limits/maxDeviceCount"    at most this many devices (default 1000)
//   "Limits/maxOnvifDeviceCount" at most this many ONVIF devices (default 256)
// GUI thread for the style sheet and the main window; the readers are safe on
// any thread.
class CFGPARSER_EXPORT SystemConfig
{
public:
    static SystemConfig *instance();

    // Loads "pelko.qss" of the style folder, points its image URLs at the
    // style folder and applies it to the application. False when no
    // application exists or the sheet cannot be read.
    bool initStyleSheet();
    // The style sheet that initStyleSheet applied (empty before).
    QString styleSheet() const;

    // The folder of the current style, always ending in '/': the program
    // directory's "config/qss/style_1/" when it holds the style, otherwise the
    // style compiled into this library (":/pelkostyle/style_1/"). Tab icons
    // and pictures are stylePath() + "images/" + file name.
    QString stylePath() const;

    // The video player's store folder: "Storage/path", or else the absolute
    // path of "./RecordDir/"; always ending in '/'.
    QString storePath() const;

    void setMainWindow(QWidget *mainWindow);
    QWidget *getMainWindow() const;

    int maxAddDeviceCount() const;
    int maxAddOnvifDeviceCount() const;
    // 2 when "Stream/matrixCode" is "2", else 1.
    int getMatrixVideoBitStream() const;

    // The settings file read above; "sysConfig.ini" unless set (tests point
    // it at a file of their own).
    void setConfigFile(const QString &path);
    QString configFile() const;

    SystemConfig(const SystemConfig &) = delete;
    SystemConfig &operator=(const SystemConfig &) = delete;

private:
    SystemConfig();
    ~SystemConfig();

    QString m_configFile;
    QString m_styleSheet;
    QPointer<QWidget> m_mainWindow;
};

} // namespace PARSERCFG
