#pragma once

// The runs of the main window's device commands (firmware-version query, restart, factory default).
// Each run owns its controller thread, and the controller owns the run's workers, for the run's whole
// life: one run ending never releases another's. Runs may overlap; the window decides what a run
// means for its buttons.
//
// The controller never touches a widget: the window builds the targets from the grid before the run
// starts, and every outcome and the end of the run come back through the dispatcher, in the order the
// controller produced them.

#include "common/window_dispatcher.h"
#include "common/worker_message_boxes.h"
#include "devicecmd/device_command_run.h"
#include "devicecmd/worker_poll.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zeltra::gui {

class DeviceCommandRuns final {
public:
    // Both run on the window thread.
    using OutcomeHandler = std::function<void(const WorkerOutcome& outcome)>;
    using FinishedHandler = std::function<void()>;

    // Worker message boxes are shown with parent as their owner.
    DeviceCommandRuns(WindowDispatcher& dispatcher, QWidget* parent);
    // Lets go of workers waiting for a message box, then waits for every run's controller, which waits
    // for its workers; each worker ends by itself within its exchange's bounds. Outcomes still queued
    // are dropped with the dispatcher.
    ~DeviceCommandRuns();
    DeviceCommandRuns(const DeviceCommandRuns&) = delete;
    DeviceCommandRuns& operator=(const DeviceCommandRuns&) = delete;

    // Window thread. Starts one worker per target at once; onOutcome gets each finished worker's
    // outcome, onFinished the end of the run, after the run and its threads are gone.
    void start(std::vector<CommandTarget> targets, std::string user, std::string password,
               OutcomeHandler onOutcome, FinishedHandler onFinished);

    // Runs started and not yet finished.
    bool running() const { return !m_runs.empty(); }

private:
    class Run;

    // Any thread: queues the end of run id for the window thread.
    void postFinish(int id, const FinishedHandler& onFinished);
    void finish(int id, const FinishedHandler& onFinished);

    WindowDispatcher& m_dispatcher;
    WorkerMessageBoxes m_messageBoxes;
    std::map<int, std::unique_ptr<Run>> m_runs;
    int m_nextId = 0;
};

} // namespace zeltra::gui
