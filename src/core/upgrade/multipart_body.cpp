/*
 * Builds the pieces of a one-file multipart upload body, and joins them into one string when a
 * whole body is needed.
 */
#include "upgrade/multipart_body.h"

namespace zeltra {

MultipartBody MultipartPieces(UploadForm form, std::string_view fileName, std::string_view fileBytes) {
    // The Api form names the part's field "dummy"; every other form names it "filename".
    const std::string_view disposition =
        form == UploadForm::Api ? R"(Content-Disposition: form-data; name="dummy"; filename=")"
                                : R"(Content-Disposition: form-data; name="filename"; filename=")";
    MultipartBody body;
    body.head.append("--").append(kMultipartBoundary).append("\r\n");
    body.head.append(disposition).append(fileName).append("\"\r\n");
    body.head.append("Content-Type: application/octet-stream").append("\r\n\r\n");
    // Only a view of the caller's bytes is kept; the file itself is not copied.
    body.file = fileBytes;
    body.trailer.append("\r\n--").append(kMultipartBoundary).append("--\r\n");
    return body;
}

std::string BuildMultipartBody(UploadForm form, std::string_view fileName, std::string_view fileBytes) {
    const MultipartBody body = MultipartPieces(form, fileName, fileBytes);
    std::string joined;
    // Reserving the full size up front means the appends below never reallocate.
    joined.reserve(body.size());
    for (const std::string_view piece : body.pieces())
        joined.append(piece);
    return joined;
}

} // namespace zeltra
