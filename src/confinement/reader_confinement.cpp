#include "reader_confinement.h"

#include <fcntl.h>
#include <linux/major.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "descriptor_message.h"
#include "elf_program.h"
#include "landlock_rules.h"
#include "root_plan.h"

namespace confinement {
namespace {

bool isRegular(const struct stat& status) { return S_ISREG(status.st_mode); }

std::string realPath(const std::string& path) {
    std::string real;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    return real;
}

// A disc is read from its optical drive's own device node, never through a
// link, and no other device is read at all (a hard disk's sectors, as root).
bool isOpticalDrive(const std::string& path, const struct stat& opened) {
    struct stat named;
    return ::lstat(path.c_str(), &named) == 0 && S_ISBLK(named.st_mode) &&
           named.st_rdev == opened.st_rdev && major(named.st_rdev) == SCSI_CDROM_MAJOR;
}

// The descriptor the child hands over, or -1.
int receiveDescriptor(int socket) {
    DescriptorMessage received;
    if (::recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) != 1) return -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
    if (!header || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len != CMSG_LEN(sizeof(int))) {
        return -1;
    }
    return *reinterpret_cast<const int*>(CMSG_DATA(header));
}

// Lets the child's first exec, the program's own start, go on, and then closes
// the listener, so that every later exec fails. Off the caller's thread, which
// may be held until the child's exec; ends when the child has handed nothing
// over, or when the program has not started within a reading's time.
void allowOneExec(Fd socket) {
    std::thread([socket = std::move(socket)] {
        const Fd listener(receiveDescriptor(socket.get()));
        if (listener.get() < 0) return;
        pollfd waiting{listener.get(), POLLIN, 0};
        if (::poll(&waiting, 1, kReadingSeconds * 1000) != 1 || !(waiting.revents & POLLIN)) return;
        seccomp_notif request{};
        if (::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) return;
        seccomp_notif_resp response{};
        response.id = request.id;
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener.get(), SECCOMP_IOCTL_NOTIF_SEND, &response);
    }).detach();
}

}  // namespace

std::unique_ptr<ReaderConfinement> ReaderConfinement::prepare(const std::string& program,
                                                              const std::string& path,
                                                              const ReaderPolicy& policy,
                                                              ReaderTrouble& why) {
    why = ReaderTrouble::NotAProgram;
    // A NUL would cut the path the rules are made for short of the one that is run.
    if (program.empty() || program.front() != '/' || program.find('\0') != std::string::npos) {
        return nullptr;
    }
    // Opened once, each rule is bound to the very file that was checked: a rule
    // for a folder would allow all that is in it.
    struct stat status;
    Fd programFd(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
    if (programFd.get() < 0 || ::fstat(programFd.get(), &status) != 0 || !isRegular(status)) {
        return nullptr;
    }
    const std::optional<std::string> interpreter = elfInterpreter(programFd.get());
    if (!interpreter) return nullptr;
    Fd interpreterFd(interpreter->empty() ? -1 : ::open(interpreter->c_str(), O_PATH | O_CLOEXEC));
    if (!interpreter->empty() &&
        (interpreterFd.get() < 0 || ::fstat(interpreterFd.get(), &status) != 0 ||
         !isRegular(status))) {
        return nullptr;
    }
    why = ReaderTrouble::None;
    if (path.find('\0') != std::string::npos || !isPlainPath(path)) return nullptr;
    Fd readable(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (readable.get() < 0 || ::fstat(readable.get(), &status) != 0) return nullptr;
    // A folder is read where it is, never through a link: the rule would be placed
    // where the link leads (a VIDEO_TS that leads to /).
    const bool folder = policy.readsFolders && S_ISDIR(status.st_mode) && realPath(path) == path;
    if (!folder && !isRegular(status) &&
        !(S_ISBLK(status.st_mode) && isOpticalDrive(path, status))) {
        return nullptr;
    }

    why = ReaderTrouble::Filter;
    if (policy.filter.empty()) return nullptr;

    why = ReaderTrouble::Landlock;
    const int abi = landlockAbi();
    if (abi < 0) return nullptr;
    std::unique_ptr<ReaderConfinement> confined(new ReaderConfinement);
    const std::string real = realPath(program);
    const std::string origin = real.substr(0, real.rfind('/'));  // the program's folder
    const std::vector<std::string> libraries = libraryFolders(programFd.get(), origin);
    if (abi > 0) {
        confined->m_ruleset = Fd(buildRuleset(abi, programFd.get(), interpreterFd.get(), libraries,
                                              readable.get(), folder));
        if (confined->m_ruleset.get() < 0) return nullptr;
    }
    why = ReaderTrouble::None;

    ChildConfinement& child = confined->m_child;
    child = childConfinement(confined->m_ruleset.get(), policy.filter);
    int refusal[2];
    int hands[2];
    if (::pipe2(refusal, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    confined->m_refusalRead = Fd(refusal[0]);
    confined->m_refusalWrite = Fd(refusal[1]);
    child.refusal = refusal[1];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, hands) != 0) return nullptr;
    confined->m_execHand = Fd(hands[1]);
    child.execHand = hands[1];
    allowOneExec(Fd(hands[0]));

    if (ownRootWanted()) {
        std::vector<Fd> held;
        std::vector<InRoot> wanted = {{programFd.get(), program, false},
                                      {readable.get(), path, S_ISDIR(status.st_mode)}};
        if (!interpreter->empty()) wanted.push_back({interpreterFd.get(), *interpreter, false});
        for (const std::string& library : libraries) {
            Fd fd(::open(library.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (fd.get() < 0) continue;
            wanted.push_back({fd.get(), library, true});
            held.push_back(std::move(fd));
        }
        confined->m_root = planRoot(wanted);
        if (confined->m_root) {
            // The descriptors its binds come from stay open as long as it may start.
            for (Fd* fd : {&programFd, &readable, &interpreterFd}) held.push_back(std::move(*fd));
            confined->m_held = std::move(held);
            confined->m_uidMap =
                std::to_string(::getuid()) + ' ' + std::to_string(::getuid()) + " 1";
            confined->m_gidMap =
                std::to_string(::getgid()) + ' ' + std::to_string(::getgid()) + " 1";
            child.root = confined->m_root->steps.data();
            child.rootSteps = unsigned(confined->m_root->steps.size());
            child.uidMap = confined->m_uidMap.c_str();
            child.gidMap = confined->m_gidMap.c_str();
        }
    }
    return confined;
}

ReaderConfinement::~ReaderConfinement() = default;

void ReaderConfinement::enter() const noexcept {
    if (!confineChild(m_child)) refuseInChild(m_child.refusal);
}

void ReaderConfinement::started() {
    m_execHand = Fd();
    m_refusalWrite = Fd();
}

bool ReaderConfinement::childRefused() const {
    char byte;
    return ::read(m_refusalRead.get(), &byte, 1) == 1;
}

}  // namespace confinement
