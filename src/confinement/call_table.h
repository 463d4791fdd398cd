// The system calls a confined program may make, as a table of groups that each
// say why it needs them, and the seccomp filter compiled from it: every other
// call, and a listed call with other arguments, fails with ENOSYS. Plain C++ and
// libseccomp; x86-64 only.
#pragma once

#include <linux/filter.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace confinement {

// Stands for the confined process's own pid in an argument comparison; the
// child puts its pid in its place before it loads the filter. No pid is this
// high (the kernel's ceiling is 2^22).
constexpr std::uint64_t kOwnPid = 0x3ffffffe;

// The longest filter a program may have; the child copies it onto its stack.
constexpr std::size_t kMostInstructions = 1024;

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
// `pidArgument` is the process's own pid; one allowed only where its argument
// `index` is exactly `value`.
AllowedCall any(int number);
AllowedCall onSelf(int number, unsigned pidArgument);
AllowedCall with(int number, unsigned index, std::uint64_t value);

// The seccomp program that allows the table's calls and refuses every other
// call, and the table's calls with other arguments, with ENOSYS; compiled with
// libseccomp, empty when that fails.
std::vector<sock_filter> compileFilter(const CallTable& table);

}  // namespace confinement
