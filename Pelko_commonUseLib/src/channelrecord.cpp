/*
 * Converts between Qt texts and the fixed-width GBK text fields of a channel record, and fills
 * such records from a channel and its device. makeChannelRecord clears a record first and then
 * writes each text through writeRecordGbkText, which cuts it to the field's width.
 */
#include <Pelko_commonUseLib/channelrecord.h>

#include <codepage/codepage.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QByteArray>

#include <cstring>

namespace COMMONUSELIB {

QByteArray recordBytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // GBK never needs more bytes than UTF-8 for the same text.
    QByteArray gbk(utf8.size() + 1, '\0');
    if (!utf8ToAnsi(utf8.constData(), gbk.data(), gbk.size()))
        return QByteArray();
    gbk.truncate(int(std::strlen(gbk.constData())));
    return gbk;
}

QString recordText(const char *field, int width)
{
    if (!field || width <= 0)
        return QString();
    // strnlen stops at the width, so a field filled to its last byte needs no ending zero; the
    // copy adds the one that ansiToUtf8 relies on.
    const QByteArray gbk(field, int(strnlen(field, size_t(width))));
    // The first call, without a buffer, only asks for the size to allocate.
    QByteArray utf8(ansiToUtf8(gbk.constData(), nullptr, 0), '\0');
    if (utf8.isEmpty() || ansiToUtf8(gbk.constData(), utf8.data(), utf8.size()) == 0)
        return QString();
    return QString::fromUtf8(utf8.constData());
}

void writeRecordGbkText(char *field, int width, const QString &text)
{
    if (!field || width <= 0)
        return;
    const QByteArray gbk = recordBytes(text);
    std::memset(field, 0, size_t(width));
    // At most width - 1 bytes are copied, so the last byte stays 0 from memset: a field of 16
    // takes 15 bytes of text.
    std::memcpy(field, gbk.constData(),
                size_t(ansiFitLength(gbk.constData(), gbk.size(), width - 1)));
}

void writeRecordText(char *field, int width, const QString &text)
{
    writeRecordGbkText(field, width, text);
}

_ST_ChnInfo makeChannelRecord(const DeviceChancelInfo &channel, const UDeviceInfo &device,
                              int window)
{
    _ST_ChnInfo record;
    // Fields that are not set below stay 0.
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
