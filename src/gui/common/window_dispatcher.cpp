#include "common/window_dispatcher.h"

#include <QThread>

namespace zeltra::gui {

WindowDispatcher::WindowDispatcher(QObject* parent) : QObject(parent) {}

void WindowDispatcher::post(std::function<void()> task) {
    // Queued events for one receiver are delivered in the order they were posted. Qt owns the call it
    // queues and deletes it once run; the analyzer loses sight of it inside Qt's header.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

bool WindowDispatcher::onWindowThread() const {
    return QThread::currentThread() == thread();
}

} // namespace zeltra::gui
