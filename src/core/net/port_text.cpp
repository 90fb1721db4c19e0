/*
 * Reads a port number under the rule its header states, stopping at the first digit that pushes
 * the running value above 65535.
 */
#include "net/port_text.h"

namespace zeltra {

std::optional<int> ParsePort(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    int port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
        if (port > kHighestPort)
            return std::nullopt;
    }
    if (port == 0)
        return std::nullopt;
    return port;
}

} // namespace zeltra
