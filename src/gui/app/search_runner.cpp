#include "app/search_runner.h"

#include "discovery/relay_tcp.h"
#include "util/debug_log.h"

#include <memory>

namespace zeltra::gui {

SearchRunner::~SearchRunner() {
    if (m_thread.joinable())
        m_thread.join();
}

void SearchRunner::start(SearchPlan plan, PassHandler onPass, ResultHandler onFinished) {
    // The previous thread has posted its result already; at most its last instructions are left.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, plan = std::move(plan), onPass = std::move(onPass),
                            onFinished = std::move(onFinished)] { run(plan, onPass, onFinished); });
}

void SearchRunner::run(const SearchPlan& plan, const PassHandler& onPass, const ResultHandler& onFinished) {
    auto result = std::make_shared<SearchResult>();
    std::vector<GridRow>& rows = result->rows;
    DeviceCollector collector(result->devices, plan.filter,
                              [&rows](const tComUnitInfo& record) { rows.push_back(GridRowFor(record)); });

    if (plan.way == SearchPlan::Way::RelayTcp) {
        const RelayTcpOutcome outcome = QueryRelayOverTcp(plan.request.relayAddress, collector);
        if (outcome.truncated)
            DebugLog("Relay list cut at %d bytes; the devices behind that are missing\n",
                     outcome.receivedBytes);
    } else {
        const PassStarted passStarted = [this, &onPass](int pass) {
            m_dispatcher.post([onPass, pass] { onPass(pass); });
        };
        result->storeFull = RunUdpSearch(plan.request, collector, passStarted).storeFull;
    }
    m_dispatcher.post([onFinished, result] { onFinished(*result); });
}

} // namespace zeltra::gui
