#pragma once

namespace MODULEHost {

// Confines the map picture reader program, called first thing in it: what a
// picture that takes over a decoder gets is only what the program holds.
// From here on it holds no capability, may gain no privileges (no program it
// might start gains any), and it starts no process: a process it started could leave its
// process group and its session, and so outlive the read and the client,
// which end only the program itself. Threads it may start. False when the
// kernel refused either; the program then reads nothing.
bool confineMapPictureReader();

} // namespace MODULEHost
