#pragma once

// DeviceWorker: what the per-device workers (CBrevThread_this, CBrevThread_api) share. It owns the
// worker's thread with its done flag and bounded join (CBrevThread), the device and credentials, and the
// outcome; a kind only adds its own fields and the work it hands to start().

#include "devicecmd/brev_thread.h"
#include "devicecmd/device_login.h"
#include "devicecmd/worker_poll.h"
#include "http/exchange_options.h"
#include "http/exchange_record.h"

#include <functional>
#include <optional>
#include <string>

namespace zeltra {

// The result text of a worker that no thread could be started for.
constexpr const char* kTextNotStarted = "Not started";

// What a worker's thread may use: the base's own state, never the kind's members, so the base's
// destructor can wait for the thread after the kind's part is gone.
struct WorkerJob {
    const DeviceLogin device;
    const ExchangeOptions options;
    std::string credentials; // user name, ":", password
    ExchangeRecord exchange; // label always empty: answers are judged by the general rule
};

class DeviceWorker {
public:
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    int row() const { return m_row; }
    const std::string& ip() const { return m_job.device.ip; }
    const std::string& port() const { return m_job.device.port; }

    bool done() const { return m_thread->done(); }
    // Final once done() has returned true; not to be read before.
    const std::string& resultText() const { return m_resultText; }
    int result() const { return m_job.exchange.result; }
    // Row, address, result; no MAC. Only once done() has returned true.
    WorkerOutcome outcome() const;

protected:
    // The work of a kind: runs on the worker's thread and returns the result text.
    using Work = std::function<std::string(WorkerJob& job)>;

    // Logs the start line and stores everything; the kind then calls start().
    DeviceWorker(int row, DeviceLogin device, ExchangeOptions options);
    // Waits for the thread (see CBrevThread) before the state it uses goes.
    ~DeviceWorker() = default;

    // Starts the work at once; called once, as the kind's constructor's last action.
    void start(Work work);

private:
    const int m_row;
    WorkerJob m_job;
    std::string m_resultText;
    // Last: it starts once every field above is set, and ends before they go.
    std::optional<CBrevThread> m_thread;
};

} // namespace zeltra
