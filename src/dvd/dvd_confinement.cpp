#include "dvd_confinement.h"

#include <sys/syscall.h>

#include <cstdint>

#include "shared_calls.h"

// The tables' own words.
using namespace confinement;

const CallTable& dvdReaderCalls() {
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    static const CallTable table = {
        programStart(),
        {"memory: the heap and mapped libraries; no threads, so no locked memory or NUMA policy",
         {any(__NR_brk), any(__NR_mmap), any(__NR_munmap), any(__NR_mprotect), any(__NR_mremap),
          any(__NR_madvise)}},
        {"reading the DVD: libdvdread looks for the folder's VIDEO_TS, its files in either "
         "case and the mount table (which Landlock keeps from it), opens them for reading only, "
         "and resolves the path; writing the answer to standard output",
         {openForReading(), any(__NR_read), any(__NR_pread64), any(__NR_lseek), any(__NR_close),
          any(__NR_newfstatat), any(__NR_fstat), any(__NR_getdents64), any(__NR_access),
          any(__NR_readlink), any(__NR_write)}},
        terminalQuery(),
        {"its stack's limit, read, not set",
         {{__NR_prlimit64, {{0, kAll, 0}, {2, kAll, 0}}},
          {__NR_prlimit64, {{0, kAll, kOwnPid}, {2, kAll, 0}}}}},
        {"signals, to itself only: an abort must still end it",
         {any(__NR_getpid), any(__NR_gettid), any(__NR_rt_sigaction), any(__NR_rt_sigprocmask),
          any(__NR_rt_sigreturn), onSelf(__NR_kill, 0), onSelf(__NR_tgkill, 0)}},
    };
    return table;
}

const ReaderPolicy& dvdReaderPolicy() {
    static const ReaderPolicy policy{compileFilter(dvdReaderCalls()), true};
    return policy;
}
