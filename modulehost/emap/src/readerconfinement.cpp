#include "readerconfinement_p.h"

#include "picturewire_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageIOHandler>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <private/qfactoryloader_p.h>
#include <qpa/qplatformintegrationplugin.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <asm/ioctls.h>
#include <fcntl.h>
#include <link.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace MODULEHost {

namespace {

// ---- What decoding reads -----------------------------------------------------

// What the program reads once confined: files, and folders with all they
// hold.
struct Readable
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

void leftOut(const std::string &path, const char *why)
{
    std::fprintf(stderr, "map picture reader: %s is not readable once confined: %s\n", path.c_str(),
                 why);
}

// The path with every link resolved; empty for none.
std::string canonical(const std::string &path)
{
    char *resolved = realpath(path.c_str(), nullptr);
    const std::string found = resolved ? resolved : "";
    std::free(resolved);
    return found;
}

// Whether `inner` is `outer` or lies beneath it.
bool beneath(const std::string &inner, const std::string &outer)
{
    return inner.compare(0, outer.size(), outer) == 0 &&
           (inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/');
}

// The path without "." or ".." and without a slash at its end.
std::string lexicallyNormal(const std::string &path)
{
    std::string normal = std::filesystem::path(path).lexically_normal();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The folders of Qt's plugins: Qt's own, those of an absolute path in
// QT_PLUGIN_PATH, and the program's, where Qt looks too. A relative path
// would name the client's current folder.
QStringList pluginRoots(const std::string &programFolder)
{
    QStringList roots = {QLibraryInfo::location(QLibraryInfo::PluginsPath)};
    const QByteArray listed = qgetenv("QT_PLUGIN_PATH");
    for (const QByteArray &path : listed.split(':')) {
        if (path.startsWith('/'))
            roots << QFile::decodeName(path);
        else if (!path.isEmpty())
            leftOut(path.toStdString(), "a relative path in QT_PLUGIN_PATH");
    }
    roots << QFile::decodeName(programFolder.c_str());
    roots.removeDuplicates();
    return roots;
}

// The plugin folders of those roots that a read loads from: the image
// formats' and the platforms'.
const char *const PluginKinds[] = {"/imageformats", "/platforms"};

// Loads, from those roots alone, the plugins a read may load: every image
// format's, and the platform's the program draws on. What they load is then
// loaded, and no library is looked for once the program is confined. The
// loaders live as long as the program, which keeps what they loaded.
void loadPlugins(const QStringList &roots)
{
    QCoreApplication::setLibraryPaths(roots);
    auto *formats =
        new QFactoryLoader(QImageIOHandlerFactoryInterface_iid, QLatin1String(PluginKinds[0]));
    for (int plugin = 0; plugin < formats->metaData().size(); ++plugin)
        formats->instance(plugin);
    auto *platforms = new QFactoryLoader(QPlatformIntegrationFactoryInterface_iid,
                                         QLatin1String(PluginKinds[1]), Qt::CaseInsensitive);
    platforms->instance(platforms->indexOf(QLatin1String(PictureWire::Platform)));
}

// The locale, loaded while it may be read: Qt sets it again from the
// environment when it starts, which takes what was loaded.
void loadLocale()
{
    const std::string current = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_ALL, current.c_str());
}

void addFontconfigPaths(std::vector<std::string> &paths, FcStrList *list)
{
    if (!list)
        return;
    while (const FcChar8 *path = FcStrListNext(list))
        paths.emplace_back(reinterpret_cast<const char *>(path));
    FcStrListDone(list);
}

// The fonts' configuration read to find their paths, kept for Qt's fonts
// (useConfinementFontConfiguration); null where none was read.
FcConfig *g_fontConfiguration = nullptr;

// What the program reads once confined, found while it still reads anything.
// Fontconfig tells its own: it is asked for its configuration only, not for
// its fonts, which it would scan.
Readable pathsDecodingReads()
{
    Readable found;
    const std::string program = canonical("/proc/self/exe");
    const std::string programFolder = program.substr(0, program.rfind('/'));
    found.files.push_back(program);

    const QStringList roots = pluginRoots(programFolder);
    loadPlugins(roots);
    for (const QString &root : roots) {
        for (const char *kind : PluginKinds)
            found.folders.push_back(QFile::encodeName(root).toStdString() + kind);
    }
    // Every library loaded, by the file it was loaded from: the program's,
    // and those the plugins brought.
    dl_iterate_phdr(
        [](dl_phdr_info *library, size_t, void *files) {
            const std::string name = library->dlpi_name ? library->dlpi_name : "";
            if (name.find('/') != std::string::npos)
                static_cast<std::vector<std::string> *>(files)->push_back(canonical(name));
            return 0;
        },
        &found.files);
    loadLocale();

    FcConfig *fonts = FcConfigCreate();
    if (fonts && FcConfigParseAndLoad(fonts, nullptr, FcFalse)) {
        addFontconfigPaths(found.files, FcConfigGetConfigFiles(fonts));
        addFontconfigPaths(found.folders, FcConfigGetFontDirs(fonts));
        addFontconfigPaths(found.folders, FcConfigGetCacheDirs(fonts));
        g_fontConfiguration = fonts;
    } else if (fonts) {
        FcConfigDestroy(fonts);
    }

    // Never a relative path, nor a folder that holds the user's home or the
    // program's folder, where the client keeps its settings, stores and logs.
    const char *home = std::getenv("HOME");
    const std::string homeFolder = home && home[0] == '/' ? canonical(home) : std::string();
    const auto keep = [&](std::vector<std::string> &paths, bool folders) {
        std::vector<std::string> kept;
        for (const std::string &path : paths) {
            // What is not there, or not of its kind (fontconfig lists the
            // folders of its configuration among its files), is left alone.
            struct stat status;
            const std::string resolved = canonical(path);
            if (resolved.empty() || stat(resolved.c_str(), &status) != 0 ||
                (folders ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)))
                continue;
            if (path[0] != '/')
                leftOut(path, "a relative path");
            else if (folders && ((!homeFolder.empty() && beneath(homeFolder, resolved)) ||
                                 beneath(programFolder, resolved)))
                leftOut(path, "a folder holding the user's home or the program's folder");
            else
                kept.push_back(lexicallyNormal(path));
        }
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        paths = kept;
    };
    keep(found.files, false);
    keep(found.folders, true);
    return found;
}

// ---- Landlock ----------------------------------------------------------------

// Rights of later ABIs than the system's headers may know.
constexpr std::uint64_t LandlockTruncate = 1ULL << 14;           // ABI 3
constexpr std::uint64_t LandlockIoctlDevice = 1ULL << 15;        // ABI 5
constexpr std::uint64_t LandlockBindTcp = 1ULL << 0;             // ABI 4
constexpr std::uint64_t LandlockConnectTcp = 1ULL << 1;          // ABI 4
constexpr std::uint64_t LandlockScopeAbstractSocket = 1ULL << 0; // ABI 6
constexpr std::uint64_t LandlockScopeSignal = 1ULL << 1;         // ABI 6
// Every right on files of the first ABI: executing, writing, reading,
// listing, removing and making of every kind.
constexpr std::uint64_t LandlockFirstFileRights = (1ULL << 13) - 1;

// The ruleset as ABI 6 has it; an older kernel takes it as long as what it
// does not know is 0.
struct LandlockRuleset
{
    std::uint64_t handledFileRights;
    std::uint64_t handledNetworkRights;
    std::uint64_t scoped;
};

struct __attribute__((packed)) LandlockPathBeneath
{
    std::uint64_t allowed;
    std::int32_t parent;
};

// Confines the program to a Landlock domain of at most `mostAbi`: it may
// read only the files given, read and list only the folders given, write or
// make nothing, start no program, bind or connect no TCP port, and reach no
// process outside its domain (no trace, no memory, no descriptor, and from
// ABI 6 no signal). The ABI used; 0 where the kernel has no Landlock; -1
// when it refused.
int restrictByLandlock(const Readable &readable, int mostAbi)
{
    if (mostAbi <= 0)
        return 0;
    const long kernelAbi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (kernelAbi < 0)
        return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
    const int abi = int(std::min<long>({kernelAbi, long(mostAbi), long(LatestLandlockAbi)}));
    LandlockRuleset ruleset{};
    ruleset.handledFileRights =
        LandlockFirstFileRights | (abi >= 2 ? LANDLOCK_ACCESS_FS_REFER : 0) |
        (abi >= 3 ? LandlockTruncate : 0) | (abi >= 5 ? LandlockIoctlDevice : 0);
    ruleset.handledNetworkRights = abi >= 4 ? LandlockBindTcp | LandlockConnectTcp : 0;
    ruleset.scoped = abi >= 6 ? LandlockScopeAbstractSocket | LandlockScopeSignal : 0;
    const int rules = int(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (rules < 0)
        return -1;
    const auto grant = [rules](const std::vector<std::string> &paths, std::uint64_t rights) {
        for (const std::string &path : paths) {
            const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
            if (fd < 0)
                continue;
            // A rule the kernel does not take only leaves that path unread.
            const LandlockPathBeneath rule{rights, fd};
            syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
            close(fd);
        }
    };
    grant(readable.files, LANDLOCK_ACCESS_FS_READ_FILE);
    grant(readable.folders, LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR);
    const bool restricted = syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    close(rules);
    return restricted ? abi : -1;
}

// ---- A file system of its own ------------------------------------------------

// The folder over which the program's own root is made, in its own mount
// namespace, while the system's root still shows: every system has it. What
// it holds then is hidden, so the files and folders bound into the new root
// are opened before.
constexpr char NewRoot[] = "/tmp";

bool writeFile(const char *path, const std::string &text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        close(fd);
    return written;
}

// Makes `path`'s folders, then `path` as a folder or an empty file to bind
// onto.
bool makeMountPoint(const std::string &path, bool folder)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    if (folder)
        return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// The flags a bind of the mount that holds `fd` must keep in a user
// namespace, which may not lift them, with no suid and no devices besides.
unsigned long keptMountFlags(int fd)
{
    struct statvfs mount;
    if (fstatvfs(fd, &mount) != 0)
        return MS_NOSUID | MS_NODEV;
    const unsigned long flags = mount.f_flag;
    return MS_NOSUID | MS_NODEV | (flags & ST_NOEXEC ? MS_NOEXEC : 0) |
           (flags & ST_NODIRATIME ? MS_NODIRATIME : 0) |
           (flags & ST_NOATIME    ? MS_NOATIME
            : flags & ST_RELATIME ? MS_RELATIME
                                  : MS_STRICTATIME);
}

// A path of the new root, bound read-only to what it is in the system's.
struct Bind
{
    std::string path;
    bool folder;
    int source;
};

// Enters a file system of the program's own, in user and mount namespaces
// of its own, as bubblewrap makes one: a root that holds only what decoding
// reads, bound read-only, and no /proc. False where the kernel offers no
// user namespace to an unprivileged program, or refuses what one needs: the
// program then sees the system's files (a bare /tmp aside).
bool enterOwnFileSystem(const Readable &readable)
{
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
        !writeFile("/proc/self/gid_map", gid + ' ' + gid + " 1") ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    // Opened in the namespace, whose mounts alone it may bind.
    std::vector<Bind> binds;
    for (const bool folder : {false, true}) {
        for (const std::string &path : folder ? readable.folders : readable.files)
            binds.push_back({path, folder, open(path.c_str(), O_PATH | O_CLOEXEC)});
    }
    // A path beneath a folder bound already shows through it, and nothing is
    // made in a folder bound: those come first.
    std::sort(binds.begin(), binds.end(),
              [](const Bind &a, const Bind &b) { return a.path < b.path; });
    const auto closeSources = [&binds] {
        for (const Bind &bind : binds) {
            if (bind.source >= 0)
                close(bind.source);
        }
    };
    const std::string root = NewRoot;
    if (mount("tmpfs", NewRoot, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
        closeSources();
        return false;
    }
    std::vector<std::string> folders;
    for (const Bind &bind : binds) {
        if (bind.source < 0 ||
            std::any_of(folders.begin(), folders.end(),
                        [&bind](const std::string &folder) { return beneath(bind.path, folder); }))
            continue;
        const std::string target = root + bind.path;
        const std::string source = "/proc/self/fd/" + std::to_string(bind.source);
        // One that cannot be bound, or not read-only, is left out.
        if (!makeMountPoint(target, bind.folder))
            continue;
        const bool bound =
            mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        if (!bound ||
            mount(nullptr, target.c_str(), nullptr,
                  MS_REMOUNT | MS_BIND | MS_RDONLY | keptMountFlags(bind.source), nullptr) != 0) {
            if (bound)
                umount2(target.c_str(), MNT_DETACH);
            remove(target.c_str());
            continue;
        }
        if (bind.folder)
            folders.push_back(bind.path);
    }
    // Nothing of the system's is reachable once the sources are closed.
    closeSources();
    // The old root is stacked over the new and taken away.
    return mount(nullptr, NewRoot, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV,
                 nullptr) == 0 &&
           chdir(NewRoot) == 0 && syscall(SYS_pivot_root, ".", ".") == 0 &&
           umount2(".", MNT_DETACH) == 0 && chdir("/") == 0;
}

// ---- The seccomp filter ------------------------------------------------------

#if defined(__x86_64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_X86_64;
// System calls of the x32 interface carry this bit: refused as a whole.
constexpr unsigned OtherInterface = 0x40000000u;
#elif defined(__aarch64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_AARCH64;
constexpr unsigned OtherInterface = 0xffffffffu;
#else
#error "The map picture reader's confinement knows no system calls of this architecture"
#endif

constexpr unsigned Allowed = SECCOMP_RET_ALLOW;
constexpr unsigned Refused = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
// For a call the C library falls back from, or does without.
constexpr unsigned Absent = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);

// System calls from here on are newer than this filter, and absent to the
// program but for those it lets through: both architectures number them
// alike.
constexpr unsigned FirstNewerCall = 452; // fchmodat2, Linux 6.6
constexpr unsigned MapShadowStack = 453, FutexWake = 454, FutexWait = 455, FutexRequeue = 456,
                   Mseal = 462;

// Flags of an open that writes, truncates or makes a file; the C library's
// O_TMPFILE holds O_DIRECTORY too, which a folder read for its list holds.
constexpr unsigned WritingOpen = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | (O_TMPFILE & ~O_DIRECTORY);

// The namespace flags of clone and unshare.
constexpr unsigned NewNamespaces = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                   CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWTIME;

// An argument's low word, which holds every value the filter judges (a
// process id, flags, a command); both architectures are little-endian.
constexpr unsigned argument(int index)
{
    return unsigned(offsetof(seccomp_data, args) + sizeof(std::uint64_t) * size_t(index));
}

sock_filter statement(unsigned short code, unsigned value)
{
    return sock_filter{code, 0, 0, value};
}

sock_filter jump(unsigned short code, unsigned value, size_t ifTrue, size_t ifFalse)
{
    return sock_filter{code, static_cast<unsigned char>(ifTrue),
                       static_cast<unsigned char>(ifFalse), value};
}

sock_filter ret(unsigned action)
{
    return statement(BPF_RET | BPF_K, action);
}

sock_filter loadArgument(int index)
{
    return statement(BPF_LD | BPF_W | BPF_ABS, argument(index));
}

// One argument and the values it may hold.
struct Condition
{
    int argument;
    std::vector<unsigned> values;
};

// The filter, a block a system call: each block is skipped unless the call
// is its own, and ends in the call's verdict. Calls no block names are
// allowed.
class Filter
{
public:
    Filter()
    {
        m_code = {
            statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            jump(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
            ret(SECCOMP_RET_KILL_PROCESS),
            statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            jump(BPF_JMP | BPF_JGE | BPF_K, OtherInterface, 0, 1),
            ret(Refused),
        };
    }

    // Refused, or answered by `action`, whatever its arguments.
    void refuse(long call, unsigned action = Refused) { block(call, {ret(action)}); }

    // Taken only while every argument named holds one of its values.
    void allowOnly(long call, std::initializer_list<Condition> conditions)
    {
        std::vector<sock_filter> body;
        for (const Condition &condition : conditions) {
            body.push_back(loadArgument(condition.argument));
            const size_t count = condition.values.size();
            for (size_t i = 0; i < count; ++i)
                body.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, condition.values[i], count - i, 0));
            body.push_back(ret(Refused));
        }
        body.push_back(ret(Allowed));
        block(call, body);
    }

    // Refused while the argument holds any of the bits.
    void refuseBits(long call, int index, unsigned bits)
    {
        block(call, {loadArgument(index), jump(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1),
                     ret(Refused), ret(Allowed)});
    }

    // Allowed only as a thread, in the program's namespaces.
    void allowThreadsOnly(long call)
    {
        block(call,
              {loadArgument(0), jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 2),
               jump(BPF_JMP | BPF_JSET | BPF_K, NewNamespaces, 1, 0), ret(Allowed), ret(Refused)});
    }

    // Calls from `first` on are absent, but for those named.
    void absentFrom(unsigned first, std::initializer_list<unsigned> allowed)
    {
        std::vector<sock_filter> body;
        const size_t count = allowed.size();
        for (size_t i = 0; i < count; ++i)
            body.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, allowed.begin()[i], count - i, 0));
        body.push_back(ret(Absent));
        body.push_back(ret(Allowed));
        m_code.push_back(jump(BPF_JMP | BPF_JGE | BPF_K, first, 0, body.size()));
        m_code.insert(m_code.end(), body.begin(), body.end());
    }

    // Applied to every thread of the program.
    bool apply()
    {
        m_code.push_back(ret(Allowed));
        const sock_fprog program{static_cast<unsigned short>(m_code.size()), m_code.data()};
        return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) ==
               0;
    }

private:
    void block(long call, const std::vector<sock_filter> &body)
    {
        m_code.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, body.size()));
        m_code.insert(m_code.end(), body.begin(), body.end());
    }

    std::vector<sock_filter> m_code;
};

// Calls that reach another process, start one, widen what the program
// holds, or reach the user's files, sockets, keys or shared memory, whatever
// their arguments.
// clang-format off
const long RefusedCalls[] = {
    // Other processes.
    __NR_ptrace, __NR_process_vm_readv, __NR_process_vm_writev, __NR_kcmp, __NR_pidfd_open,
    __NR_pidfd_getfd, __NR_pidfd_send_signal, __NR_process_madvise, __NR_process_mrelease,
    __NR_get_robust_list, __NR_migrate_pages, __NR_move_pages, __NR_tkill, __NR_ioprio_set,
    __NR_perf_event_open,
    // Programs, namespaces, sessions and groups, and what runs beside the
    // filter's view.
    __NR_execve, __NR_execveat, __NR_unshare, __NR_setns, __NR_setsid, __NR_setpgid, __NR_seccomp,
    __NR_bpf, __NR_userfaultfd, __NR_io_uring_setup, __NR_io_uring_enter, __NR_io_uring_register,
    // Sockets.
    __NR_socket, __NR_socketpair, __NR_connect, __NR_bind, __NR_listen, __NR_accept, __NR_accept4,
    __NR_sendto, __NR_sendmsg, __NR_sendmmsg, __NR_recvfrom, __NR_recvmsg, __NR_recvmmsg,
    __NR_setsockopt, __NR_getsockopt, __NR_shutdown, __NR_getsockname, __NR_getpeername,
    // Keys, and memory and queues shared between processes.
    __NR_keyctl, __NR_add_key, __NR_request_key, __NR_msgget, __NR_msgsnd, __NR_msgrcv,
    __NR_msgctl, __NR_semget, __NR_semop, __NR_semtimedop, __NR_semctl, __NR_shmget, __NR_shmat,
    __NR_shmdt, __NR_shmctl, __NR_mq_open, __NR_mq_unlink, __NR_mq_timedsend,
    __NR_mq_timedreceive, __NR_mq_notify, __NR_mq_getsetattr,
    // Files: made, removed, renamed, linked, cut, their modes, owners, times
    // and attributes changed, locked or watched.
    __NR_mkdirat, __NR_unlinkat, __NR_renameat, __NR_renameat2, __NR_linkat, __NR_symlinkat,
    __NR_mknodat, __NR_truncate, __NR_fchmod, __NR_fchmodat, __NR_fchown, __NR_fchownat,
    __NR_utimensat, __NR_setxattr, __NR_lsetxattr, __NR_fsetxattr, __NR_removexattr,
    __NR_lremovexattr, __NR_fremovexattr, __NR_open_by_handle_at, __NR_name_to_handle_at,
    __NR_flock, __NR_inotify_init1, __NR_inotify_add_watch, __NR_fanotify_init,
    __NR_fanotify_mark,
    // The system's own: mounts, swap, modules, accounting, the kernel's log.
    __NR_mount, __NR_umount2, __NR_pivot_root, __NR_chroot, __NR_open_tree, __NR_move_mount,
    __NR_fsopen, __NR_fsconfig, __NR_fsmount, __NR_fspick, __NR_mount_setattr, __NR_quotactl,
    __NR_quotactl_fd, __NR_swapon, __NR_swapoff, __NR_acct, __NR_syslog, __NR_vhangup,
    __NR_reboot, __NR_kexec_load, __NR_kexec_file_load, __NR_init_module, __NR_finit_module,
    __NR_delete_module,
#if defined(__x86_64__)
    // The older calls that newer ones above replaced.
    __NR_fork, __NR_vfork, __NR_creat, __NR_mkdir, __NR_rmdir, __NR_unlink, __NR_rename,
    __NR_link, __NR_symlink, __NR_mknod, __NR_chmod, __NR_chown, __NR_lchown, __NR_utime,
    __NR_utimes, __NR_futimesat, __NR_inotify_init, __NR_uselib, __NR_iopl, __NR_ioperm,
#endif
};

// The commands of fcntl it may give: none locks a file, names a process to
// signal, takes a lease or watches a folder.
const std::initializer_list<unsigned> AllowedFcntl = {
    F_DUPFD, F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_GETLK, F_GETOWN, F_GETSIG, F_SETSIG,
    F_GETOWN_EX, F_OFD_GETLK, F_GETLEASE, F_DUPFD_CLOEXEC, F_SETPIPE_SZ, F_GETPIPE_SZ,
    F_ADD_SEALS, F_GET_SEALS,
};

// The prctl options it may give: it may read what it holds, name itself and
// its memory, and narrow what it holds; nothing that widens a limit (its
// parent-death signal, its dumping, who may trace it, its children).
const std::initializer_list<unsigned> AllowedPrctl = {
    PR_GET_PDEATHSIG, PR_GET_DUMPABLE, PR_GET_KEEPCAPS, PR_SET_NAME, PR_GET_NAME, PR_GET_SECCOMP,
    PR_CAPBSET_READ, PR_CAPBSET_DROP, PR_GET_SECUREBITS, PR_GET_TIMERSLACK, PR_SET_TIMERSLACK,
    PR_SET_NO_NEW_PRIVS, PR_GET_NO_NEW_PRIVS, PR_GET_TID_ADDRESS, PR_GET_THP_DISABLE,
    PR_GET_SPECULATION_CTRL, PR_SET_VMA,
};

// The ioctls it may give: whether a descriptor is a terminal, which the C
// library and Qt's messages ask. Decoding gives none; every other one (a
// file's flags or version, a terminal's input, a device's commands) is
// refused.
const std::initializer_list<unsigned> AllowedIoctl = {TCGETS};
// clang-format on

bool applyFilter()
{
    const unsigned self = unsigned(getpid());
    Filter filter;
    filter.absentFrom(FirstNewerCall, {MapShadowStack, FutexWake, FutexWait, FutexRequeue, Mseal});
    for (const long call : RefusedCalls)
        filter.refuse(call);
    // A thread it may start; clone3, whose flags a filter cannot read, is
    // absent, and the C library then starts its threads with clone.
    filter.allowThreadsOnly(__NR_clone);
    filter.refuse(__NR_clone3, Absent);
    // Signals to itself only: its own process id, or a thread of it.
    for (const long call : {__NR_kill, __NR_tgkill, __NR_rt_sigqueueinfo, __NR_rt_tgsigqueueinfo})
        filter.allowOnly(call, {{0, {self}}});
    // Its own limits and scheduling only.
    for (const long call : {__NR_prlimit64, __NR_sched_setaffinity, __NR_sched_setscheduler,
                            __NR_sched_setparam, __NR_sched_setattr})
        filter.allowOnly(call, {{0, {0, self}}});
    filter.allowOnly(__NR_setpriority, {{0, {PRIO_PROCESS}}, {1, {0, self}}});
    // Only asking which personality it has.
    filter.allowOnly(__NR_personality, {{0, {0xffffffffu}}});
    filter.allowOnly(__NR_prctl, {{0, AllowedPrctl}});
    filter.allowOnly(__NR_fcntl, {{1, AllowedFcntl}});
    filter.allowOnly(__NR_ioctl, {{1, AllowedIoctl}});
    // Files open for reading only; openat2, whose flags a filter cannot
    // read, is absent.
    filter.refuseBits(__NR_openat, 2, WritingOpen);
#if defined(__x86_64__)
    filter.refuseBits(__NR_open, 1, WritingOpen);
#endif
    filter.refuse(__NR_openat2, Absent);
    return filter.apply();
}

ReaderConfinement failedStep(const char *step)
{
    std::fprintf(stderr, "map picture reader: its confinement failed at %s: %s\n", step,
                 std::strerror(errno));
    return ReaderConfinement();
}

// The threads the program runs, as its status tells; 0 where it cannot.
int threadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + std::strlen("Threads:"));
    }
    return 0;
}

// Drops every capability: a client run with privileges hands none of them
// to a picture, nor does a user namespace the program entered.
bool dropCapabilities()
{
    __user_cap_header_struct capabilities{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &capabilities, none) == 0;
}

} // namespace

void useConfinementFontConfiguration()
{
    // Made current, fontconfig reads the fonts' caches and keeps it; where it
    // cannot, Qt's fonts read their own.
    if (g_fontConfiguration && !FcConfigSetCurrent(g_fontConfiguration))
        FcConfigDestroy(g_fontConfiguration);
    g_fontConfiguration = nullptr;
}

ReaderConfinement confineMapPictureReader(pid_t client, const OfferedWalls &offered)
{
    // Ends with the client that started it, even one killed; a client gone
    // already leaves nobody to hand the picture to.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return failedStep("its end with the client");
    if (getppid() != client) {
        std::fprintf(stderr, "map picture reader: not started by its client\n");
        return ReaderConfinement();
    }
    const Readable readable = pathsDecodingReads();
    // Landlock and the namespaces hold the thread that enters them alone: one
    // started before would read what it likes, whatever a picture made it
    // run.
    const int threads = threadCount();
    if (threads != 1) {
        std::fprintf(stderr,
                     "map picture reader: it runs %d threads, and its confinement holds one\n",
                     threads);
        return ReaderConfinement();
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return failedStep("no new privileges");
    ReaderConfinement confinement;
    confinement.landlockAbi = restrictByLandlock(readable, offered.mostLandlockAbi);
    if (confinement.landlockAbi < 0)
        return failedStep("its Landlock domain");
    if (confinement.landlockAbi > 0)
        confinement.wall = ReadWall::Landlock;
    else if (offered.userNamespaces && enterOwnFileSystem(readable))
        confinement.wall = ReadWall::OwnFileSystem;
    // Dropped once the walls stand: a client run as root maps its user into
    // the namespaces only while it may set files' capabilities.
    if (!dropCapabilities())
        return failedStep("its capabilities");
    if (!applyFilter())
        return failedStep("its seccomp filter");
    confinement.confined = true;
    return confinement;
}

} // namespace MODULEHost
