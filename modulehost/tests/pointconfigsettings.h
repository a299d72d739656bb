#pragma once

// What the point settings read besides the data center, in a folder of the
// test's own: the configuration file with the device limits, and the client
// settings with the default device credentials, handed to the tool manager.

#include <cfgparser/systemconfig.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PointConfigSettings
{
public:
    bool open(const QString &account = QString(), const QString &password = QString())
    {
        if (!m_folder.isValid())
            return false;
        PARSERCFG::SystemConfig::instance()->setConfigFile(
            m_folder.filePath(QStringLiteral("sysConfig.ini")));
        m_settings = std::make_unique<QSettings>(
            m_folder.filePath(QStringLiteral("pelkoclient.ini")), QSettings::IniFormat);
        if (!account.isEmpty())
            m_settings->setValue(QStringLiteral("Device/DefaultAccount"), account);
        if (!password.isEmpty())
            m_settings->setValue(QStringLiteral("Device/DefaultPassword"), password);
        m_tools.setSettings(m_settings.get());
        return true;
    }

    static void setLimits(int total, int onvif)
    {
        QSettings config(PARSERCFG::SystemConfig::instance()->configFile(), QSettings::IniFormat);
        config.setValue(QStringLiteral("Limits/maxDeviceCount"), total);
        config.setValue(QStringLiteral("Limits/maxOnvifDeviceCount"), onvif);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QSettings> m_settings;
    PelkoToolExt::PelkoToolManager m_tools;
};
