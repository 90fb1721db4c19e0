#pragma once

// The broken-down local time of a moment, without the C library's shared static buffer. The system
// call lives in local_time_posix.cpp (localtime_r) and local_time_win32.cpp (localtime_s).

#include <ctime>

namespace zeltra {

std::tm LocalTime(std::time_t moment);

} // namespace zeltra
