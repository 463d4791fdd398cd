#include "settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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

// Devices and pipes cannot be replaced: write into them as they are.
int writeInPlace(const std::string& path, const std::string& content) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (!file.open()) return kCannotOpenForWriting;
    if (!writeAll(file.get(), content)) return writeError();
    return file.close() ? 0 : writeError();
}

// The name the new file must end up under: a link's target, so the link stays.
std::string finalPath(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::realpath(path.c_str(), resolved)) {
        return resolved;
    }
    return path;
}

// Permissions for the new file: the old file's, or what a new file would get.
mode_t newFileMode(const std::string& path) {
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int writeBeside(const std::string& path, const std::string& content) {
    const std::string target = finalPath(path);
    std::string temporary = target + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (!file.open()) return kCannotOpenForWriting;
    const bool written = ::fchmod(file.get(), newFileMode(target)) == 0 &&
                         writeAll(file.get(), content) && ::fsync(file.get()) == 0;
    int error = written ? 0 : writeError();
    if (!file.close() && error == 0) error = writeError();
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = writeError();
    if (error != 0) ::unlink(temporary.c_str());
    return error;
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
    struct stat info;
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return kCannotOpenForWriting;
    if (exists && !S_ISREG(info.st_mode)) return writeInPlace(path, fileContent(language));
    return writeBeside(path, fileContent(language));
}
