/*
 * Provides the console services on POSIX. Arguments are taken as the bytes main() received, and
 * terminal detection uses isatty. Ctrl-C is caught once by a handler that only stores into a
 * sig_atomic_t flag.
 */
#include "console.h"

#include <csignal>
#include <unistd.h>

namespace zeltra::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void NoteInterrupt(int) {
    g_interrupted = 1;
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    action.sa_flags = SA_RESETHAND; // the second Ctrl-C gets the default: the program ends
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() {
    return g_interrupted != 0;
}

void ShowUtf8OnConsole() {}

} // namespace zeltra::cli
