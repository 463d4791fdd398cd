// What a confined reader's child does between fork and exec, where it may share
// the parent's memory: bare system calls only, no allocation, no locks, no
// writes beyond its own stack. It closes what the parent left open on exec,
// moves into a root of its own that holds only what it reads (where the kernel
// gives it user and mount namespaces), lowers its limits, leaves the terminal,
// drops every capability, hands the parent the one exec it may make, and enters
// the Landlock ruleset and the call filter that the parent prepared. x86-64 only.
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

// Where the child builds its own root before it moves into it; the root it
// leaves is its own mount namespace's, so the folder is hidden from nobody else.
constexpr const char* kRootBuiltIn = "/tmp";

// One step of building the reader's root in kRootBuiltIn, in the order given:
// every folder and mount point before any link or mount, so that nothing made
// can lead out of the new root.
struct RootStep {
    enum Kind : unsigned char { Folder, File, Link, Bind };
    Kind kind;
    const char* path;  // under kRootBuiltIn
    const char* from;  // a Link's text; a Bind's source, an absolute path
    int fd = -1;       // a Bind's: the parent's descriptor of the file it must be
};

// The most binds a root may have.
constexpr unsigned kMostBinds = 32;

// What the child enters, all prepared in the parent.
struct ChildConfinement {
    int ruleset;  // Landlock's, close-on-exec; -1 without Landlock
    pid_t parent;
    bool closeRange;  // close_range with its close-on-exec flag
    const sock_filter* filter;
    unsigned short filterLength;
    int refusal = -1;   // a pipe's end that says the child refused, before it ends; -1: none
    int execHand = -1;  // a socket's end to the parent, which allows the one exec; -1: none
    const RootStep* root = nullptr;  // the reader's own root; nullptr: the system's
    unsigned rootSteps = 0;
    const char* uidMap = nullptr;  // "uid uid 1": the user's own id in its namespace
    const char* gidMap = nullptr;
};

// For the parent: `ruleset` and `filter` (which must outlive it) for a child of this process.
ChildConfinement childConfinement(int ruleset, const std::vector<sock_filter>& filter);

// For tests: confine as where the kernel gives no user namespace of its own to
// build a root in (the system's root, today's confinement).
void useOwnRoot(bool use);
// Whether readings get a root of their own where the kernel allows it.
bool ownRootWanted();

// For tests: confine as on a kernel older than 5.11, whose close_range has no
// close-on-exec flag.
void useCloseRangeCloexec(bool use);

// In the child: every part of the confinement, or false at the first that fails.
bool confineChild(const ChildConfinement& confinement) noexcept;

// Ends the child at once with kRefusedStatus, after a byte on `refusal` (where
// it is a descriptor), which tells its refusal apart from a reader's own 125.
[[noreturn]] void refuseInChild(int refusal = -1) noexcept;

}  // namespace confinement
