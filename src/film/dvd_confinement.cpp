#include "dvd_confinement.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>

#include <cstdint>

using confinement::AllowedCall;
using confinement::any;
using confinement::CallTable;
using confinement::onSelf;

const CallTable& dvdReaderCalls() {
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    // O_TMPFILE's own bit, without the O_DIRECTORY that the C library's value holds.
    constexpr std::uint64_t kTmpFile = 020000000;
    constexpr std::uint64_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | kTmpFile;
    static const CallTable table = {
        // The same start as ffprobe's.
        confinement::ffprobeCalls()[0],
        {"memory: the heap and mapped libraries; no threads, so no locked memory or NUMA policy",
         {any(__NR_brk), any(__NR_mmap), any(__NR_munmap), any(__NR_mprotect), any(__NR_mremap),
          any(__NR_madvise)}},
        {"reading the DVD: libdvdread looks for the folder's VIDEO_TS, its files in either "
         "case and the mount table (which Landlock keeps from it), opens them for reading only, "
         "and resolves the path; writing the answer to standard output",
         {{__NR_openat, {{2, kWriting, 0}}},
          any(__NR_read),
          any(__NR_pread64),
          any(__NR_lseek),
          any(__NR_close),
          any(__NR_newfstatat),
          any(__NR_fstat),
          any(__NR_getdents64),
          any(__NR_access),
          any(__NR_readlink),
          any(__NR_write)}},
        {"whether standard output is a terminal; no request that changes a file or device",
         {{__NR_ioctl, {{1, 0xffffffff, TCGETS}}}}},
        {"its stack's limit, read, not set",
         {{__NR_prlimit64, {{0, kAll, 0}, {2, kAll, 0}}},
          {__NR_prlimit64, {{0, kAll, confinement::kOwnPid}, {2, kAll, 0}}}}},
        {"signals, to itself only: an abort must still end it",
         {any(__NR_getpid), any(__NR_gettid), any(__NR_rt_sigaction), any(__NR_rt_sigprocmask),
          any(__NR_rt_sigreturn), onSelf(__NR_kill, 0), onSelf(__NR_tgkill, 0)}},
    };
    return table;
}

const std::vector<sock_filter>& dvdReaderFilter() {
    static const std::vector<sock_filter> program = confinement::compileFilter(dvdReaderCalls());
    return program;
}
