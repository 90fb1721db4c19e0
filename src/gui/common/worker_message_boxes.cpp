/*
 * Shows each device message as a box on the window thread while the worker that sent it waits. The
 * sink and every task it posts hold State by shared_ptr, so the mutex, condition variable and
 * closed flag stay valid after this object is gone. close() sets the flag under the same mutex the
 * worker holds while it checks and waits, so no worker misses it.
 */
#include "common/worker_message_boxes.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "util/debug_log.h"

namespace zeltra::gui {

// Information and Warning map to their box icons; None and any other value fall out of the switch
// to NoIcon.
QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

namespace {

void LogUnshown(const DeviceMessage& message) {
    DebugLog("Message box not shown, the window is closing: [%s] %s", message.caption.c_str(),
             message.text.c_str());
}

} // namespace

WorkerMessageBoxes::WorkerMessageBoxes(WindowDispatcher& dispatcher, QWidget* parent)
    : m_dispatcher(dispatcher), m_parent(parent) {}

WorkerMessageBoxes::~WorkerMessageBoxes() {
    close();
}

DeviceMessageSink WorkerMessageBoxes::sink() const {
    return [state = m_state, &dispatcher = m_dispatcher, parent = m_parent](const DeviceMessage& message) {
        std::unique_lock lock(state->mutex);
        if (state->closed) {
            lock.unlock();
            LogUnshown(message);
            return;
        }
        // Set on the window thread once the box is closed; shared, since a closing window drops the task.
        auto seen = std::make_shared<bool>(false);
        dispatcher.post([state, parent, message, seen] {
            if (!state->closed) // only the window thread writes it, so no lock is needed to read it here
                ShowMessageBox({parent, MessageWithDeviceText(message.text), ToQString(message.caption),
                                BoxIcon(message.icon), QMessageBox::Ok});
            const std::lock_guard guard(state->mutex);
            *seen = true;
            state->answered.notify_all();
        });
        // The wait ends when the posted task has run or close() was called. A task dropped by a
        // closing window leaves seen false, so only closed ends the wait then.
        state->answered.wait(lock, [&] { return *seen || state->closed; });
        if (!*seen)
            LogUnshown(message);
    };
}

void WorkerMessageBoxes::close() {
    const std::lock_guard guard(m_state->mutex);
    m_state->closed = true;
    m_state->answered.notify_all();
}

} // namespace zeltra::gui
