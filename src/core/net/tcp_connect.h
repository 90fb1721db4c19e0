#pragma once

// A TCP connect that gives up after a time-out instead of the system's own, much longer one.

#include "net/socket.h"

namespace zeltra {

// Connects a fresh TCP socket to the address within timeoutMs and leaves it blocking. Returns 0 on
// success, -1 on failure; the system error code (a time-out included) goes to *errorCode when given.
int ConnectWithin(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode = nullptr);

} // namespace zeltra
