#include "shared_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>

#include <cstdint>

namespace confinement {

const CallGroup& programStart() {
    static const CallGroup group = {
        "the dynamic loader and the C library starting the program, and its end",
        {any(__NR_execve), any(__NR_arch_prctl), any(__NR_set_tid_address),
         any(__NR_set_robust_list), any(__NR_rseq), any(__NR_getrandom), any(__NR_exit),
         any(__NR_exit_group)}};
    return group;
}

AllowedCall openForReading() {
    // O_TMPFILE's own bit, without the O_DIRECTORY that the C library's value holds.
    constexpr std::uint64_t kTmpFile = 020000000;
    constexpr std::uint64_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | kTmpFile;
    return {__NR_openat, {{2, kWriting, 0}}};
}

const CallGroup& terminalQuery() {
    static const CallGroup group = {
        "whether standard output is a terminal; no request that changes a file or device",
        {{__NR_ioctl, {{1, 0xffffffff, TCGETS}}}}};
    return group;
}

}  // namespace confinement
