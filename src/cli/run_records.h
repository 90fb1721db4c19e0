#pragma once

// The records of one device command's run, for its --report FILE: the command adds one per device once
// the device's result is final (from any thread); the table's runner writes them when the run ends.

#include "report/run_report.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zeltra::cli {

class RunRecords final {
public:
    explicit RunRecords(std::string operation) : m_operation(std::move(operation)) {}

    // A record stamped with the time now.
    void add(std::string ip, std::string mac, std::string status, std::optional<ReportVerify> verify = {});
    // A record with its own time; its operation is the run's.
    void add(ReportRecord record);

    std::vector<ReportRecord> records() const;

private:
    const std::string m_operation;
    mutable std::mutex m_mutex;
    std::vector<ReportRecord> m_records;
};

} // namespace zeltra::cli
