/*
 * Finds the style folder, applies its style sheet to the application and reads the settings file
 * on demand. One instance serves the whole process and keeps the settings file's path, the applied
 * sheet and a guarded pointer to the main window. The setting values are not cached: each getter
 * opens the file anew and falls back to a default. initStyleSheet() needs an existing
 * QApplication, so it has to be called after that is created.
 */
#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace PARSERCFG {

namespace {

const char kStyleFile[] = "pelko.qss";
// Where the image URLs of the style sheet point; replaced by the style folder.
const char kStylePathMarker[] = "@STYLE_PATH@";
const char kCompiledStyle[] = ":/pelkostyle/style_1/";

// Defaults of the device limits when the settings file gives none.
const int kDefaultMaxDevices = 1000;
const int kDefaultMaxOnvifDevices = 256;

// Zero is accepted and stays 0. A missing key, text such as "abc" or a negative number gives the
// fallback.
int positiveSetting(const QString &file, const QString &key, int fallback)
{
    bool ok = false;
    const int value = QSettings(file, QSettings::IniFormat).value(key).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

// Lets callers append a file name directly. On Windows "D:\rec" becomes "D:/rec/"; elsewhere
// backslashes are left as they are.
QString withSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

SystemConfig::SystemConfig() : m_configFile(QStringLiteral("sysConfig.ini")) {}

SystemConfig::~SystemConfig() = default;

SystemConfig *SystemConfig::instance()
{
    // Created at the first call; the language makes this initialization safe even if several
    // threads arrive together.
    static SystemConfig config;
    return &config;
}

bool SystemConfig::initStyleSheet()
{
    // Gives null for a plain QCoreApplication too, which has no style sheet to set.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    // Asked once, so the sheet and the pictures it names come from the same folder.
    const QString folder = stylePath();
    QFile file(folder + QLatin1String(kStyleFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString sheet = QString::fromUtf8(file.readAll());
    // The folder ends in '/', so the sheet continues without one: "@STYLE_PATH@images/a.png"
    // becomes ":/pelkostyle/style_1/images/a.png".
    sheet.replace(QLatin1String(kStylePathMarker), folder);
    // Stored only after a successful read, so a failed call leaves the earlier sheet in place.
    m_styleSheet = sheet;
    app->setStyleSheet(sheet);
    return true;
}

QString SystemConfig::styleSheet() const
{
    return m_styleSheet;
}

QString SystemConfig::stylePath() const
{
    // The program directory is known only once an application object exists; before that the
    // current directory stands in.
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString folder = programDir + QStringLiteral("/config/qss/style_1/");
    // The style sheet file decides, not the folder: a folder holding only pictures is passed over.
    if (QFileInfo::exists(folder + QLatin1String(kStyleFile)))
        return folder;
    return QString::fromLatin1(kCompiledStyle);
}

QString SystemConfig::storePath() const
{
    const QString configured = QSettings(m_configFile, QSettings::IniFormat)
                                   .value(QStringLiteral("Storage/path"))
                                   .toString()
                                   .trimmed();
    // The value was trimmed, so a path of blanks counts as not set.
    if (!configured.isEmpty())
        return withSeparator(configured);
    // absolutePath() drops the closing slash, so it is put back: from "/opt/app" the result is
    // "/opt/app/RecordDir/". The folder is not created here.
    return withSeparator(QDir(QStringLiteral("./RecordDir/")).absolutePath());
}

void SystemConfig::setMainWindow(QWidget *mainWindow)
{
    // The QPointer does not own the window and turns null when the window is destroyed, so
    // getMainWindow() can return null later.
    m_mainWindow = mainWindow;
}

QWidget *SystemConfig::getMainWindow() const
{
    return m_mainWindow;
}

int SystemConfig::maxAddDeviceCount() const
{
    return positiveSetting(m_configFile, QStringLiteral("Limits/maxDeviceCount"),
                           kDefaultMaxDevices);
}

int SystemConfig::maxAddOnvifDeviceCount() const
{
    return positiveSetting(m_configFile, QStringLiteral("Limits/maxOnvifDeviceCount"),
                           kDefaultMaxOnvifDevices);
}

int SystemConfig::getMatrixVideoBitStream() const
{
    const QString value = QSettings(m_configFile, QSettings::IniFormat)
                              .value(QStringLiteral("Stream/matrixCode"))
                              .toString();
    // Compared as text, so only an exact "2" selects 2; a missing key or "02" gives 1.
    return value == QLatin1String("2") ? 2 : 1;
}

void SystemConfig::setConfigFile(const QString &path)
{
    // Only stores the path; the next getter call reads from the new file.
    m_configFile = path;
}

QString SystemConfig::configFile() const
{
    return m_configFile;
}

} // namespace PARSERCFG
