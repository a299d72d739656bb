// Not a test: the map picture reader program as tst_mappicture starts it to
// decode behind each wall, whatever the kernel offers. Its confinement
// takes the kernel to offer the walls the name it is started by asks for:
//   "-ownfilesystem"  no Landlock: a file system of its own;
//   "-filteralone"    neither Landlock nor user namespaces;
// any other name, all the kernel has.

#include "readerconfinement_p.h"

#include <cerrno>
#include <cstring>
#include <string>

MODULEHost::OfferedWalls offeredWalls()
{
    const std::string name = program_invocation_name;
    const auto endsWith = [&name](const char *end) {
        const size_t size = std::strlen(end);
        return name.size() >= size && name.compare(name.size() - size, size, end) == 0;
    };
    MODULEHost::OfferedWalls walls;
    if (endsWith("-ownfilesystem") || endsWith("-filteralone"))
        walls.mostLandlockAbi = 0;
    walls.userNamespaces = !endsWith("-filteralone");
    return walls;
}
