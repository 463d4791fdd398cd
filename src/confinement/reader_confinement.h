// Confines a program that reads one untrusted file, so that whoever takes it
// over through that file can read nothing else the user owns, learn nothing of
// what else exists, change nothing, start nothing and reach nobody: a root of its
// own that holds only what it reads and the system's programs and libraries
// (root_plan.h, where the kernel gives user namespaces), a Landlock ruleset
// (landlock_rules.h), resource limits, no capabilities, one exec, its own, and a
// seccomp filter that allows only the calls the program is known to make
// (call_table.h), prepared in the parent and entered in the child between fork
// and exec (child_confinement.h). Plain C++ and Linux system calls.
//
// Each reader brings its own policy: the calls it may make, compiled once, and
// whether what it reads may be a folder.
#pragma once

#include <linux/filter.h>

#include <memory>
#include <string>
#include <vector>

#include "child_confinement.h"
#include "file_descriptor.h"
#include "reader_trouble.h"

namespace confinement {

struct ReaderPolicy {
    std::vector<sock_filter> filter;  // compileFilter() of its table; empty when that failed
    bool readsFolders = false;        // a folder with all that is in it, besides a file or device
};

struct RootPlan;

class ReaderConfinement {
public:
    // What it takes to run `program`, an absolute path to an x86-64 ELF program,
    // reading `path` under `policy` (which must outlive it): a regular file or an
    // optical drive's device node itself, or where the policy allows, a folder and
    // all in it. `path` is absolute and plain (no "." or ".." in it).
    // Null when that cannot be confined, and why in `why`: None where only `path`
    // is missing or not of its kind, and a reading would fail, nothing more.
    static std::unique_ptr<ReaderConfinement> prepare(const std::string& program,
                                                      const std::string& path,
                                                      const ReaderPolicy& policy,
                                                      ReaderTrouble& why);
    ~ReaderConfinement();
    ReaderConfinement(const ReaderConfinement&) = delete;
    ReaderConfinement& operator=(const ReaderConfinement&) = delete;

    // False where the kernel has no Landlock: then the filter and the limits alone
    // keep the reader from writing, connecting, signalling and forking.
    bool usesLandlock() const { return m_child.ruleset >= 0; }

    // In the child, between fork and exec (child_confinement.h). Returns once
    // every part holds; on any failure the child ends at once with kRefusedStatus.
    void enter() const noexcept;

    // Once the child has started the program, or ended: the parent lets go of the
    // child's ends, so that the one who allows its exec is not kept waiting.
    void started();

    // Whether the child ended before the program ran, since it could not confine
    // itself (not a program's own exit status); once it has ended.
    bool childRefused() const;

private:
    ReaderConfinement() = default;

    ChildConfinement m_child{};
    Fd m_ruleset;
    std::unique_ptr<const RootPlan> m_root;
    std::vector<Fd> m_held;  // what the root's binds come from
    std::string m_uidMap;
    std::string m_gidMap;
    Fd m_refusalRead;
    Fd m_refusalWrite;
    Fd m_execHand;  // the child's end; the parent's is with the one who allows the exec
};

}  // namespace confinement
