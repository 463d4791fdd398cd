#include "root_plan.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace confinement {
namespace {

struct Entry {
    std::string path;
    RootStep::Kind kind;  // Bind or Link
    bool folder = false;
    std::string from;
    int fd = -1;
};

bool isUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

bool isPlainPath(const std::string& path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    std::size_t from = 1;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        from = slash + 1;
    }
    return true;
}

std::unique_ptr<const RootPlan> planRoot(const std::vector<InRoot>& wanted) {
    auto plan = std::make_unique<RootPlan>();
    std::vector<Entry> entries;
    const auto bindSystem = [&](const char* path, bool folder) {
        Fd fd(::open(path, O_PATH | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
        if (fd.get() < 0) return;
        entries.push_back({path, RootStep::Bind, folder, path, fd.get()});
        plan->held.push_back(std::move(fd));
    };
    bindSystem("/usr", true);
    bindSystem("/etc/ld.so.cache", false);
    // Debian's alternatives: links in /usr lead through it (libblas.so.3, say).
    bindSystem("/etc/alternatives", true);
    // Where /lib and its kin are links into /usr, the same links.
    for (const char* folder : {"/lib", "/lib64", "/lib32"}) {
        struct stat status;
        if (::lstat(folder, &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) bindSystem(folder, true);
        if (!S_ISLNK(status.st_mode)) continue;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(folder, text, sizeof text);
        if (length > 0 && std::size_t(length) < sizeof text)
            entries.push_back(
                {folder, RootStep::Link, false, std::string(text, std::size_t(length))});
    }
    for (const InRoot& thing : wanted) {
        if (!isPlainPath(thing.path)) return nullptr;
        entries.push_back({thing.path, RootStep::Bind, thing.folder, thing.path, thing.fd});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    // A thing inside another that is placed, or behind a link, is there already.
    std::vector<Entry> placed;
    for (Entry& entry : entries) {
        const bool there = std::any_of(placed.begin(), placed.end(), [&](const Entry& outer) {
            return entry.path == outer.path || isUnder(entry.path, outer.path);
        });
        if (!there) placed.push_back(std::move(entry));
    }

    std::vector<std::string> folders;
    for (const Entry& entry : placed) {
        for (std::size_t slash = entry.path.find('/', 1); slash != std::string::npos;
             slash = entry.path.find('/', slash + 1)) {
            folders.push_back(entry.path.substr(0, slash));
        }
        if (entry.kind == RootStep::Bind && entry.folder) folders.push_back(entry.path);
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());

    const auto step = [&plan](RootStep::Kind kind, const std::string& path, const std::string& from,
                              int fd) {
        const char* inRoot = plan->texts.emplace_back(kRootBuiltIn + path).c_str();
        const char* source = from.empty() ? nullptr : plan->texts.emplace_back(from).c_str();
        plan->steps.push_back({kind, inRoot, source, fd});
    };
    for (const std::string& folder : folders) step(RootStep::Folder, folder, {}, -1);
    for (const Entry& entry : placed) {
        if (entry.kind == RootStep::Bind && !entry.folder) step(RootStep::File, entry.path, {}, -1);
    }
    unsigned binds = 0;
    for (const RootStep::Kind kind : {RootStep::Link, RootStep::Bind}) {
        for (const Entry& entry : placed) {
            if (entry.kind != kind) continue;
            step(kind, entry.path, entry.from, entry.fd);
            if (kind == RootStep::Bind && ++binds > kMostBinds) return nullptr;
        }
    }
    return plan;
}

}  // namespace confinement
