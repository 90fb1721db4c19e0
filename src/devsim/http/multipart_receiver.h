#pragma once

// The file of a multipart/form-data upload, taken as its bytes come in: the boundary the Content-Type
// header names must open the body, the part's head must name a file, and the closing boundary must be the
// body's last bytes, exactly where Content-Length ends it. The file itself is only counted and hashed,
// never kept, so a body of hundreds of MiB costs a few bytes.

#include "util/md5.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra::devsim {

// Longest part head (boundary line, part headers, empty line) a device reads.
constexpr std::size_t kMaxPartHead = 4096;

struct ReceivedUpload {
    std::string error; // empty when the body was a well-formed upload
    std::string fileName;
    std::uint64_t fileBytes = 0;
    std::string md5; // of the file's bytes, 32 lowercase hexadecimal digits
};

class MultipartReceiver final {
public:
    // contentType: the request's Content-Type value; contentLength: its Content-Length.
    MultipartReceiver(std::string_view contentType, std::uint64_t contentLength);

    // The next bytes of the body, in order; bytes beyond Content-Length are not given.
    void take(std::string_view bytes);
    // Once all Content-Length bytes were given.
    ReceivedUpload finish();

private:
    void takeHead(std::string_view& bytes);
    void fail(std::string error);

    std::string m_boundary;
    std::uint64_t m_contentLength;
    std::uint64_t m_position = 0; // body bytes taken so far
    std::uint64_t m_dataEnd = 0;  // where the file ends and the trailer starts, once the head is read
    bool m_headDone = false;
    std::string m_head;
    std::string m_trailer;
    Md5Stream m_md5;
    ReceivedUpload m_result;
};

} // namespace zeltra::devsim
