#pragma once

// Writing a file that only its owner may read and that is on disk when the call returns. The system
// calls live in private_file_posix.cpp and private_file_win32.cpp; the build takes the one for its platform.

#include <string>
#include <string_view>

namespace zeltra {

// Creates or replaces the file at path with content; false (and no half-written file) on any failure.
bool WritePrivateFile(const std::string& path, std::string_view content);

} // namespace zeltra
