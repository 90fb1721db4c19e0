#pragma once

// What zeltra-cli asks of the system it runs on. console_posix.cpp and console_win32.cpp each implement
// it; the build takes the one for its platform.

namespace zeltra::cli {

// Whether stderr is a terminal, where a progress line may redraw itself.
bool StderrIsTerminal();

} // namespace zeltra::cli
