// Confines a program that reads one untrusted file, so that whoever takes it
// over through that file can read nothing else the user owns, change nothing
// and reach nobody: a Landlock ruleset (landlock_rules.h), resource limits, no
// capabilities and a seccomp filter that allows only the calls the program is
// known to make (call_table.h), prepared in the parent and entered in the child
// between fork and exec (child_confinement.h). Plain C++ and Linux system calls.
//
// Each reader brings its own policy: the calls it may make, compiled once, and
// whether what it reads may be a folder.
#pragma once

#include <linux/filter.h>

#include <memory>
#include <string>
#include <vector>

#include "child_confinement.h"
#include "reader_trouble.h"

namespace confinement {

struct ReaderPolicy {
    std::vector<sock_filter> filter;  // compileFilter() of its table; empty when that failed
    bool readsFolders = false;        // a folder with all that is in it, besides a file or device
};

class ReaderConfinement {
public:
    // What it takes to run `program`, an absolute path to an x86-64 ELF program,
    // reading `path` under `policy` (which must outlive it): a regular file or a
    // disc's block device, or where the policy allows, a folder and all in it.
    // Null when that cannot be confined, and why in `why`: None where only `path`
    // is missing or not of its kind, and a reading would fail, nothing more.
    static std::unique_ptr<const ReaderConfinement> prepare(const std::string& program,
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

private:
    explicit ReaderConfinement(const ChildConfinement& child) : m_child(child) {}

    ChildConfinement m_child;
};

}  // namespace confinement
