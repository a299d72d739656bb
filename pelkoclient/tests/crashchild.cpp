// Helper of tst_crashdumpwriter: installs the crash writer, then fails in the
// way named by its argument.
#include "crashdumpwriter.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

volatile int *g_null = nullptr;

// A real fault, not the sanitizer's report of it.
__attribute__((no_sanitize("undefined"))) void writeNull()
{
    *g_null = 1;
}

int recurse(int depth)
{
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth == 0)
        return pad[0];
    return recurse(depth - 1) + pad[0];
}

void fail(const char *how)
{
    if (!std::strcmp(how, "segv"))
        writeNull();
    else if (!std::strcmp(how, "abort"))
        std::abort();
    else if (!std::strcmp(how, "fpe"))
        std::raise(SIGFPE);
    else if (!std::strcmp(how, "bus"))
        std::raise(SIGBUS);
    else if (!std::strcmp(how, "ill"))
        std::raise(SIGILL);
    else if (!std::strcmp(how, "overflow"))
        std::printf("%d\n", recurse(std::atoi("100000000")));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    // No core files from the deliberate crashes.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    if (!CrashDumpWriter::instance()->installFilter())
        return 3;
    if (argc > 2 && !std::strcmp(argv[2], "thread")) {
        std::thread t([how = argv[1]] { fail(how); });
        t.join();
    } else {
        fail(argv[1]);
    }
    return 0;
}
