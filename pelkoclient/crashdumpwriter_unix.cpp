#include "crashdumpwriter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// Everything the handler touches is prepared in installFilter(): after a
// fault the heap, the locale and the time-zone data may be broken, so the
// handler only formats into fixed buffers and uses async-signal-safe calls.
namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Room for the longest report name plus its terminator.
constexpr std::size_t kNameCapacity = 96;
// Enough for the handler's own frames and backtrace() on a broken stack.
constexpr std::size_t kAltStackSize = 256 * 1024;
constexpr int kMaxFrames = 64;

std::atomic_flag g_writing = ATOMIC_FLAG_INIT;
std::atomic<bool> g_installed{false};
long g_utcOffset = 0;
char *g_pathBuffer = nullptr; // folder + room for a name
std::size_t g_folderLength = 0;
std::size_t g_pathCapacity = 0;

std::string executableFolder()
{
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string("./");
        if (static_cast<std::size_t>(n) < buf.size()) {
            std::string path(buf.data(), static_cast<std::size_t>(n));
            return path.substr(0, path.rfind('/') + 1);
        }
        buf.resize(buf.size() * 2);
    }
}

// Appends text to a fixed buffer; keeps track of the used length.
struct Line
{
    char data[256];
    std::size_t len = 0;

    void add(const char *s)
    {
        while (*s && len + 1 < sizeof data)
            data[len++] = *s++;
    }
    void addUnsigned(unsigned long long v, unsigned base = 10, int minDigits = 1)
    {
        char tmp[32];
        int n = 0;
        do {
            const unsigned d = static_cast<unsigned>(v % base);
            tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v && n < 32);
        while (n < minDigits && n < 32)
            tmp[n++] = '0';
        while (n && len + 1 < sizeof data)
            data[len++] = tmp[--n];
    }
    void addSigned(long long v)
    {
        if (v < 0) {
            add("-");
            addUnsigned(static_cast<unsigned long long>(-(v + 1)) + 1);
        } else {
            addUnsigned(static_cast<unsigned long long>(v));
        }
    }
    void flush(int fd)
    {
        std::size_t off = 0;
        while (off < len) {
            const ssize_t n = write(fd, data + off, len - off);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
            off += static_cast<std::size_t>(n);
        }
        len = 0;
    }
};

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void crashDumpFilter(int sig, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    const bool ok = writeCrashDump(sig, info);
    Line msg;
    msg.add(ok ? "Successfully wrote crash dump \n" : "Failed to write crash dump \n");
    msg.flush(STDERR_FILENO);

    // Let the signal end the process as it would have without us (core dump,
    // exit status): the default action, raised again; it stays blocked until
    // this handler returns.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    errno = savedErrno;
    raise(sig);
}

// Gives the calling thread an alternate signal stack of its own: the kernel
// keeps one per thread, and a thread without one cannot run the handler once
// its stack has overflowed.
void *installAltStack()
{
    void *mem =
        mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return nullptr;
    stack_t ss{};
    ss.ss_sp = mem;
    ss.ss_size = kAltStackSize;
    ss.ss_flags = 0;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(mem, kAltStackSize);
        return nullptr;
    }
    return mem;
}

// A thread's alternate stack for its whole life, also when it ends through
// pthread_exit or cancellation (both unwind through this object).
struct ThreadAltStack
{
    void *mem = installAltStack();
    ~ThreadAltStack()
    {
        if (!mem)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(mem, kAltStackSize);
    }
};

struct ThreadStart
{
    void *(*routine)(void *);
    void *arg;
};

void *startWithAltStack(void *p)
{
    const ThreadStart start = *static_cast<ThreadStart *>(p);
    delete static_cast<ThreadStart *>(p);
    ThreadAltStack stack;
    return start.routine(start.arg);
}

using PthreadCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

} // namespace

// Every thread of the process starts here once the handler is installed
// (std::thread, QThread, thread pools and the libraries' own threads all go
// through pthread_create), so each gets its alternate stack before it runs
// any of its own code. The real function is the next definition in the
// lookup order.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr,
                              void *(*routine)(void *), void *arg)
{
    static const auto real = reinterpret_cast<PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!real)
        return EAGAIN;
    if (!g_installed.load())
        return real(thread, attr, routine, arg);
    auto *start = new (std::nothrow) ThreadStart{routine, arg};
    if (!start)
        return EAGAIN;
    const int rc = real(thread, attr, startWithAltStack, start);
    if (rc != 0)
        delete start;
    return rc;
}

std::tm civilTime(long long localSeconds)
{
    // Days-from-civil inverse (proleptic Gregorian calendar).
    long long days = localSeconds / 86400;
    long long rem = localSeconds % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);

    std::tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = static_cast<int>(m - 1);
    t.tm_mday = static_cast<int>(d);
    t.tm_hour = static_cast<int>(rem / 3600);
    t.tm_min = static_cast<int>(rem % 3600 / 60);
    t.tm_sec = static_cast<int>(rem % 60);
    return t;
}

std::size_t dumpFileName(char *out, std::size_t capacity, long pid, long tid, const std::tm &local)
{
    Line l;
    l.add("DUMP-");
    l.addSigned(pid);
    l.add("-");
    l.addSigned(tid);
    l.add("-");
    l.addUnsigned(static_cast<unsigned>(local.tm_year + 1900), 10, 4);
    l.addUnsigned(static_cast<unsigned>(local.tm_mon + 1), 10, 2);
    l.addUnsigned(static_cast<unsigned>(local.tm_mday), 10, 2);
    l.add("-");
    l.addUnsigned(static_cast<unsigned>(local.tm_hour), 10, 2);
    l.addUnsigned(static_cast<unsigned>(local.tm_min), 10, 2);
    l.addUnsigned(static_cast<unsigned>(local.tm_sec), 10, 2);
    l.add(".dmp");
    if (l.len + 1 > capacity)
        return 0;
    std::memcpy(out, l.data, l.len);
    out[l.len] = '\0';
    return l.len;
}

bool writeCrashDump(int sig, const siginfo_t *info)
{
    if (!g_pathBuffer)
        return false;

    // Two threads failing at once write one after the other, each its own
    // file (the thread id is part of the name).
    while (g_writing.test_and_set(std::memory_order_acquire)) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }

    const long pid = static_cast<long>(getpid());
    const long tid = static_cast<long>(syscall(SYS_gettid));
    const std::tm local = civilTime(static_cast<long long>(time(nullptr)) + g_utcOffset);
    bool ok = false;
    if (dumpFileName(g_pathBuffer + g_folderLength, g_pathCapacity - g_folderLength, pid, tid,
                     local) > 0) {
        const int fd = open(g_pathBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600); // an older file of that name may have had wider rights
            Line l;
            l.add("Pelko client crash report\nsignal: ");
            l.addSigned(sig);
            l.add(" (");
            l.add(signalName(sig));
            l.add(")\ncode: ");
            l.addSigned(info ? info->si_code : 0);
            l.add("\naddress: 0x");
            l.addUnsigned(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0, 16);
            l.add("\nprocess: ");
            l.addSigned(pid);
            l.add("\nthread: ");
            l.addSigned(tid);
            l.add("\ntime: ");
            l.addUnsigned(static_cast<unsigned>(local.tm_year + 1900), 10, 4);
            l.add("-");
            l.addUnsigned(static_cast<unsigned>(local.tm_mon + 1), 10, 2);
            l.add("-");
            l.addUnsigned(static_cast<unsigned>(local.tm_mday), 10, 2);
            l.add(" ");
            l.addUnsigned(static_cast<unsigned>(local.tm_hour), 10, 2);
            l.add(":");
            l.addUnsigned(static_cast<unsigned>(local.tm_min), 10, 2);
            l.add(":");
            l.addUnsigned(static_cast<unsigned>(local.tm_sec), 10, 2);
            l.add("\nbacktrace:\n");
            l.flush(fd);
            void *frames[kMaxFrames];
            const int n = backtrace(frames, kMaxFrames);
            backtrace_symbols_fd(frames, n, fd);
            ok = close(fd) == 0;
        }
    }
    g_writing.clear(std::memory_order_release);
    return ok;
}

CrashDumpWriter::CrashDumpWriter() : m_folder(executableFolder()) {}

CrashDumpWriter *CrashDumpWriter::instance()
{
    static CrashDumpWriter writer;
    return &writer;
}

bool CrashDumpWriter::installFilter()
{
    if (!g_installed.exchange(true)) {
        // Local time for the report name: the offset now, since the handler
        // cannot consult the time-zone data safely.
        const time_t now = time(nullptr);
        std::tm tmLocal{};
        localtime_r(&now, &tmLocal);
        g_utcOffset = tmLocal.tm_gmtoff;

        g_folderLength = m_folder.size();
        g_pathCapacity = g_folderLength + kNameCapacity;
        g_pathBuffer = new char[g_pathCapacity];
        std::memcpy(g_pathBuffer, m_folder.data(), g_folderLength);

        // backtrace() loads its unwinder lazily; do it now, not after a fault.
        void *frames[2];
        backtrace(frames, 2);
    }

    // This thread's stack stays for the life of the process; threads started
    // later get theirs in pthread_create above.
    if (!installAltStack())
        return false;

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crashDumpFilter;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        sigaddset(&sa.sa_mask, sig); // one report at a time per thread
    bool ok = true;
    for (int sig : kFatalSignals)
        ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    return ok;
}
