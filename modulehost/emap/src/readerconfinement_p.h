#pragma once

#include <sys/types.h>

namespace MODULEHost {

// The newest Landlock ABI whose rights the confinement uses: 6 scopes
// signals and abstract sockets to the domain.
constexpr int LatestLandlockAbi = 6;

// What keeps a confined program's reads by path to what decoding reads,
// beside its seccomp filter.
enum class ReadWall {
    // Nothing: the filter alone, which leaves every file of the user's to
    // read. Only where the kernel offers neither wall below.
    FilterAlone = 0,
    // A Landlock domain that lets it read only those files and folders.
    Landlock = 1,
    // A file system of its own, read-only, that holds only those files and
    // folders and no /proc (user and mount namespaces): where the kernel
    // has no Landlock.
    OwnFileSystem = 2,
};

struct ReaderConfinement
{
    // False when the kernel refused a step, or the program has a thread the
    // confinement cannot reach: it then reads nothing.
    bool confined = false;
    ReadWall wall = ReadWall::FilterAlone;
    // The Landlock ABI of its domain, 0 without one.
    int landlockAbi = 0;
};

// The walls the kernel is taken to offer: all it has, unless a test lowers
// them to confine as an older kernel, or one built without them, does.
struct OfferedWalls
{
    int mostLandlockAbi = LatestLandlockAbi;
    bool userNamespaces = true;
};

// Confines the map picture reader program, called first thing in it, before
// it reads a byte of its request and before it starts a thread: what a
// picture that takes over a decoder gets is only what the program holds.
// From here on the program
// - ends with `client`, which must be its parent, and cannot change that;
// - holds no capability and may gain no privileges;
// - reaches no other process: no trace, no memory read or written, no
//   descriptor taken, no signal but to itself, no process started (threads
//   it may start), no new namespace, session or process group;
// - opens no socket, gives no ioctl but the few decoding asks, and writes,
//   creates, renames or deletes no file;
// - reads by path only what decoding reads, each granted as a file where a
//   file is what it reads: its program, the libraries it has loaded, Qt's
//   plugins (which it loads first, the image formats and the offscreen
//   platform, so that what they load is loaded too) and the folders Qt
//   looks for them in, each fontconfig file parsed (a link's target, never
//   its folder), and the font and font cache folders fontconfig names.
//   Never the program's folder, the user's home or a folder holding either,
//   nor a relative path: those are left out, with a line on the standard
//   error.
// Reading is walled by Landlock (of at most `offered.mostLandlockAbi`);
// without it by a file system of its own (where `offered.userNamespaces`);
// where the kernel offers neither, the program reads under its filter alone,
// which refuses all the rest on every kernel. A program that has more than
// one thread is refused: Landlock and the namespaces hold only the thread
// that enters them. On failure `confined` is false and the step that failed
// is on the standard error.
ReaderConfinement confineMapPictureReader(pid_t client,
                                          const OfferedWalls &offered = OfferedWalls());

// Hands the fonts' configuration that confineMapPictureReader() read to find
// the fonts' paths to Qt's fonts, which then do not read it again: called
// before the program draws text. Nothing where it read none.
void useConfinementFontConfiguration();

} // namespace MODULEHost
