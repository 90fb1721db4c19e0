#include "console.h"

#include <atomic>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace zeltra::cli {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT || g_interrupted.exchange(true))
        return FALSE; // the second Ctrl-C (or a close) ends the program as usual
    return TRUE;
}

} // namespace

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

void CatchInterrupt() {
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested() {
    return g_interrupted.load();
}

} // namespace zeltra::cli
