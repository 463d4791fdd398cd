#include "call_table.h"

#include <errno.h>
#include <seccomp.h>
#include <sys/mman.h>

#include <algorithm>

#include "file_descriptor.h"

#if !defined(__x86_64__)
#error "the filter's architecture is x86-64's"
#endif

namespace confinement {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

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
    return {number, {{pidArgument, kAll, kOwnPid}}};
}

AllowedCall with(int number, unsigned index, std::uint64_t value) {
    return {number, {{index, kAll, value}}};
}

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

}  // namespace confinement
