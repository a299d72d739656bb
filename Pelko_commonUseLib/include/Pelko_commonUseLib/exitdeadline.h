#pragma once

// The one deadline that every wait for a held peer shares when the client
// ends (playback queries, the storage table's read, the Linux decoder's
// disconnect, the alarm store's last write): the application's aboutToQuit
// starts it, and from then on a wait takes at most what is left of it, so the
// process is gone within 2 s of the operator's Exit whatever peers hold it.
// Before the end, waits keep their own bounds.

#include <Pelko_commonUseLib/commonuselib_global.h>

namespace COMMONUSELIB {

class COMMONUSELIB_EXPORT ExitDeadline
{
public:
    // All the exit waits together take at most this long; the rest of the 2 s
    // is left to closing windows and libraries.
    static constexpr int BudgetMs = 1000;

    // Starts the deadline; later calls change nothing. Called at aboutToQuit.
    static void start();
    static bool isRunning();
    // The longest a wait may take: ownBoundMs before the end, and at most
    // what is left of the shared deadline (0 once it has passed) after.
    static int waitMs(int ownBoundMs);

    // Tests only: back to "not started".
    static void resetForTesting();
};

} // namespace COMMONUSELIB
