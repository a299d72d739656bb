#pragma once

// What the port sent to the server configuration stand-in's decoders, as its
// call log writes it ("matrix SetVideoRes 1 3").

#include <serversetup/serversetup_sim.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace decodercalls {

inline QStringList sentCalls()
{
    QStringList lines;
    for (const std::string &line : ServerSetupSim::callLog())
        lines << QString::fromStdString(line);
    return lines;
}

// The records of the first call of that name ("matrix SetVideoRes").
template <typename Record> std::vector<Record> sentRecords(const std::string &call)
{
    for (const ServerSetupSim::Call &sent : ServerSetupSim::calls()) {
        if (sent.name == call)
            return sent.recordsAs<Record>();
    }
    return {};
}

} // namespace decodercalls
