#include "util/environment.h"

#include <cstdlib>

namespace zeltra {

std::string EnvironmentText(const char* name) {
    // getenv has no thread-safe twin, and no code of ours changes the environment.
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe)
    return value != nullptr ? value : "";
}

} // namespace zeltra
