#pragma once

// Message boxes that device operations raise from worker threads. Core only describes the box; the
// desktop program shows it on the window thread (blocking only the worker that raised it), the
// command-line tool prints it.

#include <functional>
#include <string>

namespace zeltra {

enum class MessageIcon { None, Information, Warning };

struct DeviceMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};

// Called on the raising worker's thread, by many workers at once; returns once the user has seen the box.
using DeviceMessageSink = std::function<void(const DeviceMessage& message)>;

// Hands the message to the sink; without one it goes to the debug log, so it is never lost silently.
void ShowDeviceMessage(const DeviceMessageSink& sink, const DeviceMessage& message);

} // namespace zeltra
