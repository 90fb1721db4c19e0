/*
 * Spreads one shown progress over the devices of a run. Each device gets a DeviceRelay that
 * forwards every call to the shown progress and adds that device's upload percentage as its state.
 * RunProgress sums the bytes sent against the run's total. The total starts as the device count
 * times the expected body size, and each relay swaps its guess for the real size when its body
 * starts. With no shown progress, no relays are made and device returns null.
 */
#include "upgrade/run_progress.h"

#include "i18n/message_entries.h"
#include "upgrade/locker.h"

#include <algorithm>

namespace zeltra {

class RunProgress::DeviceRelay final : public UpgradeProgress {
public:
    DeviceRelay(RunProgress& run, std::size_t index, std::uint64_t expected)
        : m_run(run), m_index(index), m_expected(expected) {}

    void advance(unsigned amount) override { m_run.m_shown->advance(amount); }

    void setLabel(const std::string& text) override {
        m_run.m_shown->setLabel(text);
        m_run.m_shown->deviceState(m_index, text);
    }

    void bodyStarted(std::uint64_t bytes) override {
        m_run.m_shown->bodyStarted(bytes);
        // The body as it really is replaces the guess, and a device uploads once: a second body (none of
        // the forms sends one) starts from what the first left.
        m_run.m_total = m_run.m_total - m_expected + std::max(bytes, m_sent);
        m_expected = std::max(bytes, m_sent);
        m_percent = -1;
        showPercent();
    }

    void bodySent(std::uint64_t bytes) override {
        m_run.m_shown->bodySent(bytes);
        // Bytes beyond what is left of the expected size are not counted, so m_sent never passes
        // m_expected.
        const std::uint64_t counted = std::min(bytes, m_expected - m_sent);
        m_sent += counted;
        m_run.m_sent += counted;
        showPercent();
        m_run.reportBytes();
    }

    void end() {
        // The unsent remainder is added here, so a device that stopped early still completes its
        // share of the run's count.
        m_run.m_sent += m_expected - m_sent;
        m_sent = m_expected;
        m_run.reportBytes();
    }

private:
    void showPercent() {
        // A zero-byte body shows as 100 %.
        const int percent = m_expected > 0 ? static_cast<int>(m_sent * 100 / m_expected) : 100;
        // The label is only rewritten when the whole percentage changes.
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_run.m_shown->deviceState(m_index, UploadingText(static_cast<unsigned>(percent)));
    }

    RunProgress& m_run;
    const std::size_t m_index;
    std::uint64_t m_expected;
    std::uint64_t m_sent = 0;
    int m_percent = -1;
};

RunProgress::RunProgress(UpgradeProgress* shown, std::size_t devices, std::uint64_t expectedBodyBytes)
    : m_shown(shown) {
    if (!m_shown)
        return;
    for (std::size_t i = 0; i < devices; ++i)
        m_devices.push_back(std::make_unique<DeviceRelay>(*this, i, expectedBodyBytes));
    m_total = expectedBodyBytes * devices;
}

RunProgress::~RunProgress() = default;

UpgradeProgress* RunProgress::device(std::size_t index) {
    // index must be below the device count given to the constructor; it is not checked.
    return m_shown ? m_devices[index].get() : nullptr;
}

void RunProgress::deviceEnded(std::size_t index) {
    if (!m_shown)
        return;
    CLockerHold hold(ProgressLock());
    m_devices[index]->end();
}

void RunProgress::reportBytes() {
    // A 64 MiB body goes out in a thousand pieces per device: the run's count is told in thousandths.
    const std::uint64_t share = m_total > 0 ? m_sent * 1000 / m_total : 1000;
    if (share == m_lastReportedShare)
        return;
    m_lastReportedShare = share;
    m_shown->runBytes(m_sent, m_total);
}

std::string UploadingText(unsigned percent) {
    return Text(ItemStringEntry::Uploading) + " " + std::to_string(percent) + " %";
}

} // namespace zeltra
