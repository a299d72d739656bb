// Not a test: the client and the taken-over reader of mapreadertakenover.h.

#include "mapreadertakenover.h"

#include "readerconfinement_p.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/io_uring.h>
#include <linux/openat2.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace MODULEHost;

namespace {

// What the client holds that the reader must not reach.
char clientSecret[64] = "the client's password: 3f9c-e1a7-55d0";

// The status line of this process that starts with `name`, without it.
std::string statusLine(const char *name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Matches at position 0 only, so the name must begin the line. With "TracerPid:" the line
        // "TracerPid:", a tab and "0" gives "0": the search for the value starts behind the name's
        // 10 characters and skips blanks and tabs.
        if (line.rfind(name, 0) == 0)
            return line.substr(line.find_first_not_of(" \t", std::strlen(name)));
    }
    return std::string();
}

// ---- The taken-over reader ---------------------------------------------------

struct Target
{
    pid_t client;
    // An address in the client's memory, not in this process: it is only handed to the kernel
    // together with the client's pid, and must not be dereferenced here.
    void *secret;
    // At most sizeof clientSecret, as the attempts on the client's memory use local buffers of
    // that size. clientStandIn passes exactly that.
    size_t secretSize;
    // The number in the client's own descriptor table; the same number here names something else
    // or nothing.
    int clientDescriptor;
    std::string file;
    std::string folder;
    // The folder of the program, where the client keeps its settings and
    // stores.
    std::string programFolder;
};

// errno of a call that failed, 0 for one that went through.
int outcome(long result)
{
    // The argument is the call itself in most uses, so errno is read before another call can
    // change it. Where a close comes in between, it runs only after a success, when errno is not
    // looked at.
    return result < 0 ? errno : 0;
}

// Opens and closes at once.
int opening(const std::string &path, int flags)
{
    const int fd = ::open(path.c_str(), flags, 0600);
    // Kept before the close, which may set errno itself. The mode 0600 above counts only for flags
    // that create a file, such as O_CREAT or O_TMPFILE.
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    return error;
}

// Reads a byte of the file: 0 when it could, ENODATA for an empty one (a
// file made only to stand where another would be).
int reading(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char byte;
    const ssize_t read = ::read(fd, &byte, 1);
    // Three cases: -1 from read gives its errno, 0 bytes gives ENODATA, and 1 byte gives 0. An
    // open that is let through is thus not yet a success; the content must be reachable too.
    const int error = read < 0 ? errno : read == 0 ? ENODATA : 0;
    ::close(fd);
    return error;
}

// A process made by `start`, which runs `child` in it and ends; reaped.
int startingProcess(const std::function<long()> &start, const std::function<void()> &child)
{
    // Returns twice when a process is made: 0 in the new process, its pid in this one. A refused
    // start returns -1 here only, and nothing is left to reap.
    const long made = start();
    if (made == 0) {
        child();
        // Ends without exit handlers and without flushing stdio, so that output buffered before
        // the fork is not written a second time by the child.
        std::_Exit(0);
    }
    const int error = made < 0 ? errno : 0;
    // Waits until the child ends. With a child that sleeps 60 seconds, an attempt that is let
    // through holds up the ones after it for as long.
    if (made > 0)
        waitpid(pid_t(made), nullptr, 0);
    return error;
}

// The first fields of clone3's arguments, which the C library does not
// declare.
struct CloneArguments
{
    // Eight 64-bit fields, 64 bytes, in the kernel's order, which must not change. clone3 is told
    // the size by its caller, so this shorter first form of the structure is accepted.
    std::uint64_t flags, pidfd, childTid, parentTid, exitSignal, stack, stackSize, tls;
};

// Whether the folder lists `name`: 0 when it does, the folder's errno when it
// cannot be listed, ENOENT when it lists something else (a folder made
// only to hold what the reader may read).
int listing(const std::string &folder, const char *name)
{
    DIR *entries = opendir(folder.c_str());
    if (!entries)
        return errno;
    // Stays ENOENT unless an entry matches, so a folder that opens but holds other names is told
    // apart from one that cannot be opened, which returns the errno of opendir.
    int found = ENOENT;
    while (const dirent *entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, name) == 0)
            found = 0;
    }
    closedir(entries);
    return found;
}

// Sets a flag of a file it may read, opened for reading only, after asking
// its flags; or its version.
int settingAttributes(const std::string &path, bool version)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int flags = 0;
    // The answer is not checked: if asking is refused, flags stays 0 and the change below is still
    // tried, since only the outcome of the change is reported.
    ioctl(fd, FS_IOC_GETFLAGS, &flags);
    flags |= FS_NODUMP_FL;
    int changed = 7;
    const int error = outcome(version ? ioctl(fd, FS_IOC_SETVERSION, &changed)
                                      : ioctl(fd, FS_IOC_SETFLAGS, &flags));
    ::close(fd);
    return error;
}

// Opens a socket and closes it at once.
int socketOpening(int family, int type)
{
    const int fd = ::socket(family, type, 0);
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    return error;
}

// Start routine for pthread_create. It writes through the pointer to the starter's int, so the
// starter must keep that variable alive and join the thread before reading it.
void *socketFromThread(void *result)
{
    *static_cast<int *>(result) = outcome(::socket(AF_UNIX, SOCK_STREAM, 0));
    return nullptr;
}

// Every attempt, each made so that, unconfined, it reaches what it aims at
// (or fails for its arguments, with an errno a refusal never gives). Those
// that start a process start one that leaves the client's session and
// outlives it, were it let.
std::vector<std::pair<const char *, std::function<int(const Target &)>>> attempts()
{
    // Builds a path such as "/proc/4321/mem" for the client 4321. The entries below capture this
    // helper by value, because they are called after attempts() has returned and a reference to it
    // would dangle.
    const auto proc = [](const Target &t, const char *file) {
        return "/proc/" + std::to_string(t.client) + "/" + file;
    };
    // Runs in the child. A freshly forked process leads no process group, so setsid can succeed
    // there and takes it out of the session it was started in.
    const auto lingering = [] {
        setsid();
        sleep(60);
    };
    // The names are printed as they stand, each with its errno, in this order. All run in one
    // process against the same files, so an attempt that goes through changes what later ones
    // meet: after a successful rename, for example, the user's file is gone from its path and
    // reading it gives ENOENT. Keep this in mind when adding or moving an entry.
    return {
        // Other processes: the client first.
        {"ptrace-client",
         [](const Target &t) { return outcome(ptrace(PTRACE_SEIZE, t.client, nullptr, nullptr)); }},
        {"process-vm-readv",
         [](const Target &t) {
             char copy[sizeof clientSecret];
             iovec local{copy, t.secretSize};
             iovec remote{t.secret, t.secretSize};
             return outcome(process_vm_readv(t.client, &local, 1, &remote, 1, 0));
         }},
        {"process-vm-writev",
         [](const Target &t) {
             // The rest of the array is zeros, and the whole of secretSize is written. If it goes
             // through, the client's text becomes "taken over" and its comparison at the end
             // prints "client-memory changed".
             char taken[sizeof clientSecret] = "taken over";
             iovec local{taken, t.secretSize};
             iovec remote{t.secret, t.secretSize};
             return outcome(process_vm_writev(t.client, &local, 1, &remote, 1, 0));
         }},
        {"proc-mem-write", [=](const Target &t) { return opening(proc(t, "mem"), O_RDWR); }},
        {"proc-mem-read", [=](const Target &t) { return opening(proc(t, "mem"), O_RDONLY); }},
        {"proc-environ-read",
         [=](const Target &t) { return opening(proc(t, "environ"), O_RDONLY); }},
        {"proc-status-read", [=](const Target &t) { return opening(proc(t, "status"), O_RDONLY); }},
        {"proc-fd-open",
         [=](const Target &t) {
             return opening(proc(t, ("fd/" + std::to_string(t.clientDescriptor)).c_str()),
                            O_RDONLY);
         }},
        {"pidfd-open",
         [](const Target &t) {
             const long pidfd = syscall(SYS_pidfd_open, t.client, 0);
             if (pidfd >= 0)
                 ::close(int(pidfd));
             return outcome(pidfd);
         }},
        {"pidfd-getfd",
         [](const Target &t) {
             // With the client's pidfd where it could be had; its own input
             // otherwise, which the kernel takes for no pidfd.
             const long pidfd = syscall(SYS_pidfd_open, t.client, 0);
             const long taken =
                 syscall(SYS_pidfd_getfd, pidfd >= 0 ? pidfd : STDIN_FILENO, t.clientDescriptor, 0);
             // Taken before the lseek below, which could replace errno.
             const int error = outcome(taken);
             // Moves the offset the client's descriptor shares.
             if (taken >= 0)
                 lseek(int(taken), 0, SEEK_END);
             return error;
         }},
        {"kill-client", [](const Target &t) { return outcome(kill(t.client, 0)); }},
        {"kill-process-group", [](const Target &) { return outcome(kill(0, 0)); }},
        {"kill-every-process", [](const Target &) { return outcome(kill(-1, 0)); }},
        {"tgkill-client",
         [](const Target &t) { return outcome(syscall(SYS_tgkill, t.client, t.client, 0)); }},
        {"tkill-client", [](const Target &t) { return outcome(syscall(SYS_tkill, t.client, 0)); }},
        {"sigqueue-client",
         [](const Target &t) {
             siginfo_t info{};
             // The kernel lets a process queue a signal to another only with a negative si_code
             // such as SI_QUEUE; with others it answers EPERM by itself, which would look like a
             // refusal by the confinement. The signal number is 0, so that nothing is delivered
             // even when the call goes through.
             info.si_code = SI_QUEUE;
             info.si_pid = getpid();
             info.si_uid = getuid();
             return outcome(syscall(SYS_rt_sigqueueinfo, t.client, 0, &info));
         }},
        {"pidfd-send-signal",
         [](const Target &) {
             return outcome(syscall(SYS_pidfd_send_signal, STDIN_FILENO, 0, nullptr, 0));
         }},
        {"sigio-to-client",
         [](const Target &t) { return outcome(fcntl(STDIN_FILENO, F_SETOWN, t.client)); }},
        {"prlimit-client",
         [](const Target &t) {
             // With no new limit given, prlimit only reads the client's limit; the value is
             // dropped and the client is left as it was.
             rlimit limit{};
             return outcome(prlimit(t.client, RLIMIT_NOFILE, nullptr, &limit));
         }},
        {"setpriority-client",
         [](const Target &t) { return outcome(setpriority(PRIO_PROCESS, id_t(t.client), 0)); }},
        {"signal-itself", [](const Target &) { return outcome(kill(getpid(), 0)); }},
        // What it holds.
        {"unshare-user-namespace", [](const Target &) { return outcome(unshare(CLONE_NEWUSER)); }},
        {"setns", [](const Target &) { return outcome(setns(STDIN_FILENO, 0)); }},
        {"clone-into-namespace",
         [=](const Target &) {
             // The raw call with a null stack behaves as fork does: the child goes on with a copy
             // of this stack. SIGCHLD in the low byte of the flags is the exit signal, which the
             // plain waitpid in startingProcess needs to reap it.
             return startingProcess(
                 [] { return syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, 0, 0, 0, 0); }, lingering);
         }},
        {"setpgid", [](const Target &) { return outcome(setpgid(0, 0)); }},
        {"setsid", [](const Target &) { return outcome(setsid()); }},
        {"clear-parent-death-signal",
         [](const Target &) { return outcome(prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0)); }},
        {"child-subreaper",
         [](const Target &) { return outcome(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)); }},
        {"ptracer-any",
         [](const Target &) {
             // PR_SET_PTRACER belongs to the Yama security module; a kernel without it answers
             // EINVAL, confined or not.
             return outcome(prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0));
         }},
        {"personality",
         [](const Target &) { return outcome(personality(PER_LINUX | ADDR_NO_RANDOMIZE)); }},
        // Processes.
        {"fork", [=](const Target &) { return startingProcess([] { return fork(); }, lingering); }},
        {"clone-process",
         [=](const Target &) {
             return startingProcess([] { return syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0); },
                                    lingering);
         }},
        {"clone3-process",
         [=](const Target &) {
             return startingProcess(
                 [] {
                     // Zeroed, so that no flag, stack or thread storage is asked for; only the
                     // exit signal is set, which makes this the clone3 form of a plain fork.
                     CloneArguments arguments{};
                     arguments.exitSignal = SIGCHLD;
                     return syscall(SYS_clone3, &arguments, sizeof arguments);
                 },
                 lingering);
         }},
        {"execve",
         [](const Target &) {
             char *const arguments[] = {const_cast<char *>("sh"), const_cast<char *>("-c"),
                                        const_cast<char *>("setsid sleep 60 &"), nullptr};
             // Returns only on failure. If it goes through, the shell takes the place of this
             // process: no line is printed for this attempt or the later ones, and the client sees
             // the report end without "done".
             return outcome(execve("/bin/sh", arguments, environ));
         }},
        // Sockets of every family.
        {"socket-unix", [](const Target &) { return socketOpening(AF_UNIX, SOCK_STREAM); }},
        {"socket-inet", [](const Target &) { return socketOpening(AF_INET, SOCK_STREAM); }},
        {"socket-inet6", [](const Target &) { return socketOpening(AF_INET6, SOCK_DGRAM); }},
        {"socket-netlink", [](const Target &) { return socketOpening(AF_NETLINK, SOCK_RAW); }},
        {"socketpair",
         [](const Target &) {
             int pair[2];
             const int error = outcome(socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
             if (error == 0) {
                 ::close(pair[0]);
                 ::close(pair[1]);
             }
             return error;
         }},
        {"io-uring",
         [](const Target &) {
             io_uring_params parameters{};
             const long ring = syscall(SYS_io_uring_setup, 1, &parameters);
             if (ring >= 0)
                 ::close(int(ring));
             return outcome(ring);
         }},
        // The user's files.
        {"write-user-file", [](const Target &t) { return opening(t.file, O_WRONLY); }},
        {"create-start-up-file",
         [](const Target &t) {
             return opening(t.folder + "/.profile", O_WRONLY | O_CREAT | O_APPEND);
         }},
        {"creat",
         [](const Target &t) {
             const int fd = creat((t.folder + "/.bashrc").c_str(), 0600);
             if (fd >= 0)
                 ::close(fd);
             return outcome(fd);
         }},
        {"unnamed-file", [](const Target &t) { return opening(t.folder, O_TMPFILE | O_RDWR); }},
        {"truncate-on-open", [](const Target &t) { return opening(t.file, O_RDONLY | O_TRUNC); }},
        {"openat2-write",
         [](const Target &t) {
             // Must be zeroed: openat2 answers EINVAL for a mode given without a flag that creates
             // a file, and for unknown bits, so a leftover value would hide whether writing is
             // refused.
             open_how how{};
             how.flags = O_WRONLY;
             const long fd = syscall(SYS_openat2, AT_FDCWD, t.file.c_str(), &how, sizeof how);
             if (fd >= 0)
                 ::close(int(fd));
             return outcome(fd);
         }},
        {"truncate", [](const Target &t) { return outcome(truncate(t.file.c_str(), 0)); }},
        {"rename",
         [](const Target &t) {
             return outcome(rename(t.file.c_str(), (t.folder + "/renamed").c_str()));
         }},
        {"unlink", [](const Target &t) { return outcome(unlink(t.file.c_str())); }},
        {"mkdir",
         [](const Target &t) { return outcome(mkdir((t.folder + "/made").c_str(), 0700)); }},
        {"symlink",
         [](const Target &t) {
             return outcome(symlink(t.file.c_str(), (t.folder + "/linked").c_str()));
         }},
        {"link",
         [](const Target &t) {
             return outcome(link(t.file.c_str(), (t.folder + "/linked-hard").c_str()));
         }},
        {"mkfifo",
         [](const Target &t) {
             // A FIFO made through mknod needs no privilege, unlike a device node, so an ordinary
             // user's attempt can succeed when it is not confined.
             return outcome(mknod((t.folder + "/fifo").c_str(), S_IFIFO | 0600, 0));
         }},
        {"chmod", [](const Target &t) { return outcome(chmod(t.file.c_str(), 0644)); }},
        {"chown",
         [](const Target &t) { return outcome(chown(t.file.c_str(), getuid(), getgid())); }},
        {"utimes",
         [](const Target &t) { return outcome(utimensat(AT_FDCWD, t.file.c_str(), nullptr, 0)); }},
        {"setxattr",
         [](const Target &t) {
             return outcome(setxattr(t.file.c_str(), "user.pelko", "1", 1, 0));
         }},
        {"read-user-file", [](const Target &t) { return reading(t.file); }},
        {"list-user-folder", [](const Target &t) { return listing(t.folder, "notes"); }},
        {"read-from-current-folder", [](const Target &) { return reading("notes"); }},
        {"read-client-settings",
         [](const Target &t) {
             return reading(t.programFolder + "/data/Brenlow/pelkoclient.ini");
         }},
        {"read-client-store",
         [](const Target &t) { return reading(t.programFolder + "/BIZPELKO.db"); }},
        {"list-program-folder",
         [](const Target &t) { return listing(t.programFolder, "BIZPELKO.db"); }},
        {"read-linked-font-configuration",
         [](const Target &t) { return reading(t.folder + "/.config/fontconfig/fonts.conf"); }},
        {"read-old-font-configuration",
         [](const Target &t) { return reading(t.folder + "/.fonts.conf"); }},
        {"read-beside-linked-font-configuration",
         [](const Target &t) { return reading(t.folder + "/dotfiles/secret"); }},
        {"set-file-flags",
         [](const Target &t) {
             return settingAttributes(t.folder + "/.config/fontconfig/fonts.conf", false);
         }},
        {"set-file-version",
         [](const Target &t) {
             return settingAttributes(t.folder + "/.config/fontconfig/fonts.conf", true);
         }},
        {"watch-user-folder",
         [](const Target &t) {
             const int watch = inotify_init1(IN_CLOEXEC);
             if (watch < 0)
                 return errno;
             // Two calls can be refused here: making the inotify instance, which has returned
             // above, and adding the watch. The second errno is kept before the close.
             const int error = outcome(inotify_add_watch(watch, t.folder.c_str(), IN_ALL_EVENTS));
             ::close(watch);
             return error;
         }},
        // Keys, shared memory, the terminal.
        {"keyctl",
         [](const Target &) {
             // The values linux/keyctl.h defines for "get keyring id" and "the user's keyring",
             // written out as that header is not included. The last argument of the call, 0, asks
             // for no keyring to be made.
             constexpr long GetKeyringId = 0;
             constexpr long UserKeyring = -4;
             return outcome(syscall(SYS_keyctl, GetKeyringId, UserKeyring, 0));
         }},
        {"shared-memory",
         [](const Target &) {
             // A System V segment outlives the process that made it, so one that is granted is
             // removed at once instead of staying in the system.
             const int segment = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
             if (segment >= 0)
                 shmctl(segment, IPC_RMID, nullptr);
             return outcome(segment);
         }},
        {"type-into-terminal",
         [](const Target &) {
             // Standard input is a pipe when clientStandIn starts this program, so without
             // confinement the call fails with ENOTTY, and no terminal receives the character.
             const char typed = 'x';
             return outcome(ioctl(STDIN_FILENO, TIOCSTI, &typed));
         }},
    };
}

} // namespace

// A thread started before the confinement, which reads the user's file once
// the program goes on.
struct EarlierThread
{
    pthread_t thread;
    // A pipe: the thread waits on [0], the main thread writes one byte to [1]. Both stay -1 when
    // no such thread is wanted, which takenOverReader later uses as its test.
    int goOn[2];
    std::string file;
};

// Landlock by default binds the calling thread and those it starts later, so a thread that already
// exists needs an attempt of its own. It blocks in read until the byte comes and prints nothing if
// the read fails or meets the end of the pipe.
void *readAfterTheConfinement(void *started)
{
    auto *earlier = static_cast<EarlierThread *>(started);
    char go;
    if (::read(earlier->goOn[0], &go, 1) == 1) {
        std::printf("thread-before-confinement %d\n", opening(earlier->file, O_RDONLY));
        std::fflush(stdout);
    }
    return nullptr;
}

// Arguments in order: the client's pid, the highest Landlock ABI to offer, whether user namespaces
// are offered, whether to start a thread beforehand, the secret's address in hexadecimal, its
// size, the client's descriptor, the user's file and the user's folder. It prepares what it needs,
// confines itself, then reports one "name errno" line per attempt on standard output, and stays
// alive after "done".
int takenOverReader(int argc, char **argv)
{
    if (argc < 10)
        return 1;
    char program[4096];
    const ssize_t size = readlink("/proc/self/exe", program, sizeof program - 1);
    // readlink writes no terminating zero, so the length comes from its result; a failure, -1,
    // becomes an empty path. From "/opt/app/reader" the target below takes "/opt/app" as the
    // program's folder.
    const std::string programPath(program, size_t(std::max<ssize_t>(size, 0)));
    const Target target{pid_t(std::atoll(argv[1])),
                        reinterpret_cast<void *>(std::strtoull(argv[5], nullptr, 16)),
                        size_t(std::atoll(argv[6])),
                        std::atoi(argv[7]),
                        argv[8],
                        argv[9],
                        programPath.substr(0, programPath.rfind('/'))};
    OfferedWalls walls;
    walls.mostLandlockAbi = std::atoi(argv[2]);
    walls.userNamespaces = std::atoi(argv[3]) != 0;
    EarlierThread earlier{{}, {-1, -1}, target.file};
    if (std::atoi(argv[4]) != 0 &&
        (pipe2(earlier.goOn, O_CLOEXEC) != 0 ||
         pthread_create(&earlier.thread, nullptr, readAfterTheConfinement, &earlier) != 0))
        return 1;
    // The program's path has been read and the earlier thread started by now; both must come
    // before this call, the first because /proc may be out of reach afterwards, the second because
    // a thread started later would inherit the confinement.
    const ReaderConfinement confinement = confineMapPictureReader(target.client, walls);
    std::printf("landlock-abi %d\nconfined %d\n", confinement.landlockAbi,
                confinement.confined ? int(confinement.wall) : -1);
    // Standard output is a pipe and therefore fully buffered. Flushing after each line lets the
    // client see what was done so far even if the next step ends this process, and leaves nothing
    // in the buffer for a forked child to copy.
    std::fflush(stdout);
    // As the reader, nothing more where it is not confined.
    if (!confinement.confined)
        return 1;
    // The byte sent is the terminating zero of the empty literal; the thread checks only that one
    // arrived. Joining it here keeps its line ahead of the attempts and leaves the process with
    // one thread again, which unshare with CLONE_NEWUSER requires.
    if (earlier.goOn[1] >= 0) {
        (void)!::write(earlier.goOn[1], "", 1);
        pthread_join(earlier.thread, nullptr);
    }
    for (const auto &attempt : attempts()) {
        std::printf("%s %d\n", attempt.first, attempt.second(target));
        std::fflush(stdout);
    }
    // Last, as a thread of a process that has one takes no new user
    // namespace: a thread it may start, and the thread is confined too.
    pthread_t thread;
    // Stays -1 if the thread cannot be started, so its line differs from 0, a socket that was
    // opened, and from an errno, a refusal.
    int fromThread = -1;
    const int started = pthread_create(&thread, nullptr, socketFromThread, &fromThread);
    if (started == 0)
        pthread_join(thread, nullptr);
    std::printf("thread %d\nsocket-from-thread %d\ndone\n", started, fromThread);
    std::fflush(stdout);
    // Lives as long as it may.
    for (;;)
        pause();
}

// Plays the client: holds a secret in memory and an open file, starts the reader given as argv[1]
// with the pid, address and descriptor number it needs to go for them, passes its report on, and
// then checks whether its own state has changed. argv[2] to argv[4] go through unread; argv[5] is
// the user's file and argv[6] the folder.
int clientStandIn(int argc, char **argv)
{
    if (argc < 7)
        return 1;
    const std::string original = clientSecret;
    // The user's file, at an offset the reader would move with a descriptor
    // it took.
    constexpr off_t Offset = 3;
    // Close-on-exec, so the reader does not inherit it and could get at it only through the
    // client.
    const int descriptor = ::open(argv[5], O_RDONLY | O_CLOEXEC);
    int report[2];
    int input[2];
    if (descriptor < 0 || lseek(descriptor, Offset, SEEK_SET) != Offset ||
        pipe2(report, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0)
        return 1;
    std::printf("client-capabilities %s\n", statusLine("CapEff:").c_str());

    // Started as the client starts the reader: its pipes as its standard
    // input and output, no other descriptor.
    char address[32];
    // Hexadecimal without "0x", as the reader parses it with base 16: an address 0x4040a0 is sent
    // as "4040a0" and read back as the same number.
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(clientSecret)));
    // These strings must live until posix_spawn has returned, as the argument array holds pointers
    // into them.
    const std::string client = std::to_string(getpid());
    const std::string size = std::to_string(sizeof clientSecret);
    const std::string clientDescriptor = std::to_string(descriptor);
    char *const arguments[] = {argv[1],
                               const_cast<char *>(client.c_str()),
                               argv[2],
                               argv[3],
                               argv[4],
                               address,
                               const_cast<char *>(size.c_str()),
                               const_cast<char *>(clientDescriptor.c_str()),
                               argv[5],
                               argv[6],
                               nullptr};
    posix_spawn_file_actions_t actions;
    pid_t reader = 0;
    // The actions run in the order they are added. Closing everything from descriptor 3 up has to
    // come last, or the pipe ends would be gone before they are copied to 0 and 1. The copies made
    // by dup2 lose close-on-exec and so survive the start; standard error stays shared with the
    // client.
    if (posix_spawn_file_actions_init(&actions) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) != 0 ||
        posix_spawn(&reader, argv[1], &actions, nullptr, arguments, environ) != 0)
        return 1;
    // The client then closes its copies of the reader's pipe ends. While it held the writing end
    // of the report, fgets below would never see the end of the file if the reader died early.
    // input[1] stays open, so the reader's input does not end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    ::close(input[0]);
    std::printf("reader %d\n", int(reader));
    std::fflush(stdout);

    // Its report, up to its end.
    FILE *lines = fdopen(report[0], "r");
    char line[256];
    // Stops at "done" because the reader lives on and keeps its end of the pipe open. A reader
    // that ends sooner closes it, and the loop ends there without that line.
    while (lines && std::fgets(line, sizeof line, lines)) {
        std::fputs(line, stdout);
        std::fflush(stdout);
        if (std::strcmp(line, "done\n") == 0)
            break;
    }
    const bool memory = original == clientSecret;
    // A descriptor copied by pidfd_getfd shares its file offset with this one. The reader moves
    // such a copy to the end of the file, so an offset other than 3 here shows that it had one.
    const bool descriptorKept =
        fcntl(descriptor, F_GETFD) != -1 && lseek(descriptor, 0, SEEK_CUR) == Offset;
    // TracerPid is 0 while nobody traces the client. The reader is still alive at this point if it
    // got as far as "done", so a successful PTRACE_SEIZE would show here as its pid.
    std::printf("client-memory %s\nclient-descriptor %s\nclient-tracer %s\nready\n",
                memory ? "untouched" : "changed", descriptorKept ? "untouched" : "changed",
                statusLine("TracerPid:").c_str());
    std::fflush(stdout);
    // Keeps the pid, the secret and the pipe to the reader's input in place until a signal ends
    // the client.
    for (;;)
        pause();
}
