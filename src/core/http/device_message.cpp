/*
 * Passes a device message box to the caller's sink, or logs its caption and text when none is set.
 */
#include "http/device_message.h"

#include "util/debug_log.h"

namespace zeltra {

void ShowDeviceMessage(const DeviceMessageSink& sink, const DeviceMessage& message) {
    if (sink)
        sink(message);
    else
        DebugLog("Message box [%s] %s", message.caption.c_str(), message.text.c_str());
}

} // namespace zeltra
