/*
 * Builds one job record and one start-gated driver per device up front. Each released driver reads
 * the version if asked, runs RunUpgradeDriver, turns the outcome into a result and reports it.
 * Cancellation is one shared flag that every job's exchange options watch and that drive and the
 * gathering sink read. report feeds the per-device progress relay, the any-success flag and the
 * status handler. The gathering sink merges boxes with the same text across devices under a mutex,
 * for gatheredMessages to read after the run.
 */
#include "upgrade/upgrade_run.h"

#include "devicecmd/version_query.h"
#include "http/stoppable_waits.h"
#include "i18n/message_entries.h"
#include "upgrade/multipart_body.h"
#include "util/debug_log.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>

namespace zeltra {

namespace {

// What one device's upload body is thought to be before its form is known: the API form's.
std::uint64_t ExpectedBodyBytes(const UploadImage* image) {
    if (!image)
        return 0;
    // Zero without an image; otherwise the size of what MultipartPieces builds in API form, which
    // the relay takes as each device's expected body.
    return MultipartPieces(UploadForm::Api, image->name(), image->bytes()).size();
}

} // namespace

UpgradeRun::UpgradeRun(UpgradeRunPlan plan, StatusHandler onStatus)
    : m_plan(std::move(plan)), m_onStatus(std::move(onStatus)),
      m_progress(m_plan.progress, m_plan.devices.size(), ExpectedBodyBytes(m_plan.image.get())) {
    const int count = static_cast<int>(m_plan.devices.size());
    // Every entry exists, with its job, before any driver is released.
    for (const UpgradeTarget& device : m_plan.devices) {
        auto job = std::make_unique<THttpConnect>();
        job->multi = m_plan.multi ? 1 : 0;
        job->deviceCount = count;
        // Before push_back, v_MultiThread.size() is the index of the entry being built, so each
        // job gets its own device's relay.
        job->progress = m_progress.device(v_MultiThread.size());
        // Every job shares the run's one cancel flag through its options; this is how cancel()
        // reaches exchanges in flight.
        job->options = WithStoppableWaits(m_plan.options, m_cancelled);
        if (m_plan.multi)
            job->options.messages = gatheringSink(device.ip);
        v_MultiThread.push_back({{}, device.ip, device.port, 0, std::move(job)});
    }
    // The drivers are made only after every entry exists, so the references that drive takes into
    // v_MultiThread are never invalidated by a later push_back.
    for (std::size_t device = 0; device < v_MultiThread.size(); ++device)
        m_threads.push_back(std::make_unique<StartGatedThread>(
            [this, device] { drive(device); },
            [this, device] {
                DebugLog("Ip[%s] no driver thread could be started", v_MultiThread[device].ip.c_str());
                // The fallback still reports, with the default result (UploadFailed, no fault), so
                // the device's progress ends and the handler hears of it.
                report(device, {});
            }));
}

UpgradeRun::~UpgradeRun() = default;

std::vector<StartGatedThread*> UpgradeRun::threads() const {
    std::vector<StartGatedThread*> threads;
    for (const auto& thread : m_threads)
        threads.push_back(thread.get());
    return threads;
}

void UpgradeRun::cancel() {
    // Only sets the flag. Exchanges notice it through their stoppable waits, and drive and the
    // sink read it with acquire.
    m_cancelled->store(true, std::memory_order_release);
}

void UpgradeRun::drive(std::size_t device) {
    tMultiThread& entry = v_MultiThread[device];
    entry.threadId = std::this_thread::get_id();
    std::optional<std::string> before;
    if (m_plan.readVersionBefore) {
        // Moves the bar by zero only to show the Verifying label before the version query.
        AdvanceProgress(*entry.job, 0, Text(ItemStringEntry::Verifying));
        before = QueryVersion({entry.ip, entry.port, m_plan.user, m_plan.password}, entry.job->options);
    }
    const UpgradeOutcome outcome = RunUpgradeDriver(*entry.job, {entry.ip, entry.port}, *m_plan.image,
                                                    m_plan.mode, m_plan.user, m_plan.password, entry.t_Reply);
    UpgradeResult result = JobResult(outcome, *entry.job);
    // A Finished device keeps its result even when the cancel came late. Any other outcome after a
    // cancel becomes Cancelled with no fault, replacing whatever fault the stopped exchange left.
    if (outcome != UpgradeOutcome::Finished && m_cancelled->load(std::memory_order_acquire))
        result = {UpgradeOutcome::Cancelled};
    result.before = std::move(before);
    // The job is released before the handler runs.
    entry.job.reset();
    report(device, result);
}

void UpgradeRun::report(std::size_t device, const UpgradeResult& result) {
    // The relay hears of the device's end before the success flag and the handler.
    m_progress.deviceEnded(device);
    if (result.outcome == UpgradeOutcome::Finished)
        m_anySuccess.store(true, std::memory_order_release);
    if (m_onStatus)
        m_onStatus(device, result);
}

DeviceMessageSink UpgradeRun::gatheringSink(const std::string& ip) {
    return [this, ip](const DeviceMessage& message) {
        if (m_cancelled->load(std::memory_order_acquire))
            return; // a cancelled exchange's box tells nothing about the device
        const std::lock_guard lock(m_gatheredMutex);
        const auto same = std::find_if(m_gathered.begin(), m_gathered.end(), [&](const Gathered& gathered) {
            return gathered.message.text == message.text;
        });
        // Boxes are merged by text alone: a later message with the same text keeps the first one's
        // other fields.
        Gathered& gathered =
            same != m_gathered.end() ? *same : m_gathered.emplace_back(Gathered{message, {}});
        // An ip is listed once per text, even when its device raised that box several times.
        if (std::find(gathered.devices.begin(), gathered.devices.end(), ip) == gathered.devices.end())
            gathered.devices.push_back(ip);
    };
}

std::vector<DeviceMessage> UpgradeRun::gatheredMessages() const {
    const std::lock_guard lock(m_gatheredMutex);
    std::vector<DeviceMessage> messages;
    for (const Gathered& gathered : m_gathered) {
        DeviceMessage message = gathered.message;
        message.text += "\n";
        for (std::size_t i = 0; i < gathered.devices.size(); ++i)
            message.text += (i ? ", " : "") + gathered.devices[i];
        messages.push_back(std::move(message));
    }
    return messages;
}

DeviceMessage ImageRefusedMessage(const std::string& error) {
    return {Text(MessageEntry::FileError) + "\n" + error, Text(ItemStringEntry::Warning),
            MessageIcon::Warning};
}

} // namespace zeltra
