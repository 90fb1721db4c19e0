#include "console.h"

#include <unistd.h>

namespace zeltra::cli {

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

} // namespace zeltra::cli
