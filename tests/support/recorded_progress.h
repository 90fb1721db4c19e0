#pragma once

// Collects what an upload reports to its progress dialog.

#include "upgrade/upgrade_progress.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zeltra::test {

class RecordedProgress final : public UpgradeProgress {
public:
    void advance(unsigned amount) override { total += amount; }
    void setLabel(const std::string& text) override { label = text; }
    void bodySent(std::uint64_t sent) override { bodyBytes += sent; }
    void deviceState(std::size_t device, const std::string& text) override {
        const std::lock_guard lock(m_mutex);
        states[device].push_back(text);
    }
    void runBytes(std::uint64_t sent, std::uint64_t all) override {
        const std::lock_guard lock(m_mutex);
        bytes.emplace_back(sent, all);
    }
    unsigned total = 0;
    std::string label;
    std::uint64_t bodyBytes = 0; // body bytes reported as taken by the device
    // Read once the run is over.
    std::map<std::size_t, std::vector<std::string>> states;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bytes;

private:
    std::mutex m_mutex;
};

} // namespace zeltra::test
