#include <Pelko_alarm/alarmvideopanel.h>

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QFile>

#include <cstring>

namespace PELKO_ALARM_MODULE {

namespace {

// The selected window: the alarm panels show a single window.
constexpr int PanelWindow = 0;

} // namespace

AlarmVideoPanel::AlarmVideoPanel(QWidget *parent) : COMMONUSELIB::ChannelVideoPanel(parent) {}

void AlarmVideoPanel::setAlarmVideoMode()
{
    surfacePlayer()->SetAlarmVideoMode();
}

void AlarmVideoPanel::startRecording()
{
    if (getConnectStatus() == CS_CONNECTED)
        surfacePlayer()->ChannelCtrl(CCT_LOCAL_RECORD, 1, PanelWindow);
}

void AlarmVideoPanel::stopRecording()
{
    if (getConnectStatus() == CS_CONNECTED)
        surfacePlayer()->ChannelCtrl(CCT_LOCAL_RECORD, 0, PanelWindow);
}

QString AlarmVideoPanel::recordFileName()
{
    const char *name = surfacePlayer()->GetRecordFileName(PanelWindow);
    return name ? QString::fromUtf8(name) : QString();
}

QString AlarmVideoPanel::recordChannelGuid()
{
    _ST_ChnInfo info{};
    surfacePlayer()->GetChannelState(&info, PanelWindow);
    const QString devNo =
        QString::fromUtf8(info.szDevNo, int(strnlen(info.szDevNo, sizeof info.szDevNo)));
    // Asked at every cut, in a storm a thousand times a second: by the cache's
    // index of device numbers (no device, no channel).
    const QString device = DATACore::UserDataCache::instance()->deviceGuidByNumber(devNo);
    return DATACore::UserManagerCore::instance()
        ->channelInfoByDeviceGUID(device, info.nChannel)
        .channelGuid;
}

bool AlarmVideoPanel::playLocalVideo(const QString &path)
{
    // In the file system's own encoding, so the player opens the very file.
    const QByteArray encoded = QFile::encodeName(path);
    return surfacePlayer()->LocalVideoPlay(encoded.constData(), PanelWindow);
}

void AlarmVideoPanel::enablePlayBar()
{
    surfacePlayer()->EnablePlayBar();
}

} // namespace PELKO_ALARM_MODULE
