#include "console.h"

#include <sys/resource.h>
#include <unistd.h>

namespace zeltra::cli {

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

} // namespace zeltra::cli
