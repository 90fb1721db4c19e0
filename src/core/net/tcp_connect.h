#pragma once

// A TCP connect that gives up after a time-out instead of the system's own, much longer one.

#include "net/socket.h"

namespace zeltra {

// Connects a fresh TCP socket to the address within timeoutMs and leaves it blocking. Returns 0 on
// success, -1 on failure; the system error code (a time-out included) goes to *errorCode when given.
int ConnectWithin(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode = nullptr);

// The same connect in two steps, for a caller that waits for many at once or in slices of its own:
// StartConnect makes the socket non-blocking and returns 0 when it is connected already, 1 when the
// connect is under way (the socket turns writable when it ends), -1 when it failed. FinishConnect, once
// the socket is writable, returns 0 when the connect succeeded (the socket is blocking again), -1 when it
// failed.
int StartConnect(SocketHandle socket, const sockaddr_in& address, int* errorCode = nullptr);
int FinishConnect(SocketHandle socket, int* errorCode = nullptr);

} // namespace zeltra
