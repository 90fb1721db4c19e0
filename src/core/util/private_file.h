#pragma once

// Writing a file that only its owner may read and that is on disk when the call returns, and reading one
// back. The system calls live in private_file_posix.cpp and private_file_win32.cpp; the build takes the
// one for its platform.

#include <cstddef>
#include <string>
#include <string_view>

namespace zeltra {

// Creates or replaces the file at path with content; false (and no half-written file) on any failure.
bool WritePrivateFile(const std::string& path, std::string_view content);

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads the regular file at path whole when it holds at most maxSize bytes. Anything else there (a FIFO,
// a device, a folder) is refused without being waited on: nothing opens it for a blocking read.
FileRead ReadRegularFile(const std::string& path, std::size_t maxSize, std::string& content);

} // namespace zeltra
