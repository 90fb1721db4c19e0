#pragma once

// One search on a thread of its own, so that the window repaints during the waits. The thread writes
// only into its own result; the window receives the passes and the result through the dispatcher.

#include "common/window_dispatcher.h"
#include "discovery/search_run.h"

#include <functional>
#include <thread>

namespace zeltra::gui {

class SearchRunner final {
public:
    // Both run on the window thread.
    using PassHandler = std::function<void(int pass)>;
    using ResultHandler = std::function<void(SearchResult& result)>;

    explicit SearchRunner(WindowDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    // Waits for a search still running; its result is dropped with the dispatcher.
    ~SearchRunner();
    SearchRunner(const SearchRunner&) = delete;
    SearchRunner& operator=(const SearchRunner&) = delete;

    // Window thread; the previous search must have delivered its result.
    void start(SearchPlan plan, PassHandler onPass, ResultHandler onFinished);

private:
    void run(const SearchPlan& plan, const PassHandler& onPass, const ResultHandler& onFinished);

    WindowDispatcher& m_dispatcher;
    std::thread m_thread;
};

} // namespace zeltra::gui
