/*
 * Collects report records under a mutex. Both add overloads end in the record overload, which
 * stamps the run's operation before taking the lock; records() returns a copy made under the same
 * lock.
 */
#include "run_records.h"

#include <chrono>

namespace zeltra::cli {

void RunRecords::add(std::string ip, std::string mac, std::string status,
                     std::optional<ReportVerify> verify) {
    add({ReportTime(std::chrono::system_clock::now()),
         {},
         std::move(ip),
         std::move(mac),
         std::move(status),
         std::move(verify)});
}

void RunRecords::add(ReportRecord record) {
    record.operation = m_operation;
    const std::lock_guard lock(m_mutex);
    m_records.push_back(std::move(record));
}

std::vector<ReportRecord> RunRecords::records() const {
    const std::lock_guard lock(m_mutex);
    return m_records;
}

} // namespace zeltra::cli
