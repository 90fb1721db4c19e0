#pragma once

// One protocol the simulator serves over the shared device set, on a thread of its own.

#include <string>

namespace zeltra::devsim {

class SimServer {
public:
    virtual ~SimServer() = default;
    // Creates and binds the server's sockets. 0 on success; -1 with a message in error.
    virtual int open(std::string& error) = 0;
    // Starts serving on the server's thread; only after a successful open.
    virtual void start() = 0;
    // Ends serving and joins the thread. Idempotent.
    virtual void stop() = 0;
};

} // namespace zeltra::devsim
