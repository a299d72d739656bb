#include "readerconfinement_p.h"

// The walls the map picture reader takes the kernel to offer: all it has.
MODULEHost::OfferedWalls offeredWalls()
{
    return MODULEHost::OfferedWalls();
}
