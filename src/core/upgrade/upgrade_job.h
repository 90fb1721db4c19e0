#pragma once

// THttpConnect: the job record of one device in an upgrade or configuration upload: what its exchanges
// read and write, its credentials and exchange options, and the progress its steps move.

#include "http/exchange_options.h"
#include "http/exchange_record.h"
#include "upgrade/upgrade_progress.h"

#include <cstdint>
#include <string>

namespace zeltra {

struct THttpConnect final : ExchangeRecord {
    std::string user;
    std::string password;
    int multi = 0;                       // 1 when several devices run at once
    int deviceCount = 0;                 // devices in the run
    UpgradeProgress* progress = nullptr; // not owned; none: no progress shown
    std::string credentials;             // user, ":", password
    ExchangeOptions options;
};

// The job's share of a progress amount: divided by the device count in a multi-device run.
unsigned ProgressShare(const THttpConnect& job, unsigned amount);

// Moves the job's bar and, when a label is given, shows it, in one hold of the progress lock. Nothing
// happens when the job has no progress dialog.
void AdvanceProgress(const THttpConnect& job, unsigned amount, const std::string& label = {});

// Tells the job's progress that an upload body starts, and later that bytes of it went out, under the
// progress lock.
void ReportBodyStarted(const THttpConnect& job, std::uint64_t bytes);
void ReportBodySent(const THttpConnect& job, std::uint64_t bytes);

} // namespace zeltra
