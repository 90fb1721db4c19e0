#include "util/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zeltra {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A new file next to path, open for writing: its descriptor, or -1 with the reason in error.
int MakeTemporary(const std::string& path, std::string& temporary, std::string& error) {
    std::string name = FolderOf(path) + "/.zeltra-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = SystemError("cannot create a file in " + FolderOf(path));
        return -1;
    }
    temporary = pattern.data();
    return fd;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
    if (IsFolder(path)) {
        error = path + " is a folder";
        return false;
    }
    std::string temporary;
    const int fd = MakeTemporary(path, temporary, error);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644); // a report is for others to read; mkstemp made it private
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    if (!ok)
        error = SystemError("cannot write " + temporary);
    if (ok && ::fsync(fd) != 0) {
        error = SystemError("cannot write " + temporary);
        ok = false;
    }
    ::close(fd);
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = SystemError("cannot replace " + path);
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

bool CanReplaceFile(const std::string& path, std::string& error) {
    if (IsFolder(path)) {
        error = path + " is a folder";
        return false;
    }
    std::string temporary;
    const int fd = MakeTemporary(path, temporary, error);
    if (fd < 0)
        return false;
    ::close(fd);
    std::remove(temporary.c_str());
    return true;
}

} // namespace zeltra
