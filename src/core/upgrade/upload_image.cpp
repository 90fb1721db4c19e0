/*
 * Reads an upload file whole into one immutable image that callers share by pointer. When the file
 * cannot be read, it returns no image and the path with the system's reason instead. The size is
 * taken first so the buffer is allocated once. Reading then goes on in 64 KiB chunks in case the
 * file grew, and the result is cut to what was read in case it shrank. A memory failure or an
 * empty file is refused the same way as a failed open or read.
 */
#include "upgrade/upload_image.h"

#include "util/error_text.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

namespace zeltra {

namespace {

// The deleter closes the file whenever ReadUploadImage returns, on every refusal path as well as
// on success.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Every refusal has a null image and an error of the form "path: reason".
UploadImageRead Refused(const std::string& path, const std::string& reason) {
    return {nullptr, path + ": " + reason};
}

} // namespace

// m_name is computed from m_path after the move, which works only because m_path is declared
// before m_name and so is initialized first.
UploadImage::UploadImage(std::string path, std::string bytes)
    : m_path(std::move(path)), m_name(BareFileName(m_path)), m_bytes(std::move(bytes)) {}

std::string BareFileName(std::string_view path) {
    // Both separators count, so "C:\fw\a.bin" gives "a.bin", "a.bin" stays whole, and "dir/" gives
    // "".
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

UploadImageRead ReadUploadImage(const std::string& path) {
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Refused(path, ErrorText(errno));
    // The size first, so the image is allocated once; a file that grows meanwhile is read to its new end.
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return Refused(path, ErrorText(errno));
    // ftell gives -1 on failure, which the next check turns into a refusal.
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return Refused(path, ErrorText(errno));
    std::string bytes;
    try {
        // A size too large to allocate throws bad_alloc, which is reported as ENOMEM below.
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
        char more[65536];
        // The loop runs only if the first read filled the buffer. For a 1000-byte size that read
        // 1000, chunks are appended until a read returns 0 at the file's end.
        while (read == bytes.size()) {
            const std::size_t extra = std::fread(more, 1, sizeof more, file.get());
            if (extra == 0)
                break;
            bytes.append(more, extra);
            read = bytes.size();
        }
        if (std::ferror(file.get()))
            return Refused(path, ErrorText(errno ? errno : EIO));
        bytes.resize(read); // a file that shrank meanwhile ends where the read ended
    } catch (const std::bad_alloc&) {
        return Refused(path, ErrorText(ENOMEM));
    }
    if (bytes.empty())
        return Refused(path, "the file is empty");
    return {std::make_shared<const UploadImage>(path, std::move(bytes)), {}};
}

} // namespace zeltra
