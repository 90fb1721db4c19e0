#pragma once

// TProgressBarForm: the progress of an upgrade or configuration upload, and the one whose timer lets the
// run's upload drivers go (UpgradeSession::tickRun). The bar follows the bytes sent over all devices of the
// run; each device's state goes to whoever shows it. It has no close button: it closes, with the bar full,
// when the last driver has ended and, when the run asked for one, the wait after it (the versions read
// back after the reboot) is over. Only that wait can be cancelled; while it goes on the dialog says what
// it waits for, not what the drivers last said.

#include "common/window_dispatcher.h"
#include "upgrade/start_gated_thread.h"
#include "upgrade/upgrade_progress.h"
#include "upgrade/upload_thread_release.h"

#include <QDialog>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TProgressBarForm;
}

namespace zeltra::gui {

class TProgressBarForm final : public QDialog, public UpgradeProgress {
    Q_OBJECT

public:
    static constexpr int kTimerPeriodMs = 1000;

    // What the dialog waits for once every driver has ended; both called on the window thread.
    struct AfterRunWait {
        std::function<bool()> finished;
        std::function<void()> cancel; // ends the wait soon; finished() turns true when it has
    };
    // Receives a device's state ("Verifying...", "Uploading... 45 %") on the window thread, in order;
    // without one, the dialog's label shows it (a run of one device).
    using DeviceStateHandler = std::function<void(std::size_t device, const std::string& text)>;

    // Shows the current language (section "ProgressBarForm").
    explicit TProgressBarForm(QWidget* owner = nullptr);
    ~TProgressBarForm() override;

    // One tick of the run, on the window thread: lets go what may run, waits a short slice at most, and
    // says whether every driver has ended. Set before the dialog is shown.
    using RunTick = std::function<bool()>;
    void setRun(RunTick tick) { m_tick = std::move(tick); }
    void setAfterRunWait(AfterRunWait wait) { m_wait = std::move(wait); }
    // Called once on the window thread when the last driver has ended, before the wait after the run:
    // what the user must know then (the reboot notice) comes first. The dialog stays open while it runs.
    void setRunEndedHandler(std::function<void()> handler) { m_runEndedHandler = std::move(handler); }
    void setDeviceStateHandler(DeviceStateHandler handler) { m_deviceState = std::move(handler); }

    // Timer1's tick, every kTimerPeriodMs while the dialog exists (shown or not).
    void Timer1Timer();
    // Any thread: what the wait after the run waits for may have come; the dialog looks at once.
    void afterRunProgressed();
    // CancelBtn, shown during the wait after the run.
    void CancelBtnClick();

    // UpgradeProgress, from the upload drivers under the progress lock: the change is queued onto the
    // window thread, in the order each driver makes it, and the call returns at once. The steps
    // (advance) do not move the bar: the bytes of the run do (runBytes).
    void advance(unsigned amount) override;
    void setLabel(const std::string& text) override;
    void deviceState(std::size_t device, const std::string& text) override;
    void runBytes(std::uint64_t sent, std::uint64_t total) override;

public slots:
    // Escape and the window manager's close: refused while the drivers run; during the wait after the
    // run they cancel it.
    void reject() override;

private:
    void closeWhenDone();
    void setBarShare(std::uint64_t done, std::uint64_t total);

    std::unique_ptr<Ui::TProgressBarForm> m_ui;
    RunTick m_tick;
    bool m_runEnded = false;
    AfterRunWait m_wait;
    std::function<void()> m_runEndedHandler;
    bool m_tellingRunEnd = false; // the run-ended handler runs (and may show a box)
    DeviceStateHandler m_deviceState;
    // Last: changes still queued when the dialog goes are dropped with it.
    WindowDispatcher m_dispatcher;
};

} // namespace zeltra::gui
