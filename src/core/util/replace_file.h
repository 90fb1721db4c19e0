#pragma once

// Writing a file whole or not at all: the content goes to a temporary file in the same folder, which then
// takes the file's place in one rename, so a reader (or a crash) never meets half a file. The system calls
// live in replace_file_posix.cpp and replace_file_win32.cpp; the build takes the one for its platform.

#include <string>
#include <string_view>

namespace zeltra {

// Creates or replaces the file at path with content. False, with the reason in error and the old file
// (if any) as it was, on any failure. (Not "ReplaceFile": windows.h makes that name a macro.)
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);

// Whether ReplaceFileContent could put a file at path: not a folder, and its folder takes a new file (one is
// made and removed again). False with the reason in error.
bool CanReplaceFile(const std::string& path, std::string& error);

} // namespace zeltra
