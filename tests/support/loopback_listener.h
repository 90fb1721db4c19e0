#pragma once

// A listening TCP socket on 127.0.0.1 at a port the system picks: what the tests' servers accept on.

#include "net/socket.h"

#include <string>

namespace zeltra::test {

struct LoopbackListener {
    ScopedSocket socket;
    int port = 0;
};

// Fails the running test when the socket cannot be bound or made to listen.
LoopbackListener ListenOnLoopback(int backlog);

// A closed port on 127.0.0.1: connecting to it is refused at once.
std::string ClosedPort();

} // namespace zeltra::test
