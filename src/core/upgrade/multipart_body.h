#pragma once

// The multipart/form-data body of a file upload: one part holding the file's bytes unchanged. It goes out
// as its pieces — the part's head, the file, the trailer — so the file is never copied per device.

#include "http/request_catalogue.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zeltra {

struct MultipartBody {
    std::string head;      // boundary line, part headers, the empty line
    std::string_view file; // the caller's bytes: they must outlive the body
    std::string trailer;   // CR LF, the closing boundary, CR LF

    // The upload's Content-Length.
    std::size_t size() const { return head.size() + file.size() + trailer.size(); }
    // The pieces in wire order.
    std::array<std::string_view, 3> pieces() const { return {head, file, trailer}; }
};

// The form decides the part's field name.
MultipartBody MultipartPieces(UploadForm form, std::string_view fileName, std::string_view fileBytes);

// The whole body in one string, as the pieces join (tests compare the stream with it). Throws
// std::bad_alloc when the memory for it cannot be had.
std::string BuildMultipartBody(UploadForm form, std::string_view fileName, std::string_view fileBytes);

} // namespace zeltra
