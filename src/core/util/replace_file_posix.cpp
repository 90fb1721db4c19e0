/*
 * Implements FileReservation on POSIX. Make rejects a path that holds anything but a regular file,
 * creates a hidden temporary in the target's folder with mkstemp and preallocates the expected
 * bytes. commit checks the path again, rewrites the temporary from its start, trims and syncs it
 * and renames it over the target. Temporary owns the descriptor and the temporary's name, so its
 * destructor removes the file on any return that leaves the name set.
 */
#include "util/error_text.h"
#include "util/replace_file.h"
#include "util/whole_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zeltra {

struct FileReservation::Temporary {
    int fd = -1;
    std::string path;

    // Runs when Make or commit returns early; commit clears path after the rename, so the file
    // that now sits at the target is kept.
    ~Temporary() {
        ::close(fd);
        if (!path.empty())
            std::remove(path.c_str());
    }
};

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b" gives "a", "b" gives "." and "/b" gives "/", so the temporary always lands in the
    // target's own folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The default errno is read at the call, so SystemError must be called before anything else can
// change errno.
std::string SystemError(const std::string& what, int code = errno) {
    return what + ": " + ErrorText(code);
}

// Whether something other than a regular file is at path (a folder, a device, a FIFO, a socket, a
// symbolic link, which the rename would replace by a file): it is never replaced. The reason in error.
bool HoldsOtherThanAFile(const std::string& path, std::string& error) {
    struct stat status {};
    // A failed lstat, such as for a file that does not exist yet, is not an objection, and the
    // file can be created. lstat does not follow links, so a symbolic link counts as something
    // other than a file.
    if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return false;
    error = path + (S_ISDIR(status.st_mode) ? " is a folder" : " is not a regular file");
    return true;
}

bool WriteAll(int fd, std::string_view content) {
    return WriteWhole(content, [fd](std::string_view rest) -> std::size_t {
        for (;;) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            // A write interrupted by a signal is retried; an error or a write of 0 bytes returns
            // 0, which makes WriteWhole return false.
            if (n < 0 && errno == EINTR)
                continue;
            return n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    });
}

} // namespace

FileReservation::FileReservation(std::string path, std::unique_ptr<Temporary> temporary)
    : m_path(std::move(path)), m_temporary(std::move(temporary)) {}

FileReservation::~FileReservation() = default;

std::unique_ptr<FileReservation> FileReservation::Make(const std::string& path, std::size_t bytes,
                                                       std::string& error) {
    if (HoldsOtherThanAFile(path, error))
        return nullptr;
    const std::string name = FolderOf(path) + "/.zeltra-XXXXXX";
    // mkstemp replaces the XXXXXX in place, so it needs a writable buffer that ends in NUL rather
    // than the string's own characters.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    auto temporary = std::make_unique<Temporary>();
    temporary->fd = ::mkstemp(pattern.data());
    if (temporary->fd < 0) {
        error = SystemError("cannot create a file in " + FolderOf(path));
        return nullptr;
    }
    temporary->path = pattern.data();
    ::fchmod(temporary->fd, 0644); // a report is for others to read; mkstemp made it private
    if (bytes > 0) {
        // posix_fallocate returns its error number instead of setting errno, so that number is
        // passed on to SystemError.
        if (const int code = ::posix_fallocate(temporary->fd, 0, static_cast<off_t>(bytes)); code != 0) {
            error = SystemError("no room for " + std::to_string(bytes) + " bytes in " + FolderOf(path), code);
            return nullptr;
        }
    }
    return std::unique_ptr<FileReservation>(new FileReservation(path, std::move(temporary)));
}

bool FileReservation::commit(std::string_view content, std::string& error) {
    if (!m_temporary) {
        error = "the file was written already";
        return false;
    }
    // Taking the temporary into a local makes a second commit fail at the check above and removes
    // the temporary file on each failing return below.
    const std::unique_ptr<Temporary> temporary = std::move(m_temporary);
    if (HoldsOtherThanAFile(m_path, error))
        return false; // swapped in during the run
    // Writes from offset 0 over the reserved space; ftruncate then cuts off what was reserved but
    // not used, so 1000 reserved bytes and 600 of content give a 600-byte file. fsync runs before
    // the rename, so the new name never points at content that is not yet on disk.
    const bool written = ::lseek(temporary->fd, 0, SEEK_SET) == 0 && WriteAll(temporary->fd, content) &&
                         ::ftruncate(temporary->fd, static_cast<off_t>(content.size())) == 0 &&
                         ::fsync(temporary->fd) == 0;
    if (!written) {
        error = SystemError("cannot write " + temporary->path);
        return false;
    }
    // rename replaces the target in a single step only inside one file system, and the temporary
    // was made in the target's folder.
    if (std::rename(temporary->path.c_str(), m_path.c_str()) != 0) {
        error = SystemError("cannot replace " + m_path);
        return false;
    }
    temporary->path.clear(); // it is the file now: nothing to remove
    return true;
}

} // namespace zeltra
