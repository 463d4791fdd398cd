#include "reader_confinement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "elf_program.h"
#include "file_descriptor.h"
#include "landlock_rules.h"

namespace confinement {
namespace {

bool isRegular(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

std::unique_ptr<const ReaderConfinement> ReaderConfinement::prepare(const std::string& program,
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
    const Fd programFd(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
    if (programFd.get() < 0 || ::fstat(programFd.get(), &status) != 0 || !isRegular(status)) {
        return nullptr;
    }
    const std::optional<std::string> interpreter = elfInterpreter(programFd.get());
    if (!interpreter) return nullptr;
    const Fd interpreterFd(interpreter->empty() ? -1
                                                : ::open(interpreter->c_str(), O_PATH | O_CLOEXEC));
    if (!interpreter->empty() &&
        (interpreterFd.get() < 0 || ::fstat(interpreterFd.get(), &status) != 0 ||
         !isRegular(status))) {
        return nullptr;
    }
    why = ReaderTrouble::None;
    if (path.find('\0') != std::string::npos) return nullptr;
    const Fd readable(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (readable.get() < 0 || ::fstat(readable.get(), &status) != 0) return nullptr;
    const bool folder = policy.readsFolders && S_ISDIR(status.st_mode);
    if (!folder && !isRegular(status) && !S_ISBLK(status.st_mode)) return nullptr;

    why = ReaderTrouble::Filter;
    if (policy.filter.empty()) return nullptr;

    why = ReaderTrouble::Landlock;
    const int abi = landlockAbi();
    if (abi < 0) return nullptr;
    int ruleset = -1;
    if (abi > 0) {
        std::string origin;
        if (char* real = ::realpath(program.c_str(), nullptr)) {
            origin = real;
            origin.erase(origin.rfind('/'));
            std::free(real);
        }
        ruleset = buildRuleset(abi, programFd.get(), interpreterFd.get(),
                               libraryFolders(programFd.get(), origin), readable.get(), folder);
        if (ruleset < 0) return nullptr;
    }
    why = ReaderTrouble::None;
    return std::unique_ptr<const ReaderConfinement>(
        new ReaderConfinement(childConfinement(ruleset, policy.filter)));
}

ReaderConfinement::~ReaderConfinement() {
    if (m_child.ruleset >= 0) ::close(m_child.ruleset);
}

void ReaderConfinement::enter() const noexcept {
    if (!confineChild(m_child)) refuseInChild();
}

}  // namespace confinement
