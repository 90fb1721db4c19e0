#include "util/private_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zeltra {

bool WritePrivateFile(const std::string& path, std::string_view content) {
    // Non-blocking, so that a FIFO left at the path fails the open instead of waiting for a reader.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    fchmod(fd, 0600); // a stale file may have had other permissions
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == content.size() && fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

FileRead ReadRegularFile(const std::string& path, std::size_t maxSize, std::string& content) {
    // Looked at before opening, so that no device is opened at all (a tape rewinds, a terminal may hang
    // up); looked at again through the open descriptor, for a file swapped in between. O_NONBLOCK keeps
    // the open itself from waiting for a FIFO's writer.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    if (!S_ISREG(status.st_mode))
        return FileRead::NotRegular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    FileRead result = FileRead::Ok;
    if (::fstat(fd, &status) != 0) {
        result = FileRead::Failed;
    } else if (!S_ISREG(status.st_mode)) {
        result = FileRead::NotRegular;
    } else {
        // One byte past the limit, so that a file that grew after the size was known is refused as well.
        std::string text(maxSize + 1, '\0');
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = FileRead::Failed;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (result == FileRead::Ok && got > maxSize)
            result = FileRead::TooLarge;
        if (result == FileRead::Ok) {
            text.resize(got);
            content = std::move(text);
        }
    }
    ::close(fd);
    return result;
}

} // namespace zeltra
