#include "console.h"
#include "util/utf8_path.h"

#include <atomic>
#include <cstdio>
#include <io.h>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace zeltra::cli {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT || g_interrupted.exchange(true))
        return FALSE; // the second Ctrl-C (or a close) ends the program as usual
    return TRUE;
}

// Bytes at the end of text that begin a UTF-8 sequence the text does not yet hold in full: they wait for
// the next write, so a character cut between two writes is not shown as two broken ones.
std::size_t UnfinishedSequenceLength(const std::string& text) {
    const std::size_t lookBack = std::min<std::size_t>(text.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

// A stream buffer writing to a console handle: UTF-8 in, UTF-16 out through WriteConsoleW, whatever
// code page the console is set to. Invalid bytes show as U+FFFD. Threads write at once (a device's
// worker logs under --verbose while the run prints its lines), so every call takes the buffer's lock.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        const std::lock_guard lock(m_mutex);
        m_pending += character;
        if (character == '\n' || m_pending.size() >= kFlushSize)
            flushComplete();
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::lock_guard lock(m_mutex);
        m_pending.append(text, static_cast<std::size_t>(count));
        if (m_pending.size() >= kFlushSize || m_pending.find('\n') != std::string::npos)
            flushComplete();
        return count;
    }

    int sync() override {
        const std::lock_guard lock(m_mutex);
        return flushComplete() ? 0 : -1;
    }

private:
    static constexpr std::size_t kFlushSize = 4096;

    // With m_mutex held.
    bool flushComplete() {
        const std::size_t complete = m_pending.size() - UnfinishedSequenceLength(m_pending);
        if (complete == 0)
            return true;
        const int bytes = static_cast<int>(complete);
        const int units = MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), bytes, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), bytes, wide.data(), units);
        m_pending.erase(0, complete);
        DWORD done = 0;
        for (std::size_t written = 0; written < wide.size(); written += done) {
            if (!WriteConsoleW(m_console, wide.data() + written, static_cast<DWORD>(wide.size() - written),
                               &done, nullptr) ||
                done == 0)
                return false;
        }
        return true;
    }

    HANDLE m_console;
    std::mutex m_mutex;
    std::string m_pending;
};

// The console behind a standard handle, or nullptr for a file, a pipe or no handle at all.
HANDLE ConsoleOf(DWORD standardHandle) {
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) ? handle
                                                                                                : nullptr;
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv + 1, argv + argc}; // out of memory: the code page's bytes are all there is
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8String(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

void CatchInterrupt() {
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested() {
    return g_interrupted.load();
}

void ShowUtf8OnConsole() {
    // Never deleted: the streams write through them up to the program's very end (their final flush).
    static ConsoleBuffer* outBuffer = nullptr;
    static ConsoleBuffer* errBuffer = nullptr;
    if (const HANDLE out = ConsoleOf(STD_OUTPUT_HANDLE); out && !outBuffer) {
        std::cout.flush();
        outBuffer = new ConsoleBuffer(out);
        std::cout.rdbuf(outBuffer);
    }
    if (const HANDLE err = ConsoleOf(STD_ERROR_HANDLE); err && !errBuffer) {
        std::cerr.flush();
        errBuffer = new ConsoleBuffer(err);
        std::cerr.rdbuf(errBuffer);
    }
}

} // namespace zeltra::cli
