#pragma once

// Collects what an upload reports to its progress dialog.

#include "http/http_connect.h"

#include <string>

namespace zeltra::test {

class RecordedProgress final : public UpgradeProgress {
public:
    void advance(unsigned amount) override { total += amount; }
    void setLabel(const std::string& text) override { label = text; }
    unsigned total = 0;
    std::string label;
};

} // namespace zeltra::test
