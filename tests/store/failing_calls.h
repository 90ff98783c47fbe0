// The safe files' system calls made to fail at one chosen step, as a full
// disk, a read-only folder or a failing device would. Tests put the real
// calls back with `file_calls = posix_file_calls`.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/safe_file.h"

namespace failing_calls {

enum class Step {
    none,
    create,        // no new file can be made beside the old one
    write,         // the disk is full
    short_write,   // one byte goes through, then the disk is full
    flush,         // the new file's fsync
    close,         // the new file's close
    rename,        // the rename over the old file
    folder_open,   // opening the folder to flush it
    folder_flush,  // the folder's fsync
};

// Every step that can fail, and whether the new file has already replaced
// the old one when it does.
struct Failure {
    Step step;
    const char* name;
    bool after_rename;
};
inline constexpr Failure FAILURES[] = {
    {Step::create, "the new file cannot be created", false},
    {Step::write, "the disk is full at once", false},
    {Step::short_write, "the disk fills after a short write", false},
    {Step::flush, "the new file cannot be flushed", false},
    {Step::close, "the new file cannot be closed", false},
    {Step::rename, "the rename fails", false},
    {Step::folder_open, "the folder cannot be opened", true},
    {Step::folder_flush, "the folder cannot be flushed", true},
};

inline Step failing = Step::none;

inline bool is_folder(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// A new file's creation, or a folder opened to be flushed.
inline bool refuses_open(int flags)
{
    const bool exclusive = (flags & O_EXCL) != 0;
    const bool folder = (flags & O_DIRECTORY) != 0;
    return (failing == Step::create && exclusive) || (failing == Step::folder_open && folder);
}

inline void install(Step step)
{
    using rerador::store::file_calls;
    using rerador::store::posix_file_calls;
    failing = step;
    file_calls.open = [](const char* path, int flags, mode_t mode) {
        if (refuses_open(flags)) {
            errno = EACCES;
            return -1;
        }
        return posix_file_calls.open(path, flags, mode);
    };
    file_calls.openat = [](int dir, const char* path, int flags, mode_t mode) {
        if (refuses_open(flags)) {
            errno = EACCES;
            return -1;
        }
        return posix_file_calls.openat(dir, path, flags, mode);
    };
    file_calls.write = [](int fd, const void* buffer, size_t size) -> ssize_t {
        if (failing == Step::write) {
            errno = ENOSPC;
            return -1;
        }
        if (failing == Step::short_write) {
            failing = Step::write;
            return posix_file_calls.write(fd, buffer, 1);
        }
        return posix_file_calls.write(fd, buffer, size);
    };
    file_calls.fsync = [](int fd) {
        const bool folder = is_folder(fd);
        if ((failing == Step::flush && !folder) || (failing == Step::folder_flush && folder)) {
            errno = EIO;
            return -1;
        }
        return posix_file_calls.fsync(fd);
    };
    file_calls.close = [](int fd) {
        const bool folder = is_folder(fd);
        const int result = posix_file_calls.close(fd);
        if (failing == Step::close && !folder) {
            errno = EIO;
            return -1;
        }
        return result;
    };
    file_calls.rename = [](const char* from, const char* to) {
        if (failing == Step::rename) {
            errno = EXDEV;
            return -1;
        }
        return posix_file_calls.rename(from, to);
    };
    file_calls.renameat = [](int from_dir, const char* from, int to_dir, const char* to) {
        if (failing == Step::rename) {
            errno = EXDEV;
            return -1;
        }
        return posix_file_calls.renameat(from_dir, from, to_dir, to);
    };
}

}  // namespace failing_calls
