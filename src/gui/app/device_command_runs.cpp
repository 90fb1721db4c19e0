#include "app/device_command_runs.h"

#include "devicecmd/brev_thread.h"
#include "util/debug_log.h"

#include <memory>
#include <utility>

namespace zeltra::gui {

// One run: its controller thread, which creates the workers, collects their outcomes and ends with them.
class DeviceCommandRuns::Run final {
public:
    explicit Run(std::function<void()> controller) : m_controller(std::move(controller)) {}
    bool started() const { return m_controller.started(); }

private:
    CBrevThread m_controller;
};

DeviceCommandRuns::DeviceCommandRuns(WindowDispatcher& dispatcher, QWidget* parent)
    : m_dispatcher(dispatcher), m_messageBoxes(dispatcher, parent) {}

DeviceCommandRuns::~DeviceCommandRuns() {
    m_messageBoxes.close();
    m_runs.clear();
}

void DeviceCommandRuns::start(std::vector<CommandTarget> targets, std::string user, std::string password,
                              OutcomeHandler onOutcome, FinishedHandler onFinished) {
    const int id = m_nextId++;
    const std::size_t devices = targets.size();
    ExchangeOptions options;
    options.messages = m_messageBoxes.sink();
    // Shared by every outcome's task rather than copied into each.
    auto outcomeHandler = std::make_shared<const OutcomeHandler>(std::move(onOutcome));
    auto controller = [this, id, targets = std::move(targets), user = std::move(user),
                       password = std::move(password), options = std::move(options), outcomeHandler,
                       onFinished] {
        // The window hears of the end however the controller ends, and only after every worker is gone.
        struct EndNotice {
            DeviceCommandRuns& runs;
            int id;
            const FinishedHandler& onFinished;
            ~EndNotice() { runs.postFinish(id, onFinished); }
        } endNotice{*this, id, onFinished};
        DeviceCommandRun run(targets, user, password, options);
        run.collect([this, &outcomeHandler](const WorkerOutcome& outcome) {
            m_dispatcher.post([outcomeHandler, outcome] { (*outcomeHandler)(outcome); });
        });
    };
    auto run = std::make_unique<Run>(std::move(controller));
    if (!run->started()) {
        DebugLog("No controller thread for the device command: its %zu devices get no result", devices);
        postFinish(id, onFinished);
    }
    m_runs.emplace(id, std::move(run));
}

void DeviceCommandRuns::postFinish(int id, const FinishedHandler& onFinished) {
    m_dispatcher.post([this, id, onFinished] { finish(id, onFinished); });
}

void DeviceCommandRuns::finish(int id, const FinishedHandler& onFinished) {
    // Joins the controller, which has nothing left to do but end.
    m_runs.erase(id);
    onFinished();
}

} // namespace zeltra::gui
