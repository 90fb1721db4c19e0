/*
 * Builds an upload body of one part: the opening boundary, the disposition with the file name, the
 * octet-stream type, the raw bytes, then the closing boundary.
 */
#include "httpops/multipart_body.h"

namespace zeltra {

std::string BuildMultipartBody(UploadForm form, std::string_view fileName, std::string_view fileBytes) {
    // The API form names the field "dummy", and every other form names it "filename".
    const std::string_view disposition =
        form == UploadForm::Api ? R"(Content-Disposition: form-data; name="dummy"; filename=")"
                                : R"(Content-Disposition: form-data; name="filename"; filename=")";
    constexpr std::string_view type = "Content-Type: application/octet-stream";
    std::string body;
    // The 32 extra bytes cover the fixed dashes and line breaks, which come to 19 in all, so the
    // body is built in one allocation.
    body.reserve(2 * kMultipartBoundary.size() + disposition.size() + fileName.size() + type.size() +
                 fileBytes.size() + 32);
    body.append("--").append(kMultipartBoundary).append("\r\n");
    body.append(disposition).append(fileName).append("\"\r\n");
    body.append(type).append("\r\n\r\n");
    body.append(fileBytes);
    body.append("\r\n--").append(kMultipartBoundary).append("--\r\n");
    return body;
}

} // namespace zeltra
