/*
 * Moves a job's progress relay. Each helper does nothing when the job has no progress, and each
 * call into the relay is made under the shared progress lock, so a bar move and its label change
 * go together.
 */
#include "upgrade/upgrade_job.h"

#include "upgrade/locker.h"

namespace zeltra {

unsigned ProgressShare(const THttpConnect& job, unsigned amount) {
    // A multi-device record without a count would divide by zero; it gets the whole amount.
    if (job.multi && job.deviceCount > 0)
        return amount / static_cast<unsigned>(job.deviceCount);
    return amount;
}

void AdvanceProgress(const THttpConnect& job, unsigned amount, const std::string& label) {
    if (!job.progress)
        return;
    CLockerHold hold(ProgressLock());
    job.progress->advance(amount);
    if (!label.empty())
        job.progress->setLabel(label);
}

void ReportBodyStarted(const THttpConnect& job, std::uint64_t bytes) {
    // A zero byte count is dropped before the lock is taken.
    if (!job.progress || bytes == 0)
        return;
    CLockerHold hold(ProgressLock());
    job.progress->bodyStarted(bytes);
}

void ReportBodySent(const THttpConnect& job, std::uint64_t bytes) {
    if (!job.progress || bytes == 0)
        return;
    CLockerHold hold(ProgressLock());
    job.progress->bodySent(bytes);
}

} // namespace zeltra
