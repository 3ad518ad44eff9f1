/*
 * Reads whole files under a size cap, replaces files in one step and renames damaged ones out of
 * the way. Each function reports failure through its return value and puts the reason in `error`,
 * which is left alone on success. They share no state, and both file loops retry a system call
 * that a signal interrupted.
 */
#include "platform/core/DataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

bool ReadDataFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read";
        return false;
    }
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            error = "cannot be read";
            return false;
        }
        if (n == 0) break;
        read.append(buffer, static_cast<std::size_t>(n));
        // The size is tested after each chunk, so memory holds at most `limit` plus one 65536-byte
        // buffer. A file of exactly `limit` bytes passes.
        if (read.size() > limit) {
            ::close(fd);
            // Whole megabytes are named as such: 4194304 gives "4 MB", while 1500000 gives
            // "1500000 bytes".
            error = "is larger than " + (limit >= (1u << 20) && limit % (1u << 20) == 0
                                             ? std::to_string(limit >> 20) + " MB"
                                             : std::to_string(limit) + " bytes");
            return false;
        }
    }
    ::close(fd);
    // `text` is assigned only here, so a failed read leaves the caller's old content in place.
    text = std::move(read);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file sits beside the target because rename cannot cross file systems.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    int failure = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // The descriptor is closed even after a failure, but the first error is the one kept.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, hence ".". By now the new file is in place, so
    // trouble with the folder does not turn the result into a failure.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> MoveAsideDamaged(const std::string& path,
                                            std::initializer_list<const char*> companions,
                                            std::string& error) {
    namespace fs = std::filesystem;
    auto exists = [](const std::string& p) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        return fs::exists(fs::symlink_status(p, ec));
    };
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        bool taken = exists(aside);
        // One number must be free for the file and all its companions, since rename would replace
        // an existing target. If only "a.damaged-1-wal" exists, "a" still moves to "a.damaged-2".
        for (const char* suffix : companions) taken = taken || exists(aside + suffix);
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // The journal files belong to the damaged file; they go with it.
    for (const char* suffix : companions) {
        if (exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    }
    return aside;
}

}  // namespace engine
