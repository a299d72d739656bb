#include <Pelko_commonUseLib/channelrecord.h>

#include <codepage/codepage.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QByteArray>

#include <cstring>

namespace COMMONUSELIB {

namespace {

void writeBytes(char *field, int width, const char *bytes, int length)
{
    std::memset(field, 0, size_t(width));
    std::memcpy(field, bytes, size_t(length));
}

} // namespace

void writeRecordText(char *field, int width, const QString &text)
{
    if (!field || width <= 0)
        return;
    const QByteArray bytes = text.toLocal8Bit();
    writeBytes(field, width, bytes.constData(),
               utf8FitLength(bytes.constData(), bytes.size(), width - 1));
}

void writeRecordGbkText(char *field, int width, const QString &text)
{
    if (!field || width <= 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    // GBK never needs more bytes than UTF-8 for the same text.
    QByteArray gbk(utf8.size() + 1, '\0');
    if (!utf8ToAnsi(utf8.constData(), gbk.data(), gbk.size())) {
        std::memset(field, 0, size_t(width));
        return;
    }
    const int length = int(std::strlen(gbk.constData()));
    writeBytes(field, width, gbk.constData(), ansiFitLength(gbk.constData(), length, width - 1));
}

_ST_ChnInfo makeChannelRecord(const DeviceChancelInfo &channel, const UDeviceInfo &device,
                              int window)
{
    _ST_ChnInfo record;
    std::memset(&record, 0, sizeof record);
    writeRecordGbkText(record.szChnName, sizeof record.szChnName, channel.channelName);
    writeRecordText(record.szDevIP, sizeof record.szDevIP, device.ip);
    record.nDevPort = device.port;
    writeRecordText(record.szDevNo, sizeof record.szDevNo, device.devNo);
    writeRecordText(record.szUser, sizeof record.szUser, device.user);
    writeRecordText(record.szPassword, sizeof record.szPassword, device.password);
    record.nChannel = channel.channelNum;
    record.nWindow = window;
    return record;
}

_ST_ChnInfo makeChannelRecord(const QString &channelGuid, int window)
{
    const auto *core = DATACore::UserManagerCore::instance();
    const DeviceChancelInfo channel = core->getChannelInfoByChannelGuid(channelGuid);
    // A channel that is not found has no device: its record keeps empty texts.
    const UDeviceInfo device =
        channel.channelGuid.isEmpty() ? UDeviceInfo() : core->getDevInfo(channel.deviceGuid);
    return makeChannelRecord(channel, device, window);
}

} // namespace COMMONUSELIB
