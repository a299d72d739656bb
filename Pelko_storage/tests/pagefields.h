#pragma once

// The fields of the storage pages that the tests read and press, found by
// their object names: the Linux page's bar, server row and channel table; the
// Windows page's status, toggle, server strip and resource table.

#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include <dialogtest.h>

#include <QLabel>
#include <QPushButton>

namespace pagefields {

using dialogtest::field;
using PELKO_STORAGE_MODULE::LinuxStorageConfigPage;
using PELKO_STORAGE_MODULE::WinStorageConfigPage;

inline QString hint(LinuxStorageConfigPage &page)
{
    return field<QLabel>(page, "serverConnectInfo")->text();
}

inline bool barConnected(LinuxStorageConfigPage &page)
{
    return field<QPushButton>(page, "connectServerBtn")->isChecked();
}

inline PELKO_STORAGE_MODULE::StorageServerSelWt *serverRow(LinuxStorageConfigPage &page)
{
    return field<PELKO_STORAGE_MODULE::StorageServerSelWt>(page, "serverSelWidget");
}

inline PELKO_STORAGE_MODULE::ChannelInfoTableWt *table(LinuxStorageConfigPage &page)
{
    return field<PELKO_STORAGE_MODULE::ChannelInfoTableWt>(page, "channelInfoTableWt");
}

inline PELKO_STORAGE_MODULE::ServerTableWdt *table(WinStorageConfigPage &page)
{
    return field<PELKO_STORAGE_MODULE::ServerTableWdt>(page, "_sourceTableWidget");
}

inline QString status(WinStorageConfigPage &page)
{
    return field<QLabel>(page, "_errorContent")->text();
}

inline QPushButton *toggle(WinStorageConfigPage &page)
{
    return field<QPushButton>(page, "_connectStorageServce");
}

inline PELKO_STORAGE_MODULE::ButtonScrollWidget *strip(WinStorageConfigPage &page)
{
    return field<PELKO_STORAGE_MODULE::ButtonScrollWidget>(page, "_serverButtonWdt");
}

} // namespace pagefields
