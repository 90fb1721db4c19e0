#include "util/error_text.h"

#include <cstring>

namespace zeltra {

std::string ErrorText(int code) {
    char buffer[256];
    // glibc's strerror_r (the GNU one, which g++ declares) returns the text: in buffer or a constant.
    return strerror_r(code, buffer, sizeof buffer);
}

} // namespace zeltra
