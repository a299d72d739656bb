#pragma once

// What the Windows storage server was last sent as its record resources,
// read from the server configuration stand-in's calls.

#include <Pelko_commonUseLib/channelrecord.h>
#include <serversetup/serversetup_sim.h>

#include <QStringList>

// The records of the last "store setStoreRecordRes", as "<device
// number>/<channel>"; "none" when nothing was sent.
inline QStringList sentChannels()
{
    QStringList sent{QStringLiteral("none")};
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name != "store setStoreRecordRes")
            continue;
        sent.clear();
        for (const _ST_ChnInfoName &record : call.recordsAs<_ST_ChnInfoName>())
            sent << QStringLiteral("%1/%2")
                        .arg(COMMONUSELIB::recordText(record.info.szDevNo, 17))
                        .arg(record.info.nChannel);
    }
    return sent;
}
