#pragma once

// The one way from other threads to the window: tasks posted here run on the window thread, in the order
// each thread posted them. Workers never touch widgets themselves. Tasks still queued when the
// dispatcher is destroyed are dropped, so a closing window never runs a late result.

#include <QObject>
#include <functional>

namespace zeltra::gui {

class WindowDispatcher final : public QObject {
    Q_OBJECT

public:
    // Lives on the thread that creates it: the window thread.
    explicit WindowDispatcher(QObject* parent = nullptr);

    // Any thread.
    void post(std::function<void()> task);
    bool onWindowThread() const;
};

} // namespace zeltra::gui
