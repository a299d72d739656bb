#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <QString>

namespace PELKO_STORAGE_MODULE {

// A storage server as the add and edit dialogs return it.
struct StorageServerInfo
{
    QString guid; // empty for a server not yet stored
    QString name;
    QString ip;
    int port = 0;
    int type = 0; // 1 Windows storage server, 2 Linux storage server
    QString user;
    QString password;
};

// The account system's server type of a storage server: type 1 is the
// Windows kind (1), every other type the Linux kind (7).
constexpr int serverTypeOfStorage(int type)
{
    return type == 1 ? 1 : 7;
}

// One channel of a Linux storage server's channel set.
struct StorageChannelInfo
{
    QString deviceName;
    QString deviceNo;
    QString ip;
    QString user;
    QString password;
    int port = 0;
    int channelCount = 0;
    int nPrefix = 0; // 1 when the device number starts with N or n
    QString channelGuid;
    QString status; // "connecting" when sent; the server's status key when read
    int channelNo = 0;
};

} // namespace PELKO_STORAGE_MODULE
