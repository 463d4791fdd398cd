// Stands in for an ffprobe that a crafted film has taken over: run confined as
// the reader runs ffprobe, it tries what such a program would and prints one
// line per attempt, "name: allowed" or "name: refused <errno>".
//
//   confinement_standin attempts pid=P port=N unix=PATH fd=N address=A length=N file:FILM
//     P the test's process, N its TCP port on 127.0.0.1, PATH its UNIX socket, fd a
//     descriptor it left open, A and length a string in its memory.
//   confinement_standin i386|x32 file:FILM
//     one native-looking call of a foreign architecture; prints only if it returns.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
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
    execShell();
    return 0;
}
