#include "upgrade/job_exchange.h"

#include <algorithm>
#include <cstddef>

namespace zeltra {

int JobExchange(THttpConnect& job, std::string_view ip, std::string_view port, ByteStream stream) {
    AcknowledgedBytesHandler onAcknowledged;
    if (job.command == kLabelPost) {
        const std::size_t bodySize = stream.empty() ? 0 : StreamSize(stream.subspan(1));
        ReportBodyStarted(job, bodySize);
        onAcknowledged = [&job, bodySize](std::size_t sent, std::size_t remainingBefore) {
            // The body is what follows the request header: the share of these bytes that was body.
            const std::size_t bodyBefore = std::min(remainingBefore, bodySize);
            const std::size_t bodyAfter = std::min(remainingBefore - sent, bodySize);
            ReportBodySent(job, bodyBefore - bodyAfter);
            // Integer steps: the bar moves once, by 60, when the device has acknowledged the last byte.
            const unsigned amount = static_cast<unsigned>(sent / remainingBefore) * 60u;
            if (amount > 0)
                AdvanceProgress(job, ProgressShare(job, amount));
        };
    }
    // A check's whole exchange runs within the operation's time; an upload's body runs under the progress
    // rule, and its answer gets its own time once the device has acknowledged the body.
    const ExchangeOptions options = job.command == kLabelPost ? job.options : StartOperation(job.options);
    return AcknowledgedExchange(job, ip, port, stream, options, onAcknowledged);
}

int JobExchange(THttpConnect& job, std::string_view ip, std::string_view port, std::string_view header,
                std::string_view body) {
    const std::string_view stream[] = {header, body};
    return JobExchange(job, ip, port, stream);
}

} // namespace zeltra
