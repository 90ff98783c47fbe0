// Files a player would be upset to lose: where they live, how they are read
// with a bound, written so that a crash leaves the old or the new contents
// whole, set aside when damaged, and shared between two games through a lock.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace rerador::store {

// $XDG_DATA_HOME/rerador (default ~/.local/share/rerador) and
// $XDG_CONFIG_HOME/rerador (default ~/.config/rerador). A relative XDG value is
// ignored, as the XDG rules say. Empty when neither XDG nor HOME gives one.
std::string data_folder();
std::string config_folder();

// Now, written by strftime's FORMAT in UTC or else in local time; "unknown"
// when it cannot be told.
std::string now_text(const char* format, bool utc);

// Creates DIR and its missing parents (mode 0700 for the ones it makes).
bool make_folders(const std::string& dir, std::string& error);

// Reads a whole file of at most LIMIT bytes; never reads more than LIMIT + 1.
// Anything but a plain file (a folder, a named pipe, a device) fails at once.
enum class ReadResult { ok, missing, too_large, failed };
ReadResult read_file(const std::string& path, std::size_t limit, std::string& contents,
                     std::string& error);

// Writes a new file in PATH's folder, flushes it, renames it over PATH and
// flushes the folder. On a failure before the rename, PATH is untouched and the
// new file removed. A failure to flush the folder comes after the rename: PATH
// then holds the new contents, whole, but a power loss may bring the old back.
// ERROR is one line naming the path and the step.
bool write_file_atomically(const std::string& path, const std::string& contents,
                           std::string& error);

// The names in FOLDER, in no particular order, without "." and ".."; none
// when it cannot be listed.
std::vector<std::string> names_in(const std::string& folder);

// Removes the new files (PATH.new-PID-N) that writers of PATH killed
// mid-write left beside it; never one whose writer still runs.
void remove_leftovers(const std::string& path);

// Moves a damaged file aside under a name that never overwrites anything:
// PATH + ".damaged-YYYYmmdd-HHMMSS", then "-2", "-3"... if taken. Returns the
// new path, or "" with ERROR.
std::string move_aside(const std::string& path, std::string& error);

// An exclusive advisory lock (flock) on LOCK_PATH, held for the object's
// lifetime. It waits at most WAIT_MS for another holder, so that a stuck
// process never holds a game's end.
class FileLock {
public:
    static constexpr int default_wait_ms = 3000;
    explicit FileLock(const std::string& lock_path, int wait_ms = default_wait_ms);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const
    {
        return held_;
    }
    const std::string& error() const
    {
        return error_;
    }

private:
    int fd_ = -1;
    bool held_ = false;
    std::string error_;
};

// A folder opened once, refused when a symlink stands in its place, whose
// files are listed, written and removed through that one handle: moving or
// replacing the path meanwhile cannot turn them onto another folder.
class Folder {
public:
    explicit Folder(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    bool is_open() const
    {
        return fd_ >= 0;
    }
    // One line: why the folder could not be opened.
    const std::string& error() const
    {
        return error_;
    }
    std::vector<std::string> names() const;
    // As write_file_atomically, for NAME inside the folder.
    bool write_atomically(const std::string& name, const std::string& contents,
                          std::string& error) const;
    // Removes the file NAME of this folder (a plain name, no path).
    bool remove(const std::string& name) const;
    // Removes the new files that killed writers of any NAME ending in SUFFIX
    // left (NAME.new-PID-N); never one whose writer still runs.
    void remove_leftovers(const std::string& suffix) const;

private:
    std::string path_;
    int fd_ = -1;
    std::string error_;
};

// Every system call the module makes, so that a test can make any step fail.
// A folder is flushed through `fsync` on a descriptor opened with O_DIRECTORY.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* buffer, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*mkdir)(const char* path, mode_t mode);
    int (*flock)(int fd, int operation);
    int (*openat)(int dir, const char* path, int flags, mode_t mode);
    int (*renameat)(int from_dir, const char* from, int to_dir, const char* to);
    int (*unlinkat)(int dir, const char* path, int flags);
};
extern const FileCalls posix_file_calls;
extern FileCalls file_calls;

}  // namespace rerador::store
