#pragma once

// TProgressBarForm: the progress of an upgrade or configuration upload, and the one that lets the run's
// upload drivers go (see UploadThreadRelease). It has no close button and no cancel: it closes, with the
// bar full, when the last driver has ended. Not translated.

#include "common/window_dispatcher.h"
#include "http/http_connect.h"
#include "upgrade/start_gated_thread.h"
#include "upgrade/upload_thread_release.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TProgressBarForm;
}

namespace zeltra::gui {

class TProgressBarForm final : public QDialog, public UpgradeProgress {
    Q_OBJECT

public:
    static constexpr int kTimerPeriodMs = 1000;

    explicit TProgressBarForm(QWidget* owner = nullptr);
    ~TProgressBarForm() override;

    // The run to release, set before the dialog is shown; the threads must outlive the run.
    void setMultiRun(std::vector<StartGatedThread*> threads);
    void setSingleRun(StartGatedThread& thread);

    // Timer1's tick, every kTimerPeriodMs while the dialog exists (shown or not).
    void Timer1Timer();

    // UpgradeProgress, from the upload drivers under the progress lock: the change is queued onto the
    // window thread, in the order each driver makes it, and the call returns at once.
    void advance(unsigned amount) override;
    void setLabel(const std::string& text) override;

public slots:
    // Escape and the window manager's close: refused while a run is on.
    void reject() override;

private:
    void advanceBar(unsigned amount);

    std::unique_ptr<Ui::TProgressBarForm> m_ui;
    UploadThreadRelease m_release;
    // Last: changes still queued when the dialog goes are dropped with it.
    WindowDispatcher m_dispatcher;
};

} // namespace zeltra::gui
