#include "reader_confinement.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/close_range.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <linux/securebits.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// ffprobe peaks near 264 MiB; ten seconds is also how long the reader waits.
// It starts no thread of its own; FFmpeg's decoders start at most 16 each.
struct Limit {
    int resource;
    rlim_t most;
};
constexpr std::array<Limit, 6> kLimits{{
    {RLIMIT_AS, rlim_t{1} << 30},
    {RLIMIT_CPU, 10},
    {RLIMIT_FSIZE, 0},
    {RLIMIT_NOFILE, 64},
    {RLIMIT_CORE, 0},
    {RLIMIT_NPROC, kMostTasks},
}};

// The child copies the filter onto its stack to put its pid in.
constexpr std::size_t kMostInstructions = 1024;

// What the tests make of the kernel.
int landlockAbiAtMost = 1 << 30;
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
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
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

// A regular file, or a disc's device, which is read as one.
bool isFileOrDevice(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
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

// The folders an x86-64 ELF program's RUNPATH or RPATH names, $ORIGIN put for
// `origin`, its own folder: where a build outside /usr keeps its libraries.
std::vector<std::string> libraryFolders(int fd, const std::string& origin) {
    Elf64_Ehdr header;
    if (!readAt(fd, &header, sizeof header, 0) || header.e_phnum > 256) return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!segments.empty() &&
        !readAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) {
        return {};
    }
    // A virtual address as an offset in the file.
    const auto fileOffset = [&segments](std::uint64_t address) -> std::optional<std::uint64_t> {
        for (const Elf64_Phdr& segment : segments) {
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
                address - segment.p_vaddr < segment.p_filesz) {
                return segment.p_offset + (address - segment.p_vaddr);
            }
        }
        return std::nullopt;
    };
    std::optional<std::uint64_t> strings;
    std::vector<std::uint64_t> paths;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        std::vector<Elf64_Dyn> entries(std::min<std::uint64_t>(segment.p_filesz, 1 << 16) /
                                       sizeof(Elf64_Dyn));
        if (!readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), segment.p_offset)) {
            return {};
        }
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_STRTAB) strings = fileOffset(entry.d_un.d_ptr);
            if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH)
                paths.push_back(entry.d_un.d_val);
        }
    }
    std::vector<std::string> folders;
    if (!strings) return folders;
    for (const std::uint64_t at : paths) {
        std::string text(4096, '\0');
        const ssize_t got = ::pread(fd, text.data(), text.size(), off_t(*strings + at));
        if (got <= 0) continue;
        text.resize(std::strlen(text.c_str()));
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t colon = std::min(text.find(':', from), text.size());
            std::string folder = text.substr(from, colon - from);
            from = colon + 1;
            for (const char* name : {"$ORIGIN", "${ORIGIN}"}) {
                const std::size_t length = std::strlen(name);
                if (folder.compare(0, length, name) == 0) folder = origin + folder.substr(length);
            }
            if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        }
    }
    return folders;
}

struct OpenReadable {
    int fd;
    bool folder;
};

// What the reader may touch: the system's programs and libraries and its own
// library folders to read, itself and its ELF interpreter to run (the real
// files, whatever links led to them), what it reads, and nothing else at all.
// No interpreter: -1.
int buildRuleset(int abi, int program, int interpreter, const std::vector<std::string>& libraries,
                 const std::vector<OpenReadable>& readables) {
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
    for (const std::string& folder : libraries) {
        const Fd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() >= 0 && !allow(ruleset.get(), fd.get(), kReadTree)) return -1;
    }
    if (!allow(ruleset.get(), program, kRun)) return -1;
    if (interpreter >= 0 && !allow(ruleset.get(), interpreter, kRun)) return -1;
    for (const OpenReadable& readable : readables) {
        if (!allow(ruleset.get(), readable.fd, readable.folder ? kReadTree : kRead)) return -1;
    }
    return ruleset.release();
}

std::vector<sock_filter> exportFilter(scmp_filter_ctx filter) {
    const Fd memory(::memfd_create("reader-filter", MFD_CLOEXEC));
    if (memory.get() < 0 || seccomp_export_bpf(filter, memory.get()) != 0) return {};
    const off_t size = ::lseek(memory.get(), 0, SEEK_END);
    if (size <= 0 || size % off_t(sizeof(sock_filter)) != 0 ||
        std::size_t(size) / sizeof(sock_filter) > kMostInstructions) {
        return {};
    }
    std::vector<sock_filter> program(std::size_t(size) / sizeof(sock_filter));
    if (!readAt(memory.get(), program.data(), std::size_t(size), 0)) return {};
    return program;
}

// Each comparison takes the whole 64-bit register: a value whose upper half is
// not what the C library passes matches no rule and is refused, the safe side.
bool addTable(scmp_filter_ctx filter, const CallTable& table) {
    for (const CallGroup& group : table) {
        for (const AllowedCall& call : group.calls) {
            std::vector<scmp_arg_cmp> comparisons;
            for (const Argument& argument : call.when) {
                comparisons.push_back(
                    {argument.index, SCMP_CMP_MASKED_EQ, argument.mask, argument.value});
            }
            if (seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call.number,
                                       unsigned(comparisons.size()), comparisons.data()) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Each comparison with the own pid is a jump on equal to kOwnPid's lower half,
// its upper half being 0; nothing else in the program may hold that value.
bool ownPidOnlyInComparisons(const std::vector<sock_filter>& program) {
    return std::all_of(program.begin(), program.end(), [](const sock_filter& instruction) {
        return instruction.k != std::uint32_t(kOwnPid) ||
               instruction.code == (BPF_JMP | BPF_JEQ | BPF_K);
    });
}

}  // namespace

AllowedCall any(int number) { return {number, {}}; }

AllowedCall onSelf(int number, unsigned pidArgument) {
    return {number, {{pidArgument, ~std::uint64_t{0}, kOwnPid}}};
}

const CallTable& ffprobeCalls() {
    // Measured with strace -f on ffprobe's runs (the streams, the packets within
    // intervals and of the whole film) over every container the tests make, and
    // again confined; scripts/reader-calls does both for a new FFmpeg.
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    // O_TMPFILE's own bit, without the O_DIRECTORY that the C library's value holds.
    constexpr std::uint64_t kTmpFile = 020000000;
    constexpr std::uint64_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | kTmpFile;
    const auto with = [](int number, unsigned index, std::uint64_t value) {
        return AllowedCall{number, {{index, kAll, value}}};
    };
    static const CallTable table = {
        {"the dynamic loader and the C library starting the program, and its end",
         {any(__NR_execve), any(__NR_arch_prctl), any(__NR_set_tid_address),
          any(__NR_set_robust_list), any(__NR_rseq), any(__NR_getrandom), any(__NR_exit),
          any(__NR_exit_group)}},
        {"memory: the heap, mapped libraries and files, NUMA policy (its own), and the "
         "cryptography library's locked memory",
         {any(__NR_brk), any(__NR_mmap), any(__NR_munmap), any(__NR_mprotect), any(__NR_mremap),
          any(__NR_madvise), any(__NR_mlock), any(__NR_munlock), any(__NR_get_mempolicy),
          any(__NR_set_mempolicy)}},
        {"reading files: libraries, configuration and the film, opened for reading only "
         "(Landlock says which), and writing the answer and errors to standard output and error",
         {{__NR_openat, {{2, kWriting, 0}}},
          any(__NR_read),
          any(__NR_pread64),
          any(__NR_lseek),
          any(__NR_close),
          any(__NR_newfstatat),
          any(__NR_fstat),
          any(__NR_statfs),
          any(__NR_getdents64),
          any(__NR_access),
          any(__NR_write),
          any(__NR_writev)}},
        {"descriptor flags: close-on-exec, and reading the flags; no owner, signal or lease",
         {with(__NR_fcntl, 1, F_GETFD), with(__NR_fcntl, 1, F_SETFD),
          with(__NR_fcntl, 1, F_GETFL)}},
        {"whether standard output is a terminal; no request that changes a file or device",
         {{__NR_ioctl, {{1, 0xffffffff, TCGETS}}}}},
        {"about itself: its ids, its capabilities (the libraries check them) and its limits, "
         "read, not set",
         {any(__NR_getpid),
          any(__NR_gettid),
          any(__NR_getuid),
          any(__NR_geteuid),
          any(__NR_getgid),
          any(__NR_getegid),
          any(__NR_capget),
          with(__NR_prctl, 0, PR_CAPBSET_READ),
          {__NR_prlimit64, {{0, kAll, 0}, {2, kAll, 0}}},
          {__NR_prlimit64, {{0, kAll, kOwnPid}, {2, kAll, 0}}}}},
        {"threads: the C library's threads (clone3 falls back to clone), their locks and the "
         "processors it may run on, its own",
         {{__NR_clone, {{0, CLONE_THREAD, CLONE_THREAD}}},
          any(__NR_futex),
          any(__NR_sched_yield),
          with(__NR_sched_getaffinity, 0, 0),
          onSelf(__NR_sched_getaffinity, 0)}},
        {"signals, to itself only: an abort must still end it",
         {any(__NR_rt_sigaction), any(__NR_rt_sigprocmask), any(__NR_rt_sigreturn),
          any(__NR_sigaltstack), onSelf(__NR_kill, 0), onSelf(__NR_tgkill, 0)}},
        {"time: clocks and sleeping",
         {any(__NR_clock_gettime), any(__NR_clock_getres), any(__NR_gettimeofday),
          any(__NR_clock_nanosleep), any(__NR_nanosleep)}},
    };
    return table;
}

int landlockAbi() {
    static const int abi = [] {
        const int version = createRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        if (version >= 1) return version;
        return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
    }();
    return std::min(abi, landlockAbiAtMost);
}

void useLandlockAbiAtMost(int abi) { landlockAbiAtMost = abi; }

void useCloseRangeCloexec(bool use) { closeRangeCloexecRefused = !use; }

std::vector<sock_filter> compileFilter(const CallTable& table) {
    // Unknown calls as on an older kernel, so that the C library falls back.
    const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(ENOSYS));
    if (!filter) return {};
    std::vector<sock_filter> program;
    // Native calls only: i386 and x32 calls would pass a filter written for x86-64's numbers.
    if (seccomp_arch_native() == SCMP_ARCH_X86_64 &&
        seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0 &&
        addTable(filter, table)) {
        program = exportFilter(filter);
    }
    seccomp_release(filter);
    if (!ownPidOnlyInComparisons(program)) return {};
    return program;
}

const std::vector<sock_filter>& readerFilter() {
    static const std::vector<sock_filter> program = compileFilter(ffprobeCalls());
    return program;
}

std::unique_ptr<const ReaderConfinement> ReaderConfinement::prepare(
    const std::string& program, const std::vector<Readable>& readables,
    const std::vector<sock_filter>& filter, Unconfinable& why) {
    why = Unconfinable::Program;
    // A NUL would cut the path the rules are made for short of the one that is run.
    if (program.empty() || program.front() != '/' || program.find('\0') != std::string::npos) {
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
    why = Unconfinable::File;
    std::vector<Fd> readableFds;
    std::vector<OpenReadable> opened;
    for (const Readable& readable : readables) {
        if (readable.path.find('\0') != std::string::npos) return nullptr;
        readableFds.emplace_back(::open(readable.path.c_str(),
                                        O_PATH | O_CLOEXEC | (readable.folder ? O_DIRECTORY : 0)));
        const int fd = readableFds.back().get();
        if (fd < 0 || (!readable.folder && !isFileOrDevice(fd))) return nullptr;
        opened.push_back({fd, readable.folder});
    }
    why = Unconfinable::Filter;
    if (filter.empty()) return nullptr;

    why = Unconfinable::Landlock;
    const int abi = landlockAbi();
    if (abi < 0) return nullptr;
    int ruleset = -1;
    if (abi > 0) {
        std::string origin;
        if (char* real = ::realpath(program.c_str(), nullptr)) {
            origin = real;
            origin.erase(origin.rfind('/'));
            std::free(real);
        }
        ruleset = buildRuleset(abi, programFd.get(), interpreterFd.get(),
                               libraryFolders(programFd.get(), origin), opened);
        if (ruleset < 0) return nullptr;
    }
    why = Unconfinable::No;
    return std::unique_ptr<const ReaderConfinement>(
        new ReaderConfinement(ruleset, ::getpid(), filter));
}

std::unique_ptr<const ReaderConfinement> ReaderConfinement::prepare(const std::string& program,
                                                                    const std::string& film,
                                                                    Unconfinable& why) {
    return prepare(program, {{film, false}}, readerFilter(), why);
}

ReaderConfinement::ReaderConfinement(int ruleset, pid_t parent,
                                     const std::vector<sock_filter>& filter)
    : m_ruleset(ruleset),
      m_parent(parent),
      m_closeRange(!closeRangeCloexecRefused),
      m_filter(filter.data()),
      m_filterLength(static_cast<unsigned short>(filter.size())) {}

ReaderConfinement::~ReaderConfinement() {
    if (m_ruleset >= 0) ::close(m_ruleset);
}

void ReaderConfinement::enter() const noexcept {
    if (!confineSelf()) refuseInChild();
}

namespace {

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

bool ReaderConfinement::confineSelf() const noexcept {
    if (!closeOnExec(m_closeRange)) return false;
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
    if (rawCall(__NR_getppid) != m_parent) return false;
    if (rawCall(__NR_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0) != 0) return false;
    if (m_ruleset >= 0 && rawCall(__NR_landlock_restrict_self, m_ruleset, 0) != 0) return false;
    // The filter's own pid put in, in a copy on this stack: the parent's is shared.
    if (m_filterLength > kMostInstructions) return false;
    sock_filter program[kMostInstructions];
    const long self = rawCall(__NR_getpid);
    for (unsigned i = 0; i < m_filterLength; ++i) {
        program[i] = m_filter[i];
        if (program[i].code == (BPF_JMP | BPF_JEQ | BPF_K) &&
            program[i].k == std::uint32_t(kOwnPid)) {
            program[i].k = std::uint32_t(self);
        }
    }
    const sock_fprog loaded{m_filterLength, program};
    return rawCall(__NR_prctl, PR_SET_SECCOMP, SECCOMP_MODE_FILTER, long(&loaded)) == 0;
}

void refuseInChild() noexcept {
    for (;;) rawCall(__NR_exit_group, kRefusedStatus);
}

}  // namespace confinement
