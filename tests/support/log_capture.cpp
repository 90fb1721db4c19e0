/*
 * Routes debug-log lines into a mutex-guarded list from construction until stop() or destruction;
 * count() and lines() read that list under the same lock.
 */
#include "log_capture.h"

#include "util/debug_log.h"

namespace zeltra::test {

LogCapture::LogCapture() {
    SetDebugLogSink([this](std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    stop();
}

void LogCapture::stop() {
    SetDebugLogSink(nullptr);
}

int LogCapture::count(std::string_view part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    // Counts matching lines, not occurrences: a line that holds the text twice adds one.
    for (const std::string& line : m_lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

} // namespace zeltra::test
