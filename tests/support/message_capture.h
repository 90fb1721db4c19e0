#pragma once

// Collects the message boxes that exchanges raise, from any thread.

#include "http/device_message.h"

#include <mutex>
#include <vector>

namespace zeltra::test {

class MessageCapture final {
public:
    DeviceMessageSink sink() {
        return [this](const DeviceMessage& message) {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(message);
        };
    }
    std::vector<DeviceMessage> messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<DeviceMessage> m_messages;
};

} // namespace zeltra::test
