#pragma once

// What zeltra-cli asks of the system it runs on. console_posix.cpp and console_win32.cpp each implement
// it; the build takes the one for its platform.

#include <string>
#include <vector>

namespace zeltra::cli {

// The program's arguments after its name, in UTF-8 as the rest of the program reads text (paths among
// them). Windows hands main() the ANSI code page's bytes, which lose every character outside it, so
// there they are read again from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether stderr is a terminal, where a progress line may redraw itself.
bool StderrIsTerminal();

// From now on the first Ctrl-C (SIGINT) only sets a flag that InterruptRequested() reads, so a long wait
// can end with what it knows; a second one ends the program as usual.
void CatchInterrupt();
bool InterruptRequested();

// The program writes UTF-8. A Windows console shows bytes in its own code page (850 and the like), so
// where stdout or stderr is a console, the text goes to it as UTF-16 instead; files and pipes get the
// UTF-8 bytes as they are. Nothing to do where terminals take UTF-8.
void ShowUtf8OnConsole();

} // namespace zeltra::cli
