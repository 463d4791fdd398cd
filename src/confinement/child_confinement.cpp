#include "child_confinement.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/close_range.h>
#include <linux/seccomp.h>
#include <linux/securebits.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "call_table.h"
#include "descriptor_message.h"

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
bool ownRootRefused = false;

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

bool writeText(const char* path, const char* text) noexcept {
    const long fd = rawCall(__NR_openat, AT_FDCWD, long(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    long length = 0;
    while (text[length]) ++length;
    const bool written = rawCall(__NR_write, fd, long(text), length) == length;
    rawCall(__NR_close, fd);
    return written;
}

// The user keeps its own ids in its namespace, which it needs to make the folders
// of its root; no other id exists there.
bool mapOwnIds(const ChildConfinement& c) noexcept {
    return writeText("/proc/self/setgroups", "deny") && writeText("/proc/self/uid_map", c.uidMap) &&
           writeText("/proc/self/gid_map", c.gidMap);
}

// "/proc/self/fd/N" for descriptor `fd`, in `text`.
void descriptorPath(long fd, char (&text)[32]) noexcept {
    constexpr char kFolder[] = "/proc/self/fd/";
    char* at = text;
    for (const char c : kFolder) {
        if (c) *at++ = c;
    }
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + fd % 10);
        fd /= 10;
    } while (fd > 0);
    while (count > 0) *at++ = digits[--count];
    *at = '\0';
}

bool sameFile(long a, long b) noexcept {
    struct stat first;
    struct stat second;
    return rawCall(__NR_fstat, a, long(&first)) == 0 &&
           rawCall(__NR_fstat, b, long(&second)) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool buildRoot(const ChildConfinement& c) noexcept {
    if (rawCall(__NR_mount, 0, long("/"), 0, MS_REC | MS_PRIVATE, 0) != 0) return false;
    // A mount is bound from this namespace's own copy: each source opened here, by
    // its path, before the new root covers any of them, and held to be the very
    // file the parent checked.
    long sources[kMostBinds];
    unsigned binds = 0;
    for (unsigned i = 0; i < c.rootSteps; ++i) {
        const RootStep& step = c.root[i];
        if (step.kind != RootStep::Bind) continue;
        if (binds == kMostBinds) return false;
        const long fd = rawCall(__NR_openat, AT_FDCWD, long(step.from), O_PATH | O_CLOEXEC);
        if (fd < 0) return false;
        sources[binds++] = fd;
        if (!sameFile(fd, step.fd)) return false;
    }
    if (rawCall(__NR_mount, long("tmpfs"), long(kRootBuiltIn), long("tmpfs"), MS_NOSUID | MS_NODEV,
                long("mode=0755,size=64k")) != 0) {
        return false;
    }
    binds = 0;
    for (unsigned i = 0; i < c.rootSteps; ++i) {
        const RootStep& step = c.root[i];
        long result = -1;
        char source[32];
        switch (step.kind) {
            case RootStep::Folder:
                result = rawCall(__NR_mkdirat, AT_FDCWD, long(step.path), 0755);
                break;
            case RootStep::File:
                result = rawCall(__NR_openat, AT_FDCWD, long(step.path),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (result >= 0) result = rawCall(__NR_close, result);
                break;
            case RootStep::Link:
                result = rawCall(__NR_symlinkat, long(step.from), AT_FDCWD, long(step.path));
                break;
            case RootStep::Bind:
                descriptorPath(sources[binds++], source);
                result = rawCall(__NR_mount, long(source), long(step.path), 0, MS_BIND | MS_REC, 0);
                break;
        }
        if (result < 0) return false;
    }
    return rawCall(__NR_chdir, long(kRootBuiltIn)) == 0 &&
           rawCall(__NR_pivot_root, long("."), long(".")) == 0;
}

enum class Root { System, Own, Broken };

// The root it reads in: one of its own, which holds only what it reads, the
// system's programs and libraries, so that it cannot even learn what else
// exists (stat, access, statfs and readlink are outside Landlock's reach); else
// the system's, where the kernel gives no mount namespace. Broken: half moved.
Root enterOwnRoot(const ChildConfinement& c) noexcept {
    if (!mapOwnIds(c)) return Root::System;
    if (!buildRoot(c)) {
        // Nothing of it may stay over the folder it was built in.
        rawCall(__NR_chdir, long("/"));
        rawCall(__NR_umount2, long(kRootBuiltIn), MNT_DETACH);
        return Root::System;
    }
    // The system's root, now stacked on the new one, goes; the new one is read-only.
    if (rawCall(__NR_umount2, long("."), MNT_DETACH) != 0 || rawCall(__NR_chdir, long("/")) != 0 ||
        rawCall(__NR_mount, 0, long("/"), 0,
                MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, 0) != 0) {
        return Root::Broken;
    }
    return Root::Own;
}

// A new user namespace, where the kernel allows one, so that the task limit
// counts this reader's tasks alone, with a mount namespace for its own root where
// one was planned; and its capabilities there dropped with the rest.
bool ownNamespaces(const ChildConfinement& c, Root& root) noexcept {
    root = Root::System;
    if (c.root && rawCall(__NR_unshare, CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        root = enterOwnRoot(c);
        return true;
    }
    return rawCall(__NR_unshare, CLONE_NEWUSER) == 0;
}

// The program may start itself, and nothing after: every execve and execveat
// waits for the parent, which lets the first go on and then closes its end, so
// that every later one fails with ENOSYS, also the dynamic loader started on
// another program. Without the kernel's user notification (before Linux 5.0) it
// goes on without. False where the listener could not be handed over.
bool handOverExec(int hand) noexcept {
    sock_filter execs[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    };
    const sock_fprog program{sizeof execs / sizeof execs[0], execs};
    const long listener = rawCall(__NR_seccomp, SECCOMP_SET_MODE_FILTER,
                                  SECCOMP_FILTER_FLAG_NEW_LISTENER, long(&program));
    if (listener < 0) return true;
    DescriptorMessage handing;
    cmsghdr* header = CMSG_FIRSTHDR(&handing.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    *reinterpret_cast<int*>(CMSG_DATA(header)) = int(listener);
    const bool handed = rawCall(__NR_sendmsg, hand, long(&handing.message), MSG_NOSIGNAL) == 1;
    rawCall(__NR_close, listener);
    return handed;
}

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

void useOwnRoot(bool use) { ownRootRefused = !use; }

bool ownRootWanted() { return !ownRootRefused; }

bool confineChild(const ChildConfinement& confinement) noexcept {
    if (!closeOnExec(confinement.closeRange)) return false;
    Root root = Root::System;
    const bool ownNamespace = ownNamespaces(confinement, root);
    if (root == Root::Broken) return false;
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
    if (confinement.execHand >= 0 && !handOverExec(confinement.execHand)) return false;
    // Lowered only now: the kernel refuses to pass a descriptor while the user's
    // descriptors in flight (a desktop session has many) outnumber the sender's
    // RLIMIT_NOFILE, and the hand-over above passes one.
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

void refuseInChild(int refusal) noexcept {
    if (refusal >= 0) rawCall(__NR_write, refusal, long("!"), 1);
    for (;;) rawCall(__NR_exit_group, kRefusedStatus);
}

}  // namespace confinement
