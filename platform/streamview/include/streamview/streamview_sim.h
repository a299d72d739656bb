#pragma once

// Controls of the player simulation, for tests and demonstrations. Everything
// here is process-wide and safe on any thread.

#include <streamview/streamview.h>

#include <string>
#include <vector>

extern "C" {

// Decides whether a device answers: non-zero for online. The rule runs on the
// caller's or a player's thread, never under a player lock. Null restores the
// default rule: every device with a non-empty number is online.
typedef int (*PlayerSimOnlineRule)(const char *deviceNumber, void *context);
STREAMVIEW_EXPORT void PlayerSim_SetOnlineRule(PlayerSimOnlineRule rule, void *context);

// Replaces what a local-network search of the kind finds (their online flags
// still come from the rule).
STREAMVIEW_EXPORT void PlayerSim_SetLanDevices(int kind, const ST_Device *devices, int count);

// Replaces what Player_GetDeviceInfo answers for the devices of the list, by
// device number, ahead of the network search's devices (their online flags
// still come from the rule); null or 0 forgets them all. A device neither here
// nor found by a search answers as a player that knows nothing of it does.
STREAMVIEW_EXPORT void PlayerSim_SetDeviceInfo(const ST_Device *devices, int count);

// How a search of the kind that finds nothing answers: with null (the
// default), or, when nonNull is non-zero, with a non-null pointer and a count
// of 0, as a library that searched and found nobody does.
STREAMVIEW_EXPORT void PlayerSim_SetLanEmptyAnswer(int kind, int nonNull);

// Time between two simulation steps of each player (connect answers, pictures,
// playback progress, recorded frames); default 40 ms.
STREAMVIEW_EXPORT void PlayerSim_SetTickInterval(int milliseconds);

// Where the camera of a channel looks: pan and tilt in degrees, zoom from 1.
// False when the channel's camera has never been used.
STREAMVIEW_EXPORT int PlayerSim_GetCameraPosition(const char *deviceNumber, int channel,
                                                  double *pan, double *tilt, double *zoom);

// What the camera of a channel is carrying out: the kind and code of the
// command started last and not yet stopped with the same kind and code (both 0
// when none), and its two assist switches (kinds 5 and 6; 1 for on).
struct PlayerSimCameraControl
{
    int kind;
    int code;
    int assistLeft;
    int assistRight;
};
// False when the channel's camera has never been used.
STREAMVIEW_EXPORT int PlayerSim_GetCameraControl(const char *deviceNumber, int channel,
                                                 PlayerSimCameraControl *control);

// The file in which the cameras keep their presets and patrols, so that they
// are still there when the program starts again (an owner-only JSON file,
// written after every change). A program starts with
// "streamview_cameras.json" in its own folder. Setting another file (null or
// empty: memory only) forgets the cameras; they are read from it on first use.
STREAMVIEW_EXPORT void PlayerSim_SetCameraFile(const char *path);

// Back to the start: default rule, devices, null answers to empty searches,
// interval, store path, an empty call log; cameras forgotten and kept in
// memory only (no camera file).
STREAMVIEW_EXPORT void PlayerSim_Reset();

// Empties the call log.
STREAMVIEW_EXPORT void PlayerSim_ClearCallLog();
}

// The calls made since the last reset or clear, oldest first, one line each:
//   "Player_Init", "Player_SetLanguage en_us", "Player_Command 4",
//   "RegisterCallback" (or "RegisterCallback none" when every callback is null),
//   "Connect <device number> <channel> window <window used>" ("... refused" when
//   the window does not exist), "DividWindow 9", "DisconnectAll 1",
//   "CleanChnInfo 2", "SetDisplayRect 640x480", "MouseEvent <type> <x>,<y>",
//   "MouseZoom <x>,<y> <zoom in>", "ChannelCtrl <type> <on> <window>",
//   "RemoteVideoCheck <date> <device number> <channel> port <port>",
//   "PlayBackSeekToFrame <position>", "LocalVideoPlay <path> window <window>",
//   "RemoteVideoPlay <device number> <channel> port <port> window <window>",
//   "PlayBackCtrl <type>", "PlayStepForward <window>".
// Process-wide, over every player; the latest 4096 lines. Account names and
// passwords are never logged.
STREAMVIEW_EXPORT std::vector<std::string> PlayerSim_CallLog();

// The camera file now in use (see PlayerSim_SetCameraFile); empty for none.
STREAMVIEW_EXPORT std::string PlayerSim_CameraFile();

// The time a window of the player shows ("yyyy-MM-dd hh:mm:ss"; window 0: the
// selected one): a playback's own time at its position, the current time for
// live video, empty for an empty window or one that does not exist.
STREAMVIEW_EXPORT std::string PlayerSim_ShownTime(const CStreamView &player, int window);
