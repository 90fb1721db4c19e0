#pragma once

// The multipart/form-data body of a file upload: one part holding the file's bytes unchanged.

#include "httpops/request_catalogue.h"

#include <string>
#include <string_view>

namespace zeltra {

// The whole body; its size is the upload's Content-Length. The form decides the part's field name.
// Throws std::bad_alloc when the memory for it cannot be had.
std::string BuildMultipartBody(UploadForm form, std::string_view fileName, std::string_view fileBytes);

} // namespace zeltra
