#include "console.h"

#include <cstdio>
#include <io.h>

namespace zeltra::cli {

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace zeltra::cli
