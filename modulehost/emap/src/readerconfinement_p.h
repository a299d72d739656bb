#pragma once

#include <sys/types.h>

namespace MODULEHost {

// The newest Landlock ABI whose rights the confinement uses: 6 scopes
// signals and abstract sockets to the domain.
constexpr int LatestLandlockAbi = 6;

// Confines the map picture reader program, called first thing in it, before
// it reads a byte of its request: what a picture that takes over a decoder
// gets is only what the program holds. From here on the program
// - ends with `client`, which must be its parent, and cannot change that;
// - holds no capability and may gain no privileges;
// - reaches no other process: no trace, no memory read or written, no
//   descriptor taken, no signal but to itself, no process started (threads
//   it may start), no new namespace, session or process group;
// - opens no socket, and writes, creates, renames or deletes no file;
// - opens for reading only what decoding needs (Qt's plugins and the
//   libraries they load, fonts and their configuration), where the kernel
//   has Landlock.
// Landlock (of at most `mostLandlockAbi`, which a test lowers to confine as
// an older kernel does) keeps reading to those files and other processes
// out of reach; a seccomp filter refuses the rest, and on its own all of the
// above but reading by path. Returns the Landlock ABI the program is
// confined with, 0 where the kernel has none; -1, with the step that failed
// on the standard error, when the kernel refused one: the program then
// reads nothing.
int confineMapPictureReader(pid_t client, int mostLandlockAbi = LatestLandlockAbi);

// Hands the fonts' configuration that confineMapPictureReader() read to find
// the fonts' paths to Qt's fonts, which then do not read it again: called
// before the program draws text. Nothing where it read none.
void useConfinementFontConfiguration();

} // namespace MODULEHost
