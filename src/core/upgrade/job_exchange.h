#pragma once

// The exchange of an upgrade's steps (its checks, the upload, the start of the upgrade): the job exchange
// for the job's record, with its options. An upload ("POST") moves the job's progress bar and reports the
// body bytes the device acknowledged; a check runs whole within the operation's time.

#include "http/exchange.h"
#include "upgrade/upgrade_job.h"

#include <string_view>

namespace zeltra {

int JobExchange(THttpConnect& job, std::string_view ip, std::string_view port, ByteStream stream);
int JobExchange(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view header,
                std::string_view body = {});

} // namespace zeltra
