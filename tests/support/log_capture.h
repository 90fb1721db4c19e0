#pragma once

// Collects the debug log's lines while it lives (or until stop()), from any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::test {

class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Takes the log's sink away again: later lines are not collected.
    void stop();

    // Lines that hold the text.
    int count(std::string_view part) const;
    bool contains(std::string_view part) const { return count(part) > 0; }
    std::vector<std::string> lines() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace zeltra::test
