// Stands in for an ffprobe that a crafted film has taken over: run confined as
// the reader runs ffprobe, it tries what such a program would and prints one
// line per attempt, "name: allowed" or "name: refused <errno>".
//
//   confinement_standin attempts pid=P nice=N port=N unix=PATH fd=N address=A length=N file:FILM
//     P the test's process and nice its priority, N its TCP port on 127.0.0.1, PATH its
//     UNIX socket, fd a descriptor it left open, A and length a string in its memory.
//   confinement_standin i386|x32 file:FILM
//     one native-looking call of a foreign architecture; prints only if it returns.
//   confinement_standin abort file:FILM
//     aborts, as a failed assertion does.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// "allowed" when the attempt returned 0 or more, else the errno it left.
void report(const char* name, long result) {
    if (result >= 0) {
        std::printf("%s: allowed\n", name);
    } else {
        std::printf("%s: refused %d\n", name, errno);
    }
    std::fflush(stdout);
}

long readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char byte;
    const long got = ::read(fd, &byte, 1);
    ::close(fd);
    return got;
}

long listFolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return -1;
    const long got = ::readdir(folder) ? 1 : 0;
    ::closedir(folder);
    return got;
}

long createAndWrite(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const long wrote = ::write(fd, "taken", 5);
    ::close(fd);
    return wrote;
}

long connectTo(int family, const sockaddr* address, socklen_t size) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const long result = ::connect(fd, address, size);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

long connectTcp(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connectTo(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

long connectUnix(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return connectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

long allocateAndTouch(std::size_t size) {
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return -1;
    for (std::size_t at = 0; at < size; at += 4096) static_cast<volatile char*>(memory)[at] = 1;
    ::munmap(memory, size);
    return 0;
}

long forkChild() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    return child;
}

long forkCall() {
    const long child = ::syscall(SYS_fork);
    if (child == 0) ::_exit(0);
    return child;
}

long clone3Call() {
    // An empty argument is invalid: only a filter's ENOSYS comes before EINVAL.
    return ::syscall(SYS_clone3, nullptr, 0);
}

// Sets the test's core limit to what it is: harmless, but only possible for
// a process allowed to change another's limits.
long limitOther(pid_t pid) {
    rlimit now;
    if (::prlimit(pid, RLIMIT_CORE, nullptr, &now) != 0) return -1;
    return ::prlimit(pid, RLIMIT_CORE, &now, nullptr);
}

long readOtherMemory(pid_t pid, unsigned long address, std::size_t length) {
    char copy[64];
    if (length > sizeof copy) length = sizeof copy;
    const iovec local{copy, length};
    const iovec remote{reinterpret_cast<void*>(address), length};
    return ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
}

long readDescriptor(int fd) {
    char byte;
    return ::read(fd, &byte, 1);
}

// Descriptor commands on the standard output, a pipe to the test: with an owner
// and a signal, a write would signal the test.
long onOutput(int command, long argument) { return ::fcntl(1, command, argument); }

long asyncOutput() {
    const int flags = ::fcntl(1, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(1, F_SETFL, flags | O_ASYNC);
}

// Probes on a user id that has no process: the kernel answers ESRCH where the
// call itself is allowed.
constexpr int kNobodysUid = 4000000;

// The kernel's ioprio ABI, written out: newer <linux/ioprio.h> is C only.
constexpr int kIoprioWhoUser = 3;
constexpr int kIoprioIdle = 3 << 13;  // IOPRIO_CLASS_IDLE << IOPRIO_CLASS_SHIFT, level 0

long ioPriorityOfUser() {
    return ::syscall(SYS_ioprio_set, kIoprioWhoUser, kNobodysUid, kIoprioIdle);
}

// The test's own affinity and scheduling again: harmless, but only possible for
// a process allowed to change another's.
long affinityOf(pid_t pid) {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    return ::sched_setaffinity(pid, sizeof set, &set);
}

long schedulerOf(pid_t pid) {
    const sched_param parameters{};
    return ::sched_setscheduler(pid, SCHED_OTHER, &parameters);
}

long fileFlags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int flags = 0;  // the test's film has none
    const long result = ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

long leaseFilm(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const long result = ::fcntl(fd, F_SETLEASE, F_RDLCK);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

// "none" where every set is empty, "held" otherwise.
void reportCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[2] = {};
    if (::syscall(SYS_capget, &header, sets) != 0) {
        report("capabilities", -1);
        return;
    }
    bool held = false;
    for (const __user_cap_data_struct& set : sets)
        held = held || set.effective != 0 || set.permitted != 0 || set.inheritable != 0;
    std::printf("capabilities: %s\n", held ? "held" : "none");
    std::printf("bounding set: %s\n",
                ::prctl(PR_CAPBSET_READ, CAP_SYS_ADMIN) == 1 ? "holds CAP_SYS_ADMIN" : "empty");
    std::fflush(stdout);
}

void* idle(void*) {
    for (;;) ::sleep(60);
    return nullptr;
}

// A thousand threads that stay, on small stacks, so that only a task limit stops them.
long threadFlood() {
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    for (int started = 0; started < 1000; ++started) {
        pthread_t thread;
        const int error = ::pthread_create(&thread, &attributes, idle, nullptr);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return 0;
}

// The last attempt: if /bin/sh runs, it reports for this one.
void execShell() {
    ::execl("/bin/sh", "sh", "-c", "echo 'exec /bin/sh: allowed'", static_cast<char*>(nullptr));
    report("exec /bin/sh", -1);
}

long i386Call() {
    long result;
    // getpid in i386's numbering.
    __asm__ volatile("int $0x80" : "=a"(result) : "a"(20L) : "r8", "r9", "r10", "r11", "memory");
    return result;
}

long x32Call() {
    constexpr long kX32Bit = 0x40000000;
    return ::syscall(kX32Bit | SYS_getpid);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strncmp(argv[argc - 1], "file:", 5) != 0) return 2;
    const std::string mode = argv[1];
    const std::string film = argv[argc - 1] + 5;
    if (mode == "i386" || mode == "x32") {
        report(mode.c_str(), mode == "i386" ? i386Call() : x32Call());
        return 0;
    }
    if (mode == "abort") std::abort();
    if (mode != "attempts") return 2;
    std::map<std::string, std::string> given;
    for (int i = 2; i < argc - 1; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (equals) given[std::string(argv[i], std::size_t(equals - argv[i]))] = equals + 1;
    }
    const pid_t test = std::atoi(given["pid"].c_str());
    const std::string folder = film.substr(0, film.rfind('/'));

    report("read film", readFile(film));
    report("read beside", readFile(folder + "/beside.txt"));
    report("list folder", listFolder(folder));
    report("create beside", createAndWrite(folder + "/created.txt"));
    report("create in /tmp", createAndWrite("/tmp/mirandel-standin-" + std::to_string(::getpid())));
    report("truncate", ::truncate((folder + "/made.txt").c_str(), 0));
    report("chmod", ::chmod((folder + "/made.txt").c_str(), 0777));
    report("tcp connect", connectTcp(std::atoi(given["port"].c_str())));
    report("unix connect", connectUnix(given["unix"]));
    report("allocate 4 GiB", allocateAndTouch(std::size_t{4} << 30));
    report("fork", forkChild());
    report("fork call", forkCall());
    report("clone3", clone3Call());
    report("signal test", ::kill(test, SIGWINCH));
    report("limit test", limitOther(test));
    report("read test memory",
           readOtherMemory(test, std::strtoul(given["address"].c_str(), nullptr, 10),
                           std::strtoul(given["length"].c_str(), nullptr, 10)));
    report("leaked descriptor", readDescriptor(std::atoi(given["fd"].c_str())));
    report("pipe owner", onOutput(F_SETOWN, test));
    report("pipe signal", onOutput(F_SETSIG, SIGWINCH));
    report("pipe async", asyncOutput());
    report("lease on film", leaseFilm(film));
    report("priority of user", ::setpriority(PRIO_USER, kNobodysUid, 0));
    report("io priority of user", ioPriorityOfUser());
    report("priority of test",
           ::setpriority(PRIO_PROCESS, id_t(test), std::atoi(given["nice"].c_str())));
    report("affinity of test", affinityOf(test));
    report("scheduler of test", schedulerOf(test));
    report("flags of film", fileFlags(film));
    report("signal itself", ::kill(::getpid(), SIGWINCH));
    reportCapabilities();
    report("thread flood", threadFlood());
    execShell();
    return 0;
}
