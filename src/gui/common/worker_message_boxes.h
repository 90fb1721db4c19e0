#pragma once

// Message boxes that device workers raise from their own threads. The box is shown on the window thread
// through the dispatcher; the worker that raised it waits until it is closed, the others run on. Once the
// window is closing, waiting workers are let go and later messages go to the debug log, so that no worker
// waits for a box that will never be shown.

#include "common/window_dispatcher.h"
#include "http/device_message.h"

#include <QMessageBox>
#include <condition_variable>
#include <memory>
#include <mutex>

class QWidget;

namespace zeltra::gui {

// The box icon of a device message.
QMessageBox::Icon BoxIcon(MessageIcon icon);

class WorkerMessageBoxes final {
public:
    // parent: the window the boxes belong to; both outlive every worker given the sink.
    WorkerMessageBoxes(WindowDispatcher& dispatcher, QWidget* parent);
    ~WorkerMessageBoxes();
    WorkerMessageBoxes(const WorkerMessageBoxes&) = delete;
    WorkerMessageBoxes& operator=(const WorkerMessageBoxes&) = delete;

    // For ExchangeOptions::messages; called on worker threads.
    DeviceMessageSink sink() const;

    // Window thread, before the workers are joined: releases every worker still waiting for its box.
    void close();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool closed = false;
    };

    WindowDispatcher& m_dispatcher;
    QWidget* m_parent;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace zeltra::gui
