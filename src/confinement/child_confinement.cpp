#include "child_confinement.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/close_range.h>
#include <linux/seccomp.h>
#include <linux/securebits.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "call_table.h"

#if !defined(__x86_64__)
#error "the child's system calls are x86-64's"
#endif

// Newer than Debian 12's kernel headers.
#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace confinement {
namespace {

// ffprobe peaks near 264 MiB. It starts no thread of its own; FFmpeg's
// decoders start at most 16 each.
struct Limit {
    int resource;
    rlim_t most;
};
constexpr std::array<Limit, 6> kLimits{{
    {RLIMIT_AS, rlim_t{1} << 30},
    {RLIMIT_CPU, kReadingSeconds},
    {RLIMIT_FSIZE, 0},
    {RLIMIT_NOFILE, 64},
    {RLIMIT_CORE, 0},
    {RLIMIT_NPROC, kMostTasks},
}};

// What the tests make of the kernel.
bool closeRangeCloexecRefused = false;

// The child may share the parent's memory, so not even errno may be written:
// system calls without the C library. All five arguments are always set, as
// prctl refuses some options unless the unused ones are 0.
long rawCall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) noexcept {
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    long result;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                     : "rcx", "r11", "memory");
    return result;
}

// Marks descriptor `fd` close-on-exec; false on any error but a closed one.
bool markCloseOnExec(long fd) noexcept {
    const long result = rawCall(__NR_fcntl, fd, F_SETFD, FD_CLOEXEC);
    return result == 0 || result == -EBADF;
}

// The open descriptors as /proc lists them, each marked; false where it lists none.
bool closeListedOnExec() noexcept {
    const long folder =
        rawCall(__NR_openat, AT_FDCWD, long("/proc/self/fd"), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    struct Entry {
        std::uint64_t inode;
        std::int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(Entry) char entries[4096];
    bool marked = true;
    for (;;) {
        const long got = rawCall(__NR_getdents64, folder, long(entries), sizeof entries);
        if (got <= 0) {
            marked = marked && got == 0;
            break;
        }
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const Entry*>(entries + at);
            at += entry->length;
            long fd = 0;
            const char* digit = entry->name;
            if (*digit < '0' || *digit > '9') continue;  // "." and ".."
            for (; *digit >= '0' && *digit <= '9'; ++digit) fd = fd * 10 + (*digit - '0');
            if (fd >= 3 && fd != folder) marked = marked && markCloseOnExec(fd);
        }
    }
    rawCall(__NR_close, folder);
    return marked;
}

// Nothing the parent left open reaches the program; Qt's own pipe that reports a
// failed exec is close-on-exec already, so it keeps working. Before Linux 5.11,
// one descriptor at a time: those /proc lists, else every one there may be.
bool closeOnExec(bool closeRange) noexcept {
    if (closeRange && rawCall(__NR_close_range, 3, long(~0U), CLOSE_RANGE_CLOEXEC) == 0) {
        return true;
    }
    if (closeListedOnExec()) return true;
    rlimit files;
    if (rawCall(__NR_prlimit64, 0, RLIMIT_NOFILE, 0, long(&files)) != 0) return false;
    // No descriptor lies above the kernel's own ceiling, fs.nr_open (at most 2^30).
    const rlim_t end = files.rlim_max < (rlim_t{1} << 30) ? files.rlim_max : rlim_t{1} << 30;
    for (rlim_t fd = 3; fd < end; ++fd) {
        if (!markCloseOnExec(long(fd))) return false;
    }
    return true;
}

// A new user namespace, where the kernel allows one, so that the task limit
// counts this reader's tasks alone; and its capabilities there dropped with the
// rest.
bool ownUserNamespace() noexcept { return rawCall(__NR_unshare, CLONE_NEWUSER) == 0; }

// Every capability, in every set, and root's way back to them locked off: the
// bounding set and the securebits need CAP_SETPCAP, which only root or the
// owner of a new user namespace holds (and a user without either cannot gain
// any, as no_new_privs forbids it).
bool dropCapabilities() noexcept {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[2] = {};
    if (rawCall(__NR_capget, long(&header), long(sets)) != 0) return false;
    if (sets[0].effective & (1U << CAP_SETPCAP)) {
        for (long capability = 0; capability < 64; ++capability) {
            const long result = rawCall(__NR_prctl, PR_CAPBSET_DROP, capability);
            if (result == -EINVAL) break;  // past the last the kernel knows
            if (result == -EPERM) break;   // an LSM keeps them: no_new_privs holds
            if (result != 0) return false;
        }
        constexpr long kLocked = SECBIT_NOROOT | SECBIT_NOROOT_LOCKED | SECBIT_NO_SETUID_FIXUP |
                                 SECBIT_NO_SETUID_FIXUP_LOCKED | SECBIT_KEEP_CAPS_LOCKED |
                                 SECBIT_NO_CAP_AMBIENT_RAISE | SECBIT_NO_CAP_AMBIENT_RAISE_LOCKED;
        const long result = rawCall(__NR_prctl, PR_SET_SECUREBITS, kLocked);
        if (result != 0 && result != -EPERM) return false;
    }
    if (rawCall(__NR_prctl, PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL) != 0) return false;
    const __user_cap_data_struct none[2] = {};
    if (rawCall(__NR_capset, long(&header), long(none)) != 0) return false;
    if (rawCall(__NR_capget, long(&header), long(sets)) != 0) return false;
    for (const __user_cap_data_struct& set : sets) {
        if (set.effective != 0 || set.permitted != 0 || set.inheritable != 0) return false;
    }
    return true;
}

}  // namespace

ChildConfinement childConfinement(int ruleset, const std::vector<sock_filter>& filter) {
    return {ruleset, ::getpid(), !closeRangeCloexecRefused, filter.data(),
            static_cast<unsigned short>(filter.size())};
}

void useCloseRangeCloexec(bool use) { closeRangeCloexecRefused = !use; }

bool confineChild(const ChildConfinement& confinement) noexcept {
    if (!closeOnExec(confinement.closeRange)) return false;
    const bool ownNamespace = ownUserNamespace();
    for (const Limit& limit : kLimits) {
        // Only a count of this reader's own tasks may be held so low.
        if (limit.resource == RLIMIT_NPROC && !ownNamespace) continue;
        rlimit now;
        if (rawCall(__NR_prlimit64, 0, limit.resource, 0, long(&now)) != 0) return false;
        // Never above what the parent may have: raising a hard limit needs privilege.
        const rlim_t most = limit.most < now.rlim_max ? limit.most : now.rlim_max;
        const rlimit lowered{most, most};
        if (rawCall(__NR_prlimit64, 0, limit.resource, long(&lowered), 0) != 0) return false;
    }
    // Off the terminal, and gone with the parent.
    if (rawCall(__NR_setsid) < 0) return false;
    if (!dropCapabilities()) return false;
    if (rawCall(__NR_prctl, PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    if (rawCall(__NR_getppid) != confinement.parent) return false;
    if (rawCall(__NR_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0) != 0) return false;
    if (confinement.ruleset >= 0 &&
        rawCall(__NR_landlock_restrict_self, confinement.ruleset, 0) != 0) {
        return false;
    }
    // The filter's own pid put in, in a copy on this stack: the parent's is shared.
    if (confinement.filterLength > kMostInstructions) return false;
    sock_filter program[kMostInstructions];
    const long self = rawCall(__NR_getpid);
    for (unsigned i = 0; i < confinement.filterLength; ++i) {
        program[i] = confinement.filter[i];
        if (program[i].code == (BPF_JMP | BPF_JEQ | BPF_K) &&
            program[i].k == std::uint32_t(kOwnPid)) {
            program[i].k = std::uint32_t(self);
        }
    }
    const sock_fprog loaded{confinement.filterLength, program};
    return rawCall(__NR_prctl, PR_SET_SECCOMP, SECCOMP_MODE_FILTER, long(&loaded)) == 0;
}

void refuseInChild() noexcept {
    for (;;) rawCall(__NR_exit_group, kRefusedStatus);
}

}  // namespace confinement
