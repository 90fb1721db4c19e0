#pragma once

// How much of what was handed to a connected TCP socket the peer has acknowledged. A device that reads
// slowly, or resets, leaves the rest in the system's buffers: only acknowledged bytes reached it.

#include "net/socket.h"

#include <cstdint>
#include <optional>

namespace zeltra {

// Of the handed bytes (everything given to the socket since it connected), those the peer acknowledged;
// none when the system cannot tell (the socket failed). Never more than handed.
std::optional<std::uint64_t> AcknowledgedBytes(SocketHandle socket, std::uint64_t handed);

} // namespace zeltra
