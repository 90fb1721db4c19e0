/*
 * Runs one search on a worker thread and hands each pass start and the final result back through
 * the dispatcher.
 */
#include "app/search_runner.h"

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
    // The pass number is captured by value, because the search thread moves on before the window
    // thread runs the handler.
    const PassStarted passStarted = [this, &onPass](int pass) {
        m_dispatcher.post([onPass, pass] { onPass(pass); });
    };
    // The result is shared so that the posted closure carries it to the window thread without
    // copying it.
    auto result = std::make_shared<SearchResult>(RunSearch(plan, passStarted));
    m_dispatcher.post([onFinished, result] { onFinished(*result); });
}

} // namespace zeltra::gui
