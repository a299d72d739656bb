#include "readerconfinement_p.h"

#include <cerrno>
#include <cstddef>

#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace MODULEHost {

namespace {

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

constexpr unsigned Refused = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

sock_filter statement(unsigned short code, unsigned value)
{
    return sock_filter{code, 0, 0, value};
}

sock_filter jump(unsigned short code, unsigned value, unsigned char ifTrue, unsigned char ifFalse)
{
    return sock_filter{code, ifTrue, ifFalse, value};
}

} // namespace

// A filter of the system calls that start processes, rather than a process
// group or a namespace: a process group is ended as a whole only while its
// members stay in it, and a namespace of its own needs privileges (or user
// namespaces) the client may not have. The filter needs neither, holds for
// every thread, and leaves nothing to end. clone is let through only for a
// thread; clone3, whose flags a filter cannot read, answers that it does
// not exist, and the C library then starts its threads with clone.
bool confineMapPictureReader()
{
    // No capability either: a client run with privileges hands none of
    // them to a picture.
    __user_cap_header_struct capabilities{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capset, &capabilities, none) != 0 ||
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    const unsigned allow = SECCOMP_RET_ALLOW;
    sock_filter filter[] = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        jump(BPF_JMP | BPF_JGE | BPF_K, OtherInterface, 0, 1),
        statement(BPF_RET | BPF_K, Refused),
#if defined(__NR_fork)
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 0, 1),
        statement(BPF_RET | BPF_K, Refused),
#endif
#if defined(__NR_vfork)
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_vfork, 0, 1),
        statement(BPF_RET | BPF_K, Refused),
#endif
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 0, 1),
        statement(BPF_RET | BPF_K, Refused),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 0, 1),
        statement(BPF_RET | BPF_K, Refused),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The flags, clone's first argument: its low word holds them.
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0),
        statement(BPF_RET | BPF_K, Refused),
        statement(BPF_RET | BPF_K, allow),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

} // namespace MODULEHost
