#include "console.h"

#include <cstdio>
#include <io.h>

namespace zeltra::cli {

// Windows counts sockets against no per-process file limit.
void RaiseOpenFileLimit() {}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace zeltra::cli
