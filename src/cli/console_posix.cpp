#include "console.h"

#include <unistd.h>

namespace zeltra::cli {

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void ShowUtf8OnConsole() {}

} // namespace zeltra::cli
