#pragma once

// An environment variable's value in UTF-8, as the program reads all text (paths among it). Windows
// gives getenv() the ANSI code page's bytes, which lose every character outside it (a user folder named
// in another script), so the win32 half reads the wide value. The halves live in environment_posix.cpp
// and environment_win32.cpp.

#include <string>

namespace zeltra {

// The value, or an empty text when the variable is not set.
std::string EnvironmentText(const char* name);

} // namespace zeltra
