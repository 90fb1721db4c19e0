#include "util/environment.h"

#include <cstdlib>

namespace zeltra {

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace zeltra
