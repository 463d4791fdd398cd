#include "ffprobe_confinement.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstdint>

#include "shared_calls.h"

// The tables' own words.
using namespace confinement;

const CallTable& ffprobeCalls() {
    // Measured with strace -f on ffprobe's runs (the streams, the packets within
    // intervals and of the whole film) over every container the tests make, and
    // again confined; scripts/reader-calls does both for a new FFmpeg.
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    static const CallTable table = {
        programStart(),
        {"memory: the heap, mapped libraries and files, NUMA policy (its own), and the "
         "cryptography library's locked memory",
         {any(__NR_brk), any(__NR_mmap), any(__NR_munmap), any(__NR_mprotect), any(__NR_mremap),
          any(__NR_madvise), any(__NR_mlock), any(__NR_munlock), any(__NR_get_mempolicy),
          any(__NR_set_mempolicy)}},
        {"reading files: libraries, configuration and the film, opened for reading only "
         "(Landlock says which), and writing the answer and errors to standard output and error",
         {openForReading(), any(__NR_read), any(__NR_pread64), any(__NR_lseek), any(__NR_close),
          any(__NR_newfstatat), any(__NR_fstat), any(__NR_statfs), any(__NR_getdents64),
          any(__NR_access), any(__NR_write), any(__NR_writev)}},
        {"descriptor flags: close-on-exec, and reading the flags; no owner, signal or lease",
         {with(__NR_fcntl, 1, F_GETFD), with(__NR_fcntl, 1, F_SETFD),
          with(__NR_fcntl, 1, F_GETFL)}},
        terminalQuery(),
        {"about itself: its ids, its capabilities (the libraries check them) and its limits, "
         "read, not set",
         {any(__NR_getpid),
          any(__NR_gettid),
          any(__NR_getuid),
          any(__NR_geteuid),
          any(__NR_getgid),
          any(__NR_getegid),
          any(__NR_capget),
          with(__NR_prctl, 0, PR_CAPBSET_READ),
          {__NR_prlimit64, {{0, kAll, 0}, {2, kAll, 0}}},
          {__NR_prlimit64, {{0, kAll, kOwnPid}, {2, kAll, 0}}}}},
        {"threads: the C library's threads (clone3 falls back to clone), their locks and the "
         "processors it may run on, its own",
         {{__NR_clone, {{0, CLONE_THREAD, CLONE_THREAD}}},
          any(__NR_futex),
          any(__NR_sched_yield),
          with(__NR_sched_getaffinity, 0, 0),
          onSelf(__NR_sched_getaffinity, 0)}},
        {"signals, to itself only: an abort must still end it",
         {any(__NR_rt_sigaction), any(__NR_rt_sigprocmask), any(__NR_rt_sigreturn),
          any(__NR_sigaltstack), onSelf(__NR_kill, 0), onSelf(__NR_tgkill, 0)}},
        {"time: clocks and sleeping",
         {any(__NR_clock_gettime), any(__NR_clock_getres), any(__NR_gettimeofday),
          any(__NR_clock_nanosleep), any(__NR_nanosleep)}},
    };
    return table;
}

const ReaderPolicy& ffprobePolicy() {
    static const ReaderPolicy policy{compileFilter(ffprobeCalls()), false};
    return policy;
}
