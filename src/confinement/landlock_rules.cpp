#include "landlock_rules.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "file_descriptor.h"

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

namespace confinement {
namespace {

// What the tests make of the kernel.
int landlockAbiAtMost = 1 << 30;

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

bool allow(int ruleset, int fd, std::uint64_t access) {
    const landlock_path_beneath_attr rule{access, fd};
    return syscall(__NR_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

// A path allowed `access` where it exists; false only when the kernel refused the rule.
bool allowIfThere(int ruleset, const char* path, std::uint64_t access) {
    const Fd fd(::open(path, O_PATH | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT;
    return allow(ruleset, fd.get(), access);
}

}  // namespace

int landlockAbi() {
    static const int abi = [] {
        const int version = createRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        if (version >= 1) return version;
        return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
    }();
    return std::min(abi, landlockAbiAtMost);
}

void useLandlockAbiAtMost(int abi) { landlockAbiAtMost = abi; }

// The real files, whatever links led to them: every rule is for a descriptor.
int buildRuleset(int abi, int program, int interpreter, const std::vector<std::string>& libraries,
                 int readable, bool readableFolder) {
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
    if (!allow(ruleset.get(), readable, readableFolder ? kReadTree : kRead)) return -1;
    return ruleset.release();
}

}  // namespace confinement
