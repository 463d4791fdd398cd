#include "settingsfile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "io_error.h"
#include "language_setting.h"

namespace fs = std::filesystem;

// The umask is the whole process's: changing it even for a moment may give a file
// that another thread creates meanwhile the wrong permissions. Every call is counted.
std::atomic<int> umaskCalls{0};

extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    static const auto real = reinterpret_cast<mode_t (*)(mode_t)>(dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

namespace {

// A fresh folder that others may enter, holding the settings file.
class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/mirandel-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string file() const { return (m_folder / kSettingsFileName).string(); }
    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string content() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), {}));
    }

    fs::path m_folder;
};

// Whether an id is mapped into this process's user namespace (all are, outside one).
bool mapped(const char* map, unsigned id) {
    std::ifstream in(map);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        unsigned long inside = 0, outside = 0, count = 0;
        if (fields >> inside >> outside >> count && id >= inside && id - inside < count)
            return true;
    }
    return false;
}

// The user the restricted child becomes when the tests run as root: nobody, where
// this user namespace has nobody in it. Without one the child is the user running
// the tests, and nothing can belong to another user.
std::optional<std::pair<uid_t, gid_t>> secondUser() {
    if (::geteuid() != 0) return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    if (!mapped("/proc/self/uid_map", uid) || !mapped("/proc/self/gid_map", gid))
        return std::nullopt;
    return std::pair{uid, gid};
}

constexpr const char* kNoSecondUser =
    "needs a second user: run the tests as root, or give the user subordinate ids "
    "(/etc/subuid, /etc/subgid and Debian's uidmap) for a user namespace that has one";

std::pair<uid_t, gid_t> restrictedUser() {
    return secondUser().value_or(std::pair{::geteuid(), ::getegid()});
}

// Gives a file or folder to the restricted user.
void giveToRestrictedUser(const fs::path& path) {
    const auto [uid, gid] = restrictedUser();
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// Leaves the process no capabilities: root of a user namespace without a second
// user stays its own uid, and file permissions bind it only once they are gone.
bool dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capset, &header, none) == 0;
}

// Runs `work` in a child process that file permissions bind even when the
// tests run as root (root gives up its rights by becoming the second user, or
// its capabilities where there is none); returns what `work` returned.
int inRestrictedChild(const std::function<int()>& work, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (const auto other = secondUser()) {
            const auto [uid, gid] = *other;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                ::setresuid(uid, uid, uid) != 0) {
                ::_exit(250);
            }
        } else if (!dropCapabilities()) {
            ::_exit(251);
        }
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::int32_t language;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCases : public SettingsFolder, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCases, ReadsLineTwo) {
    put(GetParam().bytes);
    std::int32_t language = -99;
    ASSERT_TRUE(settingsFileExists(file()));
    EXPECT_EQ(readLanguageFile(file(), &language), 0);
    EXPECT_EQ(language, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadCases,
    testing::Values(
        ReadCase{"German", "[Language]\r\n1\r\n", 1}, ReadCase{"English", "[Language]\r\n2\r\n", 2},
        ReadCase{"BlankInFront", "[Language]\r\n 2\r\n", 2},
        ReadCase{"BlankBehind", "[Language]\r\n2 \r\n", 2},
        ReadCase{"TrailingLetter", "[Language]\r\n2x\r\n", 2},
        ReadCase{"Zero", "[Language]\r\n0\r\n", 0}, ReadCase{"Three", "[Language]\r\n3\r\n", 3},
        ReadCase{"Word", "[Language]\r\nEnglish\r\n", 0},
        ReadCase{"EmptyLine", "[Language]\r\n\r\n", 0}, ReadCase{"OneLine", "[Language]\r\n", 0},
        ReadCase{"NoLineEndAtAll", "[Language]", 0}, ReadCase{"EmptyFile", "", 0},
        ReadCase{"LineOneAnything", "\xff\xfe junk\r\n2\r\n", 2},
        ReadCase{"LineOneEmpty", "\r\n2\r\n", 2}, ReadCase{"LfOnly", "[Language]\n2\n", 2},
        ReadCase{"LoneCrIsDropped", "[Language]\n\r2\r\r\n", 2},
        ReadCase{"LoneCrDoesNotEndALine", "[Language]\r2\r\n7\r\n", 7},
        ReadCase{"NoFinalLineEnd", "[Language]\r\n2", 2},
        ReadCase{"LaterLinesIgnored", "[Language]\r\n2\r\n1\r\n", 2},
        ReadCase{"Negative", "[Language]\r\n-7\r\n", -7},
        ReadCase{"Hexadecimal", "[Language]\r\n$FFFFFFFF\r\n", -1},
        ReadCase{"Wraps", "[Language]\r\n2147483649\r\n", -2147483647},
        ReadCase{"BinaryBytes", std::string("[Lang\0uage]\r\n2\0\x01\r\n", 19), 2},
        ReadCase{"VeryLongLineOne",
                 std::string(300000, 'L') + "\r\n" + std::string(100000, ' ') + "2", 2}));

TEST_F(SettingsFolder, DirectoryOfThatNameIsNoFile) {
    fs::create_directory(file());
    EXPECT_FALSE(settingsFileExists(file()));
    EXPECT_EQ(writeLanguageFile(file(), 1), 103);
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SettingsFolder, MissingFileIsNoFile) { EXPECT_FALSE(settingsFileExists(file())); }

TEST_F(SettingsFolder, WritesExactBytes) {
    for (const std::int32_t language : {1, 2, 0, -7, 2147483647}) {
        ASSERT_EQ(writeLanguageFile(file(), language), 0);
        EXPECT_EQ(content(), "[Language]\r\n" + std::to_string(language) + "\r\n");
    }
    EXPECT_EQ(content().size(), 24u);
    ASSERT_EQ(writeLanguageFile(file(), 1), 0);
    EXPECT_EQ(content().size(), 15u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(SettingsFolder, ReplacingKeepsPermissionsAndLinks) {
    put("old");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(writeLanguageFile(file(), 2), 0);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const fs::path real = m_folder / "real.ini";
    fs::rename(file(), real);
    fs::create_symlink(real, file());
    ASSERT_EQ(writeLanguageFile(file(), 1), 0);
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(content(), "[Language]\r\n1\r\n");
}

TEST_F(SettingsFolder, NewFileTakesWhatTheUmaskLeavesWithoutChangingIt) {
    const mode_t previous = ::umask(027);
    umaskCalls = 0;
    const int error = writeLanguageFile(file(), 1);
    const int calls = umaskCalls;
    ::umask(previous);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SettingsFolder, UnreadableFileReportsCannotOpen) {
    put("[Language]\r\n2\r\n");
    fs::permissions(file(), fs::perms::none);
    EXPECT_EQ(inRestrictedChild([&] {
                  std::int32_t language = 0;
                  const int error = readLanguageFile(file(), &language);
                  return language == 0 && settingsFileExists(file()) ? error : 200;
              }),
              104);
}

TEST_F(SettingsFolder, UnwritableFolderReportsCannotOpenAndKeepsOldFile) {
    if (!secondUser()) GTEST_SKIP() << kNoSecondUser;
    put("[Language]\r\n2\r\n");
    EXPECT_EQ(inRestrictedChild([&] { return writeLanguageFile(file(), 1); }), 103);
    EXPECT_EQ(content(), "[Language]\r\n2\r\n");
}

TEST_F(SettingsFolder, FullDiskReportsNoSpace) {
    fs::create_symlink("/dev/full", file());
    EXPECT_EQ(writeLanguageFile(file(), 1), 101);
    EXPECT_TRUE(fs::is_symlink(file())) << "the device is written, never replaced";
}

// A settings file that is a link to a file not made yet, as dotfile managers leave
// it: the write makes the file the link names, through a chain of links, each
// relative to its own folder, and every link stays as it was.
struct LinkCase {
    const char* name;
    std::vector<std::string> folders;                        // made first
    std::vector<std::pair<std::string, std::string>> links;  // the link, what it holds
    int error;
    std::string made;  // the file made, or none
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkCases : public SettingsFolder, public testing::WithParamInterface<LinkCase> {
protected:
    // Every name under the folder, links not followed.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            found.insert(entry.path().lexically_relative(m_folder).string());
        return found;
    }
};

TEST_P(LinkCases, WritesWhereTheLinkLeadsAndKeepsIt) {
    const LinkCase& c = GetParam();
    std::set<std::string> expected;
    for (const std::string& folder : c.folders) {
        fs::create_directory(m_folder / folder);
        expected.insert(folder);
    }
    // "@" stands for the folder, for a link that holds an absolute name.
    const auto held = [&](std::string target) {
        return target[0] == '@' ? m_folder.string() + target.substr(1) : target;
    };
    for (const auto& [link, target] : c.links) {
        fs::create_symlink(held(target), m_folder / link);
        expected.insert(link);
    }
    if (!c.made.empty()) expected.insert(c.made);

    const mode_t previous = ::umask(027);
    const int error = writeLanguageFile(file(), 1);
    ::umask(previous);

    EXPECT_EQ(error, c.error);
    for (const auto& [link, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(m_folder / link)) << link;
        EXPECT_EQ(fs::read_symlink(m_folder / link), held(target)) << link;
    }
    EXPECT_EQ(names(), expected) << "nothing else is made, no temporary file is left";
    if (c.made.empty()) return;
    const fs::path made = m_folder / c.made;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made)));
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(content(), "[Language]\r\n1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkCases,
    testing::Values(
        LinkCase{"ToAFileNotMadeYet",
                 {"dotfiles"},
                 {{kSettingsFileName, "dotfiles/real.ini"}},
                 0,
                 "dotfiles/real.ini"},
        LinkCase{"AbsoluteToAFileNotMadeYet",
                 {"dotfiles"},
                 {{kSettingsFileName, "@/dotfiles/real.ini"}},
                 0,
                 "dotfiles/real.ini"},
        // The second link holds a name relative to its own folder, "a", where "b/real.ini"
        // is another file than the one beside the first link.
        LinkCase{"ChainOfLinks",
                 {"a", "a/b", "b"},
                 {{kSettingsFileName, "a/first.ini"}, {"a/first.ini", "b/real.ini"}},
                 0,
                 "a/b/real.ini"},
        LinkCase{"ToAFolderNotMadeYet", {}, {{kSettingsFileName, "nowhere/real.ini"}}, 103, ""},
        LinkCase{"Loop",
                 {},
                 {{kSettingsFileName, "other.ini"}, {"other.ini", kSettingsFileName}},
                 103,
                 ""},
        LinkCase{"ToItself", {}, {{kSettingsFileName, kSettingsFileName}}, 103, ""}));

// The old file is replaced only by a complete new one.
TEST_F(SettingsFolder, FailingWriteLeavesOldFileAndNoTemporary) {
    put("[Language]\r\n2\r\n");
    giveToRestrictedUser(file());
    fs::permissions(m_folder, fs::perms::all);
    const int error = inRestrictedChild([&] { return writeLanguageFile(file(), 1); }, 5);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(content(), "[Language]\r\n2\r\n");
    EXPECT_EQ(entries(), 1u);
}

// What an existing file is, checked before and after a write.
struct FileFacts {
    std::string bytes;
    ino_t inode;
    mode_t mode;
    nlink_t links;
    uid_t owner;
    gid_t group;
};

// The user's file is replaced only where a new file keeps what the old one
// was; anywhere else it is written in place, or refused as before.
struct WriteCase {
    const char* name;
    mode_t folderMode;
    bool folderIsTheUsers;
    mode_t fileMode;
    bool fileIsTheUsers;
    bool secondLink;
    int error;      // what the write returns
    bool replaced;  // a new file took the name (else: written in place or untouched)
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteCases : public SettingsFolder, public testing::WithParamInterface<WriteCase> {
protected:
    FileFacts facts() const {
        struct stat info {};
        EXPECT_EQ(::stat(file().c_str(), &info), 0);
        return {content(),     info.st_ino, info.st_mode & 07777,
                info.st_nlink, info.st_uid, info.st_gid};
    }
};

TEST_P(WriteCases, KeepsWhatTheFileIs) {
    const WriteCase& c = GetParam();
    if ((!c.folderIsTheUsers || !c.fileIsTheUsers) && !secondUser()) GTEST_SKIP() << kNoSecondUser;
    const std::string old = "[Language]\r\n2\r\n", written = "[Language]\r\n1\r\n";
    put(old);
    if (c.fileIsTheUsers) giveToRestrictedUser(file());
    if (c.folderIsTheUsers) giveToRestrictedUser(m_folder);
    const fs::path other = m_folder / "other.ini";
    if (c.secondLink) fs::create_hard_link(file(), other);
    ASSERT_EQ(::chmod(file().c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), c.folderMode), 0);
    const FileFacts before = facts();
    const std::size_t entriesBefore = entries();

    EXPECT_EQ(inRestrictedChild([&] { return writeLanguageFile(file(), 1); }), c.error);

    const FileFacts after = facts();
    EXPECT_EQ(after.bytes, c.error == 0 ? written : old);
    EXPECT_EQ(after.inode != before.inode, c.replaced);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(entries(), entriesBefore) << "no temporary file is left behind";
    ::chmod(m_folder.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteCases,
    testing::Values(
        WriteCase{"PlainFileOfOursIsReplaced", 0755, true, 0640, true, false, 0, true},
        WriteCase{"ReadOnlyFileIsRefused", 0755, true, 0444, true, false, 103, false},
        WriteCase{"FolderTakesNoNewFile", 0555, true, 0644, true, false, 0, false},
        WriteCase{"ReadOnlyFolderOfAnotherUser", 0755, false, 0644, true, false, 0, false},
        WriteCase{"ReadOnlyFileInReadOnlyFolder", 0555, true, 0444, true, false, 103, false},
        WriteCase{"SecondHardLinkStaysTheSameFile", 0755, true, 0644, true, true, 0, false},
        WriteCase{"AnotherUsersWritableFileKeepsItsOwner", 0777, false, 0666, false, false, 0,
                  false},
        WriteCase{"AnotherUsersFileIsRefused", 0777, false, 0644, false, false, 103, false}));

// A tmpfs of its own in a private mount namespace; a container may not allow it.
class TinyDisk {
public:
    TinyDisk(const fs::path& at, int inodes) : m_at(at) {
        const std::string options = "size=64k,mode=0755,nr_inodes=" + std::to_string(inodes);
        m_mounted = ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TinyDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool mounted() const { return m_mounted; }

    // Takes every inode left.
    void fill() const {
        for (int i = 0;; ++i) {
            const std::string name = (m_at / ("filler" + std::to_string(i))).string();
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) break;
            ::close(fd);
        }
    }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// No inode for a new file: the old one is written in place; a missing one
// cannot be made, and that is a full disk.
TEST_F(SettingsFolder, DiskOutOfInodes) {
    TinyDisk disk(m_folder, 8);
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a tmpfs, which takes root or a user namespace, and "
                        "neither is allowed here";
    put("[Language]\r\n2\r\n");
    disk.fill();
    struct stat before {
    }, after{};
    ::stat(file().c_str(), &before);
    const std::size_t entriesBefore = entries();
    EXPECT_EQ(writeLanguageFile(file(), 1), 0);
    ::stat(file().c_str(), &after);
    EXPECT_EQ(content(), "[Language]\r\n1\r\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_EQ(writeLanguageFile((m_folder / "new.ini").string(), 1), 101);
}

// A socket of that name is there but opens for nobody, not even root.
void makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_F(SettingsFolder, LanguageIsReadAtStartAndWrittenOnQuit) {
    LanguageSetting setting(file());
    std::int32_t language = 0;
    ASSERT_EQ(setting.readAtStart(&language), 0);
    EXPECT_EQ(language, 1) << "no file: German";
    ASSERT_EQ(setting.writeOnQuit(2), 0);
    EXPECT_EQ(content(), "[Language]\r\n2\r\n");

    put("[Language]\r\n7\r\n");
    ASSERT_EQ(setting.readAtStart(&language), 0);
    EXPECT_EQ(language, 7);
    ASSERT_EQ(setting.writeOnQuit(language), 0);
    EXPECT_EQ(content(), "[Language]\r\n7\r\n") << "an unknown number is kept";
}

// What could not be read is not written over, until the user picks a language.
TEST_F(SettingsFolder, UnreadFileIsLeftAloneUntilALanguageIsChosen) {
    makeSocket(file());
    LanguageSetting setting(file());
    std::int32_t language = 0;
    EXPECT_EQ(setting.readAtStart(&language), 104);
    EXPECT_EQ(language, 0);
    EXPECT_EQ(setting.writeOnQuit(0), 0);
    EXPECT_TRUE(fs::is_socket(file()));
    setting.chosen();
    EXPECT_EQ(setting.writeOnQuit(2), 103);
}

TEST(IoErrorText, NamesKnownNumbersAndCountsTheRest) {
    EXPECT_EQ(ioErrorText(2), "Datei nicht gefunden");
    EXPECT_EQ(ioErrorText(4), "Zu viele geöffnete Dateien");
    EXPECT_EQ(ioErrorText(101), "Zu wenig Speicherplatz");
    EXPECT_EQ(ioErrorText(103), "E/A-Fehler 103");
    EXPECT_EQ(ioErrorText(104), "E/A-Fehler 104");
}

}  // namespace

namespace {

constexpr const char* kInNamespace = "MIRANDEL_SETTINGS_TEST_IN_NAMESPACE";

// Runs a command quietly; its exit status, or -1.
int quietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// An ordinary user's run goes on as root of a user namespace of its own, where the
// tests give files away and take rights away as they do as root: with the user's
// subordinate ids nobody is a second user there, without them the tests that need
// one skip. Where there are no user namespaces it goes on as it is.
void becomeNamespaceRoot(char** argv) {
    ::setenv(kInNamespace, "1", 1);
    std::error_code error;
    const std::string self = fs::read_symlink("/proc/self/exe", error).string();
    if (error) return;
    for (const bool subordinateIds : {true, false}) {
        std::vector<std::string> unshare{"unshare", "--user", "--map-root-user"};
        if (subordinateIds) unshare.push_back("--map-auto");
        std::vector<std::string> probe = unshare;
        probe.push_back("true");
        if (quietly(probe) != 0) continue;
        unshare.push_back("--");
        unshare.push_back(self);
        for (char** arg = argv + 1; *arg; ++arg) unshare.push_back(*arg);
        std::vector<char*> args;
        for (std::string& arg : unshare) args.push_back(arg.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() != 0 && !std::getenv(kInNamespace)) becomeNamespaceRoot(argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
