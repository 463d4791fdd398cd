// Confines a program that reads one untrusted file, so that whoever takes it
// over through that file can read nothing else the user owns, change nothing
// and reach nobody: a Landlock ruleset, resource limits, no capabilities and a
// seccomp filter that allows only the calls the program is known to make,
// prepared in the parent and entered in the child between fork and exec.
// Plain C++ and Linux system calls; x86-64 only.
//
// Another reader brings its own table of allowed calls (a CallTable, compiled
// once with compileFilter) and its own files or folders to read (Readable).
#pragma once

#include <linux/filter.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace confinement {

// The child's exit status when it could not confine itself; the program never ran.
constexpr int kRefusedStatus = 125;

// Most tasks (the process and its threads) a confined reader may have, where
// the kernel holds it to that (not for root: the kernel exempts uid 0).
constexpr int kMostTasks = 64;

// The running kernel's Landlock ABI: 0 where it has none (older than 5.13, or
// left out of the LSMs), -1 where asking failed for another reason. Never more
// than useLandlockAbiAtMost() allows.
int landlockAbi();

// For tests: confine as on a kernel whose Landlock ABI is at most `abi` (0: none),
// or one older than 5.11, whose close_range has no close-on-exec flag.
void useLandlockAbiAtMost(int abi);
void useCloseRangeCloexec(bool use);

// Stands for the confined process's own pid in an argument comparison; the
// child puts its pid in its place before it loads the filter. No pid is this
// high (the kernel's ceiling is 2^22).
constexpr std::uint64_t kOwnPid = 0x3ffffffe;

// One comparison of a call's argument: (argument & mask) == value.
struct Argument {
    unsigned index;
    std::uint64_t mask;
    std::uint64_t value;
};

// A call allowed where all of its comparisons hold (always, without any).
struct AllowedCall {
    int number;
    std::vector<Argument> when = {};
};

// Calls that belong together, and why the program needs them.
struct CallGroup {
    const char* why;
    std::vector<AllowedCall> calls;
};
using CallTable = std::vector<CallGroup>;

// A call allowed with any arguments; one allowed only where its argument
// `pidArgument` is the process's own pid.
AllowedCall any(int number);
AllowedCall onSelf(int number, unsigned pidArgument);

// The calls ffprobe makes while it reads a film, measured (scripts/reader-calls).
const CallTable& ffprobeCalls();

// The seccomp program that allows the table's calls and refuses every other
// call, and the table's calls with other arguments, with ENOSYS; compiled with
// libseccomp, empty when that fails.
std::vector<sock_filter> compileFilter(const CallTable& table);

// compileFilter(ffprobeCalls()), compiled once per run.
const std::vector<sock_filter>& readerFilter();

// Why a program cannot be run confined.
enum class Unconfinable {
    No,
    File,      // what it should read is missing or not of its kind: a reading fails, nothing more
    Program,   // not an x86-64 ELF program (a script, say) or not there
    Landlock,  // the kernel refused the Landlock query or a rule
    Filter,    // the filter could not be compiled
};

// What the confined program may read: one file (or a disc's block device), or a
// folder with all that is in it.
struct Readable {
    std::string path;
    bool folder = false;
};

class ReaderConfinement {
public:
    // What it takes to run `program`, an absolute path to an x86-64 ELF program,
    // reading `readables` under `filter` (which must outlive it); null when that
    // cannot be confined, and why in `why`.
    static std::unique_ptr<const ReaderConfinement> prepare(const std::string& program,
                                                            const std::vector<Readable>& readables,
                                                            const std::vector<sock_filter>& filter,
                                                            Unconfinable& why);
    // ffprobe reading `film`, a regular file, under readerFilter().
    static std::unique_ptr<const ReaderConfinement> prepare(const std::string& program,
                                                            const std::string& film,
                                                            Unconfinable& why);
    ~ReaderConfinement();
    ReaderConfinement(const ReaderConfinement&) = delete;
    ReaderConfinement& operator=(const ReaderConfinement&) = delete;

    // False where the kernel has no Landlock: then the filter and the limits alone
    // keep the reader from writing, connecting, signalling and forking.
    bool usesLandlock() const { return m_ruleset >= 0; }

    // In the child, between fork and exec, which may share the parent's memory:
    // bare system calls only, no allocation, no locks, no writes beyond its own
    // stack. Returns once every part holds; on any failure the child ends at
    // once with kRefusedStatus.
    void enter() const noexcept;

private:
    ReaderConfinement(int ruleset, pid_t parent, const std::vector<sock_filter>& filter);
    bool confineSelf() const noexcept;

    int m_ruleset;  // O_CLOEXEC; -1 without Landlock
    pid_t m_parent;
    bool m_closeRange;  // close_range with its close-on-exec flag
    const sock_filter* m_filter;
    unsigned short m_filterLength;
};

// Ends the child at once with kRefusedStatus; safe where enter() is.
[[noreturn]] void refuseInChild() noexcept;

}  // namespace confinement
