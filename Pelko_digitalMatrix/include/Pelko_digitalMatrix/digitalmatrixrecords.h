#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QString>

namespace PELKO_DIGITALMATRIX_MODULE {

// A decoder server as the dialogs and pages pass it. Never queued across
// threads.
struct DigitalMatrixServerInfo
{
    QString guid; // empty for a server not yet stored
    QString name;
    QString ip; // dotted IPv4 address
    int port = 0;
    int kind = 0;     // 1 X86 decoder, 2 Linux decoder
    QString user;     // empty for kind 1
    QString password; // empty for kind 1
};

// The account system's server type of a decoder kind: kind 1 is the X86
// decoder (type 2), every other kind the Linux decoder (type 6).
constexpr int serverTypeOfKind(int kind)
{
    return kind == 1 ? 2 : 6;
}

// One channel placed in a cell of a Linux decoder, at a sub-window position.
struct CellChannelInfo
{
    QString areaGuid;
    QString channelGuid;
    QString channelName;
    int position = -1; // -1: none
};

// The turn show of a cell of a Linux decoder.
struct TurnShowInfo
{
    enum State { Started = 0, Stopped = 1, Paused = 2, Continued = 3 };

    int interval = 30; // seconds
    int state = Stopped;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
