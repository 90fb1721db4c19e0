/*
 * Holds a device worker's job and result, starts its thread with the job, and builds the outcome
 * once the thread is done.
 */
#include "devicecmd/device_worker.h"

#include "util/debug_log.h"

namespace zeltra {

DeviceWorker::DeviceWorker(int row, DeviceLogin device, ExchangeOptions options)
    : m_row(row), m_job{std::move(device), std::move(options), {}, {}} {
    // Both kinds write this line, naming the command workers' class.
    DebugLog("IP:%s, Username:%s, PW:%s, In CBrevThread_this\r\n", m_job.device.ip.c_str(),
             m_job.device.user.c_str(), MaskSecret(m_job.device.password).c_str());
}

void DeviceWorker::start(Work work) {
    m_thread.emplace(
        [this, work = std::move(work)] {
            m_resultText = work(m_job);
            // The response is cleared once its result text has been derived from it.
            m_job.exchange.response.clear();
        },
        m_job.options.workerEnded);
    // If no thread was started, done() is already true, and this text stands as the result.
    if (!m_thread->started())
        m_resultText = kTextNotStarted;
}

WorkerOutcome DeviceWorker::outcome() const {
    // The MAC field is left empty here; CBrevThread_this adds it.
    return WorkerOutcome{m_row, ip(), port(), {}, result(), m_resultText};
}

} // namespace zeltra
