#include "settingsfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "io_error.h"
#include "numtext.h"

namespace {

// Only the first two lines matter; a settings file is never this large, and
// the bound keeps a device or an endless file from hanging the start.
constexpr std::size_t kMostBytesRead = 1 << 20;

constexpr int kCannotOpenForReading = 104;
constexpr int kCannotOpenForWriting = 103;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool open() const { return m_fd >= 0; }
    // Closes now and reports whether that went well.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Splits lines at LF; a CR right before the LF ends the line too, any other
// CR is dropped from it.
class LineSplitter {
public:
    void feed(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size && m_lines < 2; ++i) take(data[i]);
    }
    bool done() const { return m_lines >= 2; }
    const std::string& second() const { return m_second; }

private:
    void take(char c) {
        if (c == '\n') {
            ++m_lines;
        } else if (c != '\r' && m_lines == 1) {
            m_second.push_back(c);
        }
    }
    int m_lines = 0;
    std::string m_second;
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string fileContent(std::int32_t language) {
    return "[Language]\r\n" + std::to_string(language) + "\r\n";
}

int writeError() { return ioErrorFromErrno(errno, IoDirection::kWriting); }

// Writes into the file as it is, truncating it: devices and pipes, and files
// that a new file cannot replace without changing what they are.
int writeInPlace(const std::string& path, const std::string& content) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.open()) {
        // Only a missing file can want an inode: no room for it is a full disk.
        return errno == ENOSPC || errno == EDQUOT ? writeError() : kCannotOpenForWriting;
    }
    if (!writeAll(file.get(), content)) return writeError();
    return file.close() ? 0 : writeError();
}

// Linux follows no more links than this in one name; a loop runs into it too.
constexpr int kMostLinksFollowed = 40;

// What the link at `path` names, relative to the link's folder; none when it is no link.
std::optional<std::string> linkTarget(const std::string& path) {
    char text[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) return std::nullopt;
    std::string target(text, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    return target;
}

// The name the new file must end up under: a link's target, so the link stays. A
// link to a file not made yet names the file to make, through a chain of links if
// need be. False for a loop or a chain too long to follow, which a write to the name
// cannot follow either.
bool finalPath(const std::string& path, std::string* target) {
    char resolved[PATH_MAX];
    *target = path;
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    if (::realpath(path.c_str(), resolved)) {
        *target = resolved;
        return true;
    }
    for (int links = 0; links < kMostLinksFollowed; ++links) {
        std::optional<std::string> next = linkTarget(*target);
        if (!next) return false;
        *target = std::move(*next);
        if (::lstat(target->c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    }
    return false;
}

// A new file under the old name is the same file to everyone only when the
// old one is a plain file of ours, with one name, that we may write anyway.
// Replacing anything else would write a file that may not be written, break
// a hard link or take another user's file.
bool replaceable(const struct stat& old) {
    return S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_uid == ::geteuid() &&
           (old.st_mode & S_IWUSR) != 0;
}

// Creates a file of its own beside `target`, with `mode` narrowed by the process's
// umask as for any new file; -1 with errno when the folder takes none.
int createBeside(const std::string& target, mode_t mode, std::string* name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) continue;
        std::string candidate = target + ".";
        for (const unsigned char byte : random) candidate += kLetters[byte % (sizeof kLetters - 1)];
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

enum class Outcome { kDone, kNoTemporary };

// Writes a temporary file beside the target and renames it over the target,
// so a failure leaves the old file as it was. kNoTemporary: the folder takes
// no new file (or not with the old file's group), nothing has been touched.
Outcome replace(const std::string& target, const struct stat* old, const std::string& content,
                int* error) {
    // A replacement starts private and takes the old file's permissions below; a
    // first file gets what the umask leaves, which the system applies itself.
    std::string temporary;
    Descriptor file(createBeside(target, old ? 0600 : 0666, &temporary));
    if (!file.open()) return Outcome::kNoTemporary;
    if (old) {
        struct stat made;
        if (::fstat(file.get(), &made) != 0 ||
            (made.st_gid != old->st_gid && ::fchown(file.get(), -1, old->st_gid) != 0)) {
            ::unlink(temporary.c_str());
            return Outcome::kNoTemporary;
        }
    }
    const bool written = (!old || ::fchmod(file.get(), old->st_mode & 07777) == 0) &&
                         writeAll(file.get(), content) && ::fsync(file.get()) == 0;
    *error = written ? 0 : writeError();
    if (!file.close() && *error == 0) *error = writeError();
    if (*error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) *error = writeError();
    if (*error != 0) ::unlink(temporary.c_str());
    return Outcome::kDone;
}

}  // namespace

bool settingsFileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

int readLanguageFile(const std::string& path, std::int32_t* language) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.open()) return kCannotOpenForReading;
    LineSplitter lines;
    char buffer[4096];
    for (std::size_t total = 0; !lines.done() && total < kMostBytesRead;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;  // an empty pipe: no more lines
        if (n < 0) return ioErrorFromErrno(errno, IoDirection::kReading);
        if (n == 0) break;
        lines.feed(buffer, static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
    }
    *language = IntegerFromText(lines.second());
    if (!file.close()) return ioErrorFromErrno(errno, IoDirection::kReading);
    return 0;
}

int writeLanguageFile(const std::string& path, std::int32_t language) {
    const std::string content = fileContent(language);
    std::string target;
    if (!finalPath(path, &target)) return kCannotOpenForWriting;
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return kCannotOpenForWriting;
    int error = 0;
    if ((!exists || replaceable(old)) &&
        replace(target, exists ? &old : nullptr, content, &error) == Outcome::kDone) {
        return error;
    }
    return writeInPlace(target, content);
}
