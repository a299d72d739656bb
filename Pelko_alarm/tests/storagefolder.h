#pragma once

// A program folder of the test's own, made the current directory, whose
// "sysConfig.ini" names a storage folder inside it as "Storage/path"; the
// video player records there too.

#include <cfgparser/systemconfig.h>
#include <streamview/streamview.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

class StorageFolder
{
public:
    QTemporaryDir program;
    QString storage; // absolute, without a trailing separator

    bool open()
    {
        if (!program.isValid() || !QDir::setCurrent(program.path()))
            return false;
        storage = QDir(program.path()).absoluteFilePath(QStringLiteral("records"));
        const QString ini = program.filePath(QStringLiteral("sysConfig.ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Storage/path"), storage);
        }
        PARSERCFG::SystemConfig::instance()->setConfigFile(ini);
        Player_SetStorePath(QFile::encodeName(storage).constData());
        return QDir().mkpath(storage);
    }

    // A file of the given content, its folders made; its absolute path.
    static QString write(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return QFileInfo(path).absoluteFilePath();
    }
};
