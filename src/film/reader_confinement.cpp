#include "reader_confinement.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#if !defined(__x86_64__)
#error "the child's system calls and the filter's architecture are x86-64's"
#endif

// Newer than Debian 12's kernel headers.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif
#ifndef LANDLOCK_ACCESS_NET_BIND_TCP
#define LANDLOCK_ACCESS_NET_BIND_TCP (1ULL << 0)
#endif
#ifndef LANDLOCK_ACCESS_NET_CONNECT_TCP
#define LANDLOCK_ACCESS_NET_CONNECT_TCP (1ULL << 1)
#endif
#ifndef LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET
#define LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET (1ULL << 0)
#endif
#ifndef LANDLOCK_SCOPE_SIGNAL
#define LANDLOCK_SCOPE_SIGNAL (1ULL << 1)
#endif
#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace confinement {
namespace {

// System calls newer than Debian 12's headers and libseccomp 2.5.4, by their
// x86-64 numbers.
constexpr int kFchmodat2 = 452;
constexpr int kSetxattrat = 463;
constexpr int kRemovexattrat = 466;
constexpr int kOpenTreeAttr = 467;
constexpr int kFileSetattr = 469;

// ffprobe peaks near 264 MiB; ten seconds is also how long the reader waits.
struct Limit {
    int resource;
    rlim_t most;
};
constexpr std::array<Limit, 5> kLimits{{
    {RLIMIT_AS, rlim_t{1} << 30},
    {RLIMIT_CPU, 10},
    {RLIMIT_FSIZE, 0},
    {RLIMIT_NOFILE, 64},
    {RLIMIT_CORE, 0},
}};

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

// The ruleset attribute as far as ABI 6; a kernel is given only the part its ABI knows.
struct RulesetAttr {
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};

int createRuleset(const RulesetAttr* attr, std::size_t size, std::uint32_t flags) {
    return int(syscall(__NR_landlock_create_ruleset, attr, size, flags));
}

// Every file right the kernel's ABI knows, so that none is left unrestricted.
std::uint64_t handledFileRights(int abi) {
    std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5) rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    return rights;
}

constexpr std::uint64_t kRead = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr std::uint64_t kReadTree = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr std::uint64_t kRun = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_EXECUTE;

// Closes a descriptor when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool allow(int ruleset, int fd, std::uint64_t access) {
    const landlock_path_beneath_attr rule{access, fd};
    return syscall(__NR_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

bool isRegular(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// What the reader may do with what it reads: a file or a disc's device to read,
// a folder (a DVD's) to read with all that is in it; 0 for anything else.
std::uint64_t readAccess(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return 0;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return kRead;
    if (S_ISDIR(status.st_mode)) return kReadTree;
    return 0;
}

bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    return ::pread(fd, into, size, off_t(offset)) == ssize_t(size);
}

// The interpreter an x86-64 ELF program names (PT_INTERP), "" for a static
// one; nothing for any other file. execve opens it, so it must be executable.
// Nothing else would run under the filter, which kills foreign calls.
std::optional<std::string> elfInterpreter(int fd) {
    Elf64_Ehdr header;
    if (!readAt(fd, &header, sizeof header, 0)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64 ||
        (header.e_type != ET_EXEC && header.e_type != ET_DYN) ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        return std::nullopt;
    }
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment)) {
            return std::nullopt;
        }
        if (segment.p_type != PT_INTERP) continue;
        if (segment.p_filesz < 2 || segment.p_filesz > PATH_MAX) return std::nullopt;
        std::string path(segment.p_filesz, '\0');
        if (!readAt(fd, path.data(), path.size(), segment.p_offset)) return std::nullopt;
        if (path.back() != '\0' || path.find('\0') != path.size() - 1) return std::nullopt;
        path.pop_back();
        return path;
    }
    return std::string();
}

// A path allowed `access` where it exists; false only when the kernel refused the rule.
bool allowIfThere(int ruleset, const char* path, std::uint64_t access) {
    const Fd fd(::open(path, O_PATH | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT;
    return allow(ruleset, fd.get(), access);
}

// What the reader may touch: the system's programs and libraries to read, itself
// and its ELF interpreter to run (the real files, whatever links led to them),
// the film to read, and nothing else at all. No interpreter: -1.
int buildRuleset(int abi, int program, int interpreter, int film, std::uint64_t filmAccess) {
    RulesetAttr attr{handledFileRights(abi), 0, 0};
    std::size_t size = sizeof attr.handledAccessFs;
    if (abi >= 4) {
        // No rules for these: no TCP port to bind or connect to.
        attr.handledAccessNet = LANDLOCK_ACCESS_NET_BIND_TCP | LANDLOCK_ACCESS_NET_CONNECT_TCP;
        size = offsetof(RulesetAttr, scoped);
    }
    if (abi >= 6) {
        attr.scoped = LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET | LANDLOCK_SCOPE_SIGNAL;
        size = sizeof attr;
    }
    Fd ruleset(createRuleset(&attr, size, 0));
    if (ruleset.get() < 0) return -1;

    const Fd usr(::open("/usr", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (usr.get() < 0 || !allow(ruleset.get(), usr.get(), kReadTree)) return -1;
    if (!allowIfThere(ruleset.get(), "/etc/ld.so.cache", kRead)) return -1;
    // Where /lib and its kin are links into /usr, the rule for /usr covers them.
    for (const char* folder : {"/lib", "/lib64", "/lib32"}) {
        struct stat status;
        if (::lstat(folder, &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        if (!allowIfThere(ruleset.get(), folder, kReadTree)) return -1;
    }
    if (!allow(ruleset.get(), program, kRun)) return -1;
    if (interpreter >= 0 && !allow(ruleset.get(), interpreter, kRun)) return -1;
    if (!allow(ruleset.get(), film, filmAccess)) return -1;
    return ruleset.release();
}

// A rule for each flag: libseccomp compares masked arguments one flag at a time.
bool denyWriting(scmp_filter_ctx filter, int call, unsigned argument) {
    for (int flag : {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_APPEND, O_TMPFILE}) {
        const scmp_arg_cmp masked{argument, SCMP_CMP_MASKED_EQ, scmp_datum_t(unsigned(flag)),
                                  scmp_datum_t(unsigned(flag))};
        if (seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(EPERM), call, 1, &masked) != 0) {
            return false;
        }
    }
    return true;
}

std::vector<sock_filter> exportFilter(scmp_filter_ctx filter) {
    const Fd memory(::memfd_create("reader-filter", MFD_CLOEXEC));
    if (memory.get() < 0 || seccomp_export_bpf(filter, memory.get()) != 0) return {};
    const off_t size = ::lseek(memory.get(), 0, SEEK_END);
    if (size <= 0 || size % off_t(sizeof(sock_filter)) != 0 ||
        size / off_t(sizeof(sock_filter)) > BPF_MAXINSNS) {
        return {};
    }
    std::vector<sock_filter> program(std::size_t(size) / sizeof(sock_filter));
    if (!readAt(memory.get(), program.data(), std::size_t(size), 0)) return {};
    return program;
}

bool addRules(scmp_filter_ctx filter) {
    const auto deny = [filter](int errorNumber, std::initializer_list<int> calls) {
        for (int call : calls) {
            if (seccomp_rule_add(filter, SCMP_ACT_ERRNO(errorNumber), call, 0) != 0) return false;
        }
        return true;
    };
    // Reaching anyone: sockets of every family, shared memory and queues, signals
    // (to anyone at all: the filter is built once and cannot know the child's pid),
    // tracing, and any new process.
    if (!deny(EPERM, {SCMP_SYS(socket),
                      SCMP_SYS(socketpair),
                      SCMP_SYS(io_uring_setup),
                      SCMP_SYS(io_uring_enter),
                      SCMP_SYS(io_uring_register),
                      SCMP_SYS(msgget),
                      SCMP_SYS(msgsnd),
                      SCMP_SYS(msgrcv),
                      SCMP_SYS(msgctl),
                      SCMP_SYS(semget),
                      SCMP_SYS(semop),
                      SCMP_SYS(semtimedop),
                      SCMP_SYS(semctl),
                      SCMP_SYS(shmget),
                      SCMP_SYS(shmat),
                      SCMP_SYS(shmdt),
                      SCMP_SYS(shmctl),
                      SCMP_SYS(mq_open),
                      SCMP_SYS(mq_unlink),
                      SCMP_SYS(mq_timedsend),
                      SCMP_SYS(mq_timedreceive),
                      SCMP_SYS(mq_notify),
                      SCMP_SYS(mq_getsetattr),
                      SCMP_SYS(kill),
                      SCMP_SYS(tkill),
                      SCMP_SYS(tgkill),
                      SCMP_SYS(rt_sigqueueinfo),
                      SCMP_SYS(rt_tgsigqueueinfo),
                      SCMP_SYS(pidfd_send_signal),
                      SCMP_SYS(ptrace),
                      SCMP_SYS(process_vm_readv),
                      SCMP_SYS(process_vm_writev),
                      SCMP_SYS(pidfd_getfd),
                      SCMP_SYS(fork),
                      SCMP_SYS(vfork)})) {
        return false;
    }
    // Threads only.
    const scmp_arg_cmp noThread{0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0};
    if (seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1, &noThread) != 0) {
        return false;
    }
    // Another process's limits are that process's business.
    const scmp_arg_cmp otherProcess{0, SCMP_CMP_NE, 0, 0};
    if (seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(prlimit64), 1,
                               &otherProcess) != 0) {
        return false;
    }
    // Changing any file, its contents, its name or its attributes.
    if (!denyWriting(filter, SCMP_SYS(open), 1) || !denyWriting(filter, SCMP_SYS(openat), 2) ||
        !denyWriting(filter, SCMP_SYS(open_by_handle_at), 2)) {
        return false;
    }
    if (!deny(EPERM, {SCMP_SYS(creat),
                      SCMP_SYS(truncate),
                      SCMP_SYS(ftruncate),
                      SCMP_SYS(fallocate),
                      SCMP_SYS(chmod),
                      SCMP_SYS(fchmod),
                      SCMP_SYS(fchmodat),
                      kFchmodat2,
                      SCMP_SYS(chown),
                      SCMP_SYS(fchown),
                      SCMP_SYS(lchown),
                      SCMP_SYS(fchownat),
                      SCMP_SYS(unlink),
                      SCMP_SYS(unlinkat),
                      SCMP_SYS(rename),
                      SCMP_SYS(renameat),
                      SCMP_SYS(renameat2),
                      SCMP_SYS(mkdir),
                      SCMP_SYS(mkdirat),
                      SCMP_SYS(rmdir),
                      SCMP_SYS(link),
                      SCMP_SYS(linkat),
                      SCMP_SYS(symlink),
                      SCMP_SYS(symlinkat),
                      SCMP_SYS(mknod),
                      SCMP_SYS(mknodat),
                      SCMP_SYS(utime),
                      SCMP_SYS(utimes),
                      SCMP_SYS(utimensat),
                      SCMP_SYS(futimesat),
                      SCMP_SYS(setxattr),
                      SCMP_SYS(lsetxattr),
                      SCMP_SYS(fsetxattr),
                      kSetxattrat,
                      SCMP_SYS(removexattr),
                      SCMP_SYS(lremovexattr),
                      SCMP_SYS(fremovexattr),
                      kRemovexattrat,
                      kFileSetattr})) {
        return false;
    }
    // The system itself: mounts, the kernel, and ways out of the filter's view.
    if (!deny(EPERM, {SCMP_SYS(mount),       SCMP_SYS(umount2),         SCMP_SYS(open_tree),
                      SCMP_SYS(move_mount),  SCMP_SYS(fsopen),          SCMP_SYS(fsconfig),
                      SCMP_SYS(fsmount),     SCMP_SYS(fspick),          SCMP_SYS(mount_setattr),
                      kOpenTreeAttr,         SCMP_SYS(pivot_root),      SCMP_SYS(chroot),
                      SCMP_SYS(bpf),         SCMP_SYS(perf_event_open), SCMP_SYS(userfaultfd),
                      SCMP_SYS(keyctl),      SCMP_SYS(add_key),         SCMP_SYS(request_key),
                      SCMP_SYS(personality), SCMP_SYS(setns),           SCMP_SYS(unshare),
                      SCMP_SYS(init_module), SCMP_SYS(finit_module),    SCMP_SYS(delete_module),
                      SCMP_SYS(kexec_load),  SCMP_SYS(kexec_file_load)})) {
        return false;
    }
    // Their arguments are out of the filter's sight; the C library falls back to
    // clone and openat on ENOSYS.
    return deny(ENOSYS, {SCMP_SYS(clone3), SCMP_SYS(openat2)});
}

}  // namespace

int landlockAbi() {
    static const int abi = [] {
        const int version = createRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        if (version >= 1) return version;
        return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
    }();
    return abi;
}

std::vector<sock_filter> compileReaderFilter() {
    const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) return {};
    std::vector<sock_filter> program;
    // Native calls only: i386 and x32 calls would pass a filter written for x86-64's numbers.
    if (seccomp_arch_native() == SCMP_ARCH_X86_64 &&
        seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0 &&
        addRules(filter)) {
        program = exportFilter(filter);
    }
    seccomp_release(filter);
    return program;
}

const std::vector<sock_filter>& readerFilter() {
    static const std::vector<sock_filter> program = compileReaderFilter();
    return program;
}

std::unique_ptr<const ReaderConfinement> ReaderConfinement::prepare(const std::string& program,
                                                                    const std::string& film) {
    // A NUL would cut the path the rules are made for short of the one that is run.
    if (program.empty() || program.front() != '/' || program.find('\0') != std::string::npos ||
        film.find('\0') != std::string::npos) {
        return nullptr;
    }
    // Opened once, each rule is bound to the very file that was checked: a rule
    // for a folder would allow all that is in it.
    const Fd programFd(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
    if (programFd.get() < 0 || !isRegular(programFd.get())) return nullptr;
    const std::optional<std::string> interpreter = elfInterpreter(programFd.get());
    if (!interpreter) return nullptr;
    const Fd interpreterFd(interpreter->empty() ? -1
                                                : ::open(interpreter->c_str(), O_PATH | O_CLOEXEC));
    if (!interpreter->empty() && (interpreterFd.get() < 0 || !isRegular(interpreterFd.get()))) {
        return nullptr;
    }
    const Fd filmFd(::open(film.c_str(), O_PATH | O_CLOEXEC));
    const std::uint64_t filmAccess = filmFd.get() < 0 ? 0 : readAccess(filmFd.get());
    if (filmAccess == 0) return nullptr;
    if (readerFilter().empty()) return nullptr;

    const int abi = landlockAbi();
    if (abi < 0) return nullptr;
    int ruleset = -1;
    if (abi > 0) {
        ruleset = buildRuleset(abi, programFd.get(), interpreterFd.get(), filmFd.get(), filmAccess);
        if (ruleset < 0) return nullptr;
    }
    return std::unique_ptr<const ReaderConfinement>(new ReaderConfinement(ruleset, ::getpid()));
}

ReaderConfinement::ReaderConfinement(int ruleset, pid_t parent)
    : m_ruleset(ruleset), m_parent(parent) {
    const std::vector<sock_filter>& program = readerFilter();
    m_filter.len = static_cast<unsigned short>(program.size());
    m_filter.filter = const_cast<sock_filter*>(program.data());
}

ReaderConfinement::~ReaderConfinement() {
    if (m_ruleset >= 0) ::close(m_ruleset);
}

void ReaderConfinement::enter() const noexcept {
    if (!confineSelf()) refuseInChild();
}

bool ReaderConfinement::confineSelf() const noexcept {
    // Nothing the parent left open reaches the program; Qt's own pipe that reports a
    // failed exec is close-on-exec already, so it keeps working.
    if (rawCall(__NR_close_range, 3, long(~0U), CLOSE_RANGE_CLOEXEC) != 0) return false;
    for (const Limit& limit : kLimits) {
        rlimit now;
        if (rawCall(__NR_prlimit64, 0, limit.resource, 0, long(&now)) != 0) return false;
        // Never above what the parent may have: raising a hard limit needs privilege.
        const rlim_t most = limit.most < now.rlim_max ? limit.most : now.rlim_max;
        const rlimit lowered{most, most};
        if (rawCall(__NR_prlimit64, 0, limit.resource, long(&lowered), 0) != 0) return false;
    }
    // Off the terminal, and gone with the parent.
    if (rawCall(__NR_setsid) < 0) return false;
    if (rawCall(__NR_prctl, PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    if (rawCall(__NR_getppid) != m_parent) return false;
    if (rawCall(__NR_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0) != 0) return false;
    if (m_ruleset >= 0 && rawCall(__NR_landlock_restrict_self, m_ruleset, 0) != 0) return false;
    return rawCall(__NR_prctl, PR_SET_SECCOMP, SECCOMP_MODE_FILTER, long(&m_filter)) == 0;
}

void refuseInChild() noexcept {
    for (;;) rawCall(__NR_exit_group, kRefusedStatus);
}

}  // namespace confinement
