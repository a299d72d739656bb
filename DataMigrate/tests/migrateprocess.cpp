/*
 * Runs a private copy of the built tool as a child process and hands back its exit code and
 * output. The constructor fills a temporary folder that the destructor deletes, and file names
 * passed to the helpers are relative to it. A run writes its input to a file, spawns the child on
 * redirected files, waits under a time limit, reaps it and reads the output back.
 */
#include "migrateprocess.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

// The tests sit in the build's bin folder beside the tool and its libraries.
fs::path BinDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

} // namespace

MigrateInstall::MigrateInstall()
{
    std::string pattern = (fs::temp_directory_path() / "datamigrate-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the folder's real name only after this
    // call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_dir = pattern;
    const fs::path bin = BinDir();
    fs::copy_file(bin / "DataMigrate", m_dir / "DataMigrate");
    for (const fs::directory_entry &entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("libBizPelko", 0) == 0 && name.find(".so") != std::string::npos)
            fs::copy(entry.path(), m_dir / name, fs::copy_options::copy_symlinks);
    }
}

MigrateInstall::~MigrateInstall()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

void MigrateInstall::WriteFile(const std::string &name, const std::string &bytes) const
{
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
}

std::string MigrateInstall::ReadFile(const std::string &name) const
{
    std::ifstream in(m_dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

MigrateInstall::Result MigrateInstall::Run(const std::vector<std::string> &args,
                                           const std::string &input, Limits limits) const
{
    // Standard streams go through files, so no pipe can fill up and block;
    // runs at once from several threads each have their own.
    static std::atomic<int> runCount{0};
    const std::string tag = ".run" + std::to_string(++runCount);
    const fs::path in = m_dir / (tag + ".in"), out = m_dir / (tag + ".out"),
                   err = m_dir / (tag + ".err");
    WriteFile(in.filename().string(), input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    const std::string tool = (m_dir / "DataMigrate").string();
    // posix_spawn does not search PATH, so a launcher's first word has to be a path. With launcher
    // {"/usr/bin/env", "A=1"} and args {"in"}, argv becomes /usr/bin/env, A=1, the tool's path,
    // in, null.
    const std::string &program = limits.launcher.empty() ? tool : limits.launcher.front();
    std::vector<char *> argv;
    for (const std::string &word : limits.launcher)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(const_cast<char *>(tool.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    // The child inherits the limit, and the ignored SIGXFSZ that turns a write
    // beyond it into an error instead of the end of the process.
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    void (*oldHandler)(int) = SIG_DFL;
    if (limits.fileSize >= 0) {
        rlimit limit = oldLimit;
        // Only the soft limit moves, because an unprivileged process may raise it again up to the
        // hard limit. The limit and the signal disposition belong to the whole process, so limited
        // runs must not overlap with others.
        limit.rlim_cur = static_cast<rlim_t>(limits.fileSize);
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    Result result;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Restored before rc is looked at, so a failed spawn also leaves this process with its own
    // limit and handler.
    if (limits.fileSize >= 0) {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }
    if (rc != 0) {
        result.err = "cannot start " + program;
        return result;
    }
    // A tool that hangs must fail the test, not stall the whole run.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd waiter{ended, POLLIN, 0};
    int ready;
    while ((ready = poll(&waiter, 1, limits.seconds * 1000)) < 0 && errno == EINTR)
        ;
    if (ended >= 0)
        close(ended);
    const bool timedOut = ended >= 0 && ready == 0;
    // The child has not been reaped yet, so its pid cannot have passed to another process.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    // A timed-out child also dies of SIGKILL, so this case comes first; otherwise it would read as
    // 128 + 9 = 137, like a kill from elsewhere.
    if (timedOut)
        result.exitCode = kTimedOut;
    else
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out.filename().string());
    result.err = ReadFile(err.filename().string());
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return result;
}
