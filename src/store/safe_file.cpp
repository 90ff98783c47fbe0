#include "safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace rerador::store {

const FileCalls posix_file_calls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::read,
    ::write,
    ::fsync,
    ::close,
    ::rename,
    ::unlink,
    ::mkdir,
    ::flock,
    [](int dir, const char* path, int flags, mode_t mode) {
        return ::openat(dir, path, flags, mode);
    },
    ::renameat,
    ::unlinkat,
};
FileCalls file_calls = posix_file_calls;

namespace {

// Files and folders made here are the player's alone.
constexpr mode_t file_mode = 0600;
constexpr mode_t folder_mode = 0700;
constexpr char app_folder[] = "rerador";
constexpr std::chrono::milliseconds lock_poll{10};

std::string describe(const char* step, const std::string& path, int error_number)
{
    return std::string("cannot ") + step + " " + path + ": " + std::strerror(error_number);
}

// An XDG base folder, or HOME + FALLBACK; empty when neither is usable.
std::string base_folder(const char* xdg_variable, const char* fallback)
{
    const char* xdg = std::getenv(xdg_variable);
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/" + app_folder;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return "";
    }
    return std::string(home) + "/" + fallback + "/" + app_folder;
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

int open_retrying(const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = file_calls.open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int open_at_retrying(int dir, const char* name, int flags, mode_t mode)
{
    int fd;
    do {
        fd = file_calls.openat(dir, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Every file the game writes is made new, never through a symlink someone
// put in its place.
constexpr int NEW_FILE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Writes all of CONTENTS, going on after short writes.
bool write_all(int fd, const std::string& contents)
{
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t wrote = file_calls.write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Flushes a folder's entries, so that a rename inside it survives a power loss.
bool flush_folder(const std::string& dir, std::string& error)
{
    const int fd = open_retrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        error = describe("open the folder", dir, errno);
        return false;
    }
    const bool flushed = file_calls.fsync(fd) == 0;
    const int saved = errno;
    file_calls.close(fd);
    if (!flushed) {
        error = describe("flush the folder", dir, saved);
    }
    return flushed;
}

constexpr char temporary_mark[] = ".new-";

// A name beside PATH that no other writer, in this process or another, uses.
std::string temporary_name(const std::string& path)
{
    static unsigned counter = 0;
    ++counter;
    return path + temporary_mark + std::to_string(static_cast<long>(::getpid())) + "-" +
           std::to_string(counter);
}

// Whether NAME is a new file that a writer of TARGET left (TARGET.new-PID-N)
// and that writer is gone: a process that still runs may be writing it.
bool is_leftover_of_gone_writer(const std::string& name, const std::string& target)
{
    const std::string prefix = target + temporary_mark;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    constexpr std::size_t MOST_PID_DIGITS = 9;
    if (dash == 0 || dash == std::string::npos || dash > MOST_PID_DIGITS ||
        rest.find_first_not_of("0123456789") != dash ||
        rest.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
        dash + 1 == rest.size()) {
        return false;
    }
    const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Writes CONTENTS to the new file TEMPORARY and renames it over TARGET, both
// names taken in the folder DIR (AT_FDCWD: as paths); SHOWN names TARGET in
// the error. On a failure the new file is removed and TARGET untouched.
bool write_and_rename(int dir, const std::string& temporary, const std::string& target,
                      const std::string& shown_temporary, const std::string& shown,
                      const std::string& contents, std::string& error)
{
    const int fd = open_at_retrying(dir, temporary.c_str(), NEW_FILE_FLAGS, file_mode);
    if (fd < 0) {
        error = describe("create", shown_temporary, errno) + "; " + shown + " is unchanged";
        return false;
    }
    // Written, flushed, closed and renamed, or the first step that failed.
    const char* failed_step = nullptr;
    int failure = 0;
    if (!write_all(fd, contents)) {
        failed_step = "write";
        failure = errno;
    } else if (file_calls.fsync(fd) != 0) {
        failed_step = "flush";
        failure = errno;
    }
    if (file_calls.close(fd) != 0 && failed_step == nullptr) {
        failed_step = "close";
        failure = errno;
    }
    if (failed_step == nullptr &&
        file_calls.renameat(dir, temporary.c_str(), dir, target.c_str()) != 0) {
        failed_step = "rename";
        failure = errno;
    }
    if (failed_step != nullptr) {
        error = describe(failed_step, shown_temporary, failure) + "; " + shown + " is unchanged";
        file_calls.unlinkat(dir, temporary.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace

std::string data_folder()
{
    return base_folder("XDG_DATA_HOME", ".local/share");
}

std::string config_folder()
{
    return base_folder("XDG_CONFIG_HOME", ".config");
}

std::string now_text(const char* format, bool utc)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[64];
    if ((utc ? gmtime_r(&now, &parts) : localtime_r(&now, &parts)) == nullptr ||
        std::strftime(text, sizeof text, format, &parts) == 0) {
        return "unknown";
    }
    return text;
}

bool make_folders(const std::string& dir, std::string& error)
{
    if (dir.empty()) {
        error = "no folder for the player's files: neither XDG nor HOME is set";
        return false;
    }
    // Each prefix ending before a slash, then the whole path.
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? dir : dir.substr(0, end);
        if (!part.empty() && file_calls.mkdir(part.c_str(), folder_mode) != 0 && errno != EEXIST) {
            error = describe("create the folder", part, errno);
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return true;
}

ReadResult read_file(const std::string& path, std::size_t limit, std::string& contents,
                     std::string& error)
{
    contents.clear();
    // A named pipe or a device could block or never end: only a plain file is
    // read. Opened without blocking, so that a pipe with no writer is refused
    // rather than waited for.
    const int fd = open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::missing;
        }
        error = describe("open", path, errno);
        return ReadResult::failed;
    }
    struct stat info {};
    const bool examined = fstat(fd, &info) == 0;
    if (!examined || !S_ISREG(info.st_mode)) {
        error = examined ? path + ": not a file" : describe("examine", path, errno);
        file_calls.close(fd);
        return ReadResult::failed;
    }
    // One byte past the limit tells a file at the limit from a larger one.
    constexpr std::size_t chunk = 16 * 1024;
    char buffer[chunk];
    ReadResult result = ReadResult::ok;
    for (;;) {
        const std::size_t room = limit + 1 - contents.size();
        const ssize_t got = file_calls.read(fd, buffer, room < chunk ? room : chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = describe("read", path, errno);
            result = ReadResult::failed;
            break;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
        if (contents.size() > limit) {
            error = path + " is larger than " + std::to_string(limit) + " bytes";
            result = ReadResult::too_large;
            break;
        }
    }
    file_calls.close(fd);
    if (result != ReadResult::ok) {
        contents.clear();
    }
    return result;
}

bool write_file_atomically(const std::string& path, const std::string& contents, std::string& error)
{
    const std::string temporary = temporary_name(path);
    if (!write_and_rename(AT_FDCWD, temporary, path, temporary, path, contents, error)) {
        return false;
    }
    if (!flush_folder(folder_of(path), error)) {
        error += "; " + path + " holds the new contents, but a power loss may bring back the old";
        return false;
    }
    return true;
}

namespace {

// The names an open listing gives, without "." and ".."; closes it.
std::vector<std::string> names_listed(DIR* listing)
{
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(listing);
    return names;
}

}  // namespace

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    return names_listed(listing);
}

void remove_leftovers(const std::string& path)
{
    const std::string dir = folder_of(path);
    const std::string target = path.substr(path.rfind('/') + 1);
    for (const std::string& name : names_in(dir)) {
        if (is_leftover_of_gone_writer(name, target)) {
            file_calls.unlink((dir + "/" + name).c_str());
        }
    }
}

std::string move_aside(const std::string& path, std::string& error)
{
    // The name is claimed by creating it exclusively, then the damaged file
    // replaces that empty claim: no other file is ever overwritten.
    const std::string base = path + ".damaged-" + now_text("%Y%m%d-%H%M%S", false);
    constexpr int most_tries = 1000;
    for (int n = 1; n <= most_tries; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        const int fd = open_retrying(aside.c_str(), NEW_FILE_FLAGS, file_mode);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            error = describe("create", aside, errno);
            return "";
        }
        file_calls.close(fd);
        if (file_calls.rename(path.c_str(), aside.c_str()) != 0) {
            error = describe("move aside", path, errno) + " (to " + aside + ")";
            file_calls.unlink(aside.c_str());
            return "";
        }
        return aside;
    }
    error = "cannot move aside " + path + ": every name beside it is taken";
    return "";
}

FileLock::FileLock(const std::string& lock_path, int wait_ms)
{
    // Never through a symlink: a link left in the lock's place must not make
    // the game create or open whatever it points to.
    fd_ = open_retrying(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, file_mode);
    if (fd_ < 0) {
        error_ = describe("open the lock file", lock_path, errno);
        return;
    }
    // Polled rather than blocking, so that the wait has an end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (file_calls.flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = describe("lock", lock_path, errno);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "cannot lock " + lock_path + ": another game held it for " +
                     std::to_string(wait_ms) + " ms";
            return;
        }
        std::this_thread::sleep_for(lock_poll);
    }
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) {
        file_calls.close(fd_);
    }
}

Folder::Folder(const std::string& path) : path_(path)
{
    fd_ = open_retrying(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = errno == ELOOP || errno == ENOTDIR
                     ? path + " is not a folder of its own (a symlink or a file is in its place)"
                     : describe("open the folder", path, errno);
    }
}

Folder::~Folder()
{
    if (fd_ >= 0) {
        file_calls.close(fd_);
    }
}

std::vector<std::string> Folder::names() const
{
    std::vector<std::string> names;
    // The listing reads through its own descriptor of the same folder.
    const int listed =
        fd_ < 0 ? -1 : open_at_retrying(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (listing == nullptr) {
        if (listed >= 0) {
            file_calls.close(listed);
        }
        return names;
    }
    return names_listed(listing);
}

bool Folder::write_atomically(const std::string& name, const std::string& contents,
                              std::string& error) const
{
    const std::string shown = path_ + "/" + name;
    if (fd_ < 0) {
        error = error_ + "; " + shown + " is not written";
        return false;
    }
    const std::string temporary = temporary_name(name);
    if (!write_and_rename(fd_, temporary, name, path_ + "/" + temporary, shown, contents, error)) {
        return false;
    }
    if (file_calls.fsync(fd_) != 0) {
        error = describe("flush the folder", path_, errno) + "; " + shown +
                " holds the new contents, but a power loss may bring back the old";
        return false;
    }
    return true;
}

bool Folder::remove(const std::string& name) const
{
    return fd_ >= 0 && name.find('/') == std::string::npos && name != "." && name != ".." &&
           file_calls.unlinkat(fd_, name.c_str(), 0) == 0;
}

void Folder::remove_leftovers(const std::string& suffix) const
{
    for (const std::string& name : names()) {
        const std::size_t mark = name.find(std::string(suffix) + temporary_mark);
        if (mark != std::string::npos &&
            is_leftover_of_gone_writer(name, name.substr(0, mark + suffix.size()))) {
            remove(name);
        }
    }
}

}  // namespace rerador::store
