/*
 * Copies the system's text for the errno value into a local buffer through strerror_s.
 */
#include "util/error_text.h"

#include <cstring>

namespace zeltra {

std::string ErrorText(int code) {
    char buffer[256];
    strerror_s(buffer, sizeof buffer, code);
    return buffer;
}

} // namespace zeltra
