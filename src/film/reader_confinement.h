// Confines a program that reads one untrusted file, so that whoever takes it
// over through that file can read nothing else the user owns, change nothing
// and reach nobody: a Landlock ruleset, resource limits and a seccomp filter,
// prepared in the parent and entered in the child between fork and exec.
// Plain C++ and Linux system calls; x86-64 only.
#pragma once

#include <linux/filter.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace confinement {

// The child's exit status when it could not confine itself; the program never ran.
constexpr int kRefusedStatus = 125;

// The running kernel's Landlock ABI: 0 where it has none (older than 5.13, or
// left out of the LSMs), -1 where asking failed for another reason.
int landlockAbi();

// The seccomp program that every confined reader loads, compiled anew with
// libseccomp; empty when that fails.
std::vector<sock_filter> compileReaderFilter();

// The same, compiled once per run.
const std::vector<sock_filter>& readerFilter();

class ReaderConfinement {
public:
    // What it takes to run `program`, an absolute path to an x86-64 ELF program,
    // reading `film`, a regular file, a block device (a disc) or a folder (a DVD's)
    // with all that is in it; null when that cannot be confined.
    static std::unique_ptr<const ReaderConfinement> prepare(const std::string& program,
                                                            const std::string& film);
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
    ReaderConfinement(int ruleset, pid_t parent);
    bool confineSelf() const noexcept;

    int m_ruleset;  // O_CLOEXEC; -1 without Landlock
    pid_t m_parent;
    sock_fprog m_filter;
};

// Ends the child at once with kRefusedStatus; safe where enter() is.
[[noreturn]] void refuseInChild() noexcept;

}  // namespace confinement
