#pragma once

// The system's text for an errno value, as strerror gives it, without the C library's shared static
// buffer (worker threads report errors at the same time). The system call lives in error_text_posix.cpp
// (strerror_r) and error_text_win32.cpp (strerror_s).

#include <string>

namespace zeltra {

std::string ErrorText(int code);

} // namespace zeltra
