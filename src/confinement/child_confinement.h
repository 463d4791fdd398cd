// What a confined reader's child does between fork and exec, where it may share
// the parent's memory: bare system calls only, no allocation, no locks, no
// writes beyond its own stack. It closes what the parent left open on exec,
// lowers its limits, leaves the terminal, drops every capability, and enters the
// Landlock ruleset and the call filter that the parent prepared. x86-64 only.
#pragma once

#include <linux/filter.h>
#include <sys/types.h>

#include <vector>

namespace confinement {

// The child's exit status when it could not confine itself; the program never ran.
constexpr int kRefusedStatus = 125;

// How long a reading may take, in seconds: the window waits no longer for it,
// and its CPU time is held to the same.
constexpr int kReadingSeconds = 10;

// Most tasks (the process and its threads) a confined reader may have, where
// the kernel holds it to that (not for root: the kernel exempts uid 0).
constexpr int kMostTasks = 64;

// What the child enters, all prepared in the parent.
struct ChildConfinement {
    int ruleset;  // Landlock's, close-on-exec; -1 without Landlock
    pid_t parent;
    bool closeRange;  // close_range with its close-on-exec flag
    const sock_filter* filter;
    unsigned short filterLength;
};

// For the parent: `ruleset` and `filter` (which must outlive it) for a child of this process.
ChildConfinement childConfinement(int ruleset, const std::vector<sock_filter>& filter);

// For tests: confine as on a kernel older than 5.11, whose close_range has no
// close-on-exec flag.
void useCloseRangeCloexec(bool use);

// In the child: every part of the confinement, or false at the first that fails.
bool confineChild(const ChildConfinement& confinement) noexcept;

// Ends the child at once with kRefusedStatus.
[[noreturn]] void refuseInChild() noexcept;

}  // namespace confinement
