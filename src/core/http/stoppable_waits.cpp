#include "http/stoppable_waits.h"

#include "net/tcp_connect.h"

#include <algorithm>

namespace zeltra {

namespace {

SocketWaitFunction Stoppable(SocketWaitFunction wait, std::shared_ptr<const std::atomic<bool>> stop) {
    return [wait = std::move(wait), stop = std::move(stop)](SocketHandle socket, int timeoutMs) {
        int left = timeoutMs;
        for (;;) {
            if (stop->load(std::memory_order_acquire))
                return -1;
            const int slice = std::min(left, kStopSliceMs);
            const int ready = wait(socket, slice);
            left -= slice;
            if (ready != 0 || left <= 0)
                return ready;
        }
    };
}

// A connect to a silent address would otherwise hold its thread for the whole connect time after a stop.
SocketConnectFunction StoppableConnect(SocketWaitFunction waitWritable) {
    return [waitWritable = std::move(waitWritable)](SocketHandle socket, const sockaddr_in& address,
                                                    int timeoutMs, int* errorCode) {
        const int started = StartConnect(socket, address, errorCode);
        if (started != 1)
            return started;
        const int waited = waitWritable(socket, timeoutMs);
        if (waited == 1)
            return FinishConnect(socket, errorCode);
        if (errorCode)
            *errorCode = TimedOutError(); // ran out or stopped: either way the time for it is over
        return -1;
    };
}

} // namespace

ExchangeOptions WithStoppableWaits(ExchangeOptions options, std::shared_ptr<const std::atomic<bool>> stop) {
    options.waitReadable = Stoppable(std::move(options.waitReadable), stop);
    options.waitWritable = Stoppable(std::move(options.waitWritable), std::move(stop));
    options.connect = StoppableConnect(options.waitWritable);
    return options;
}

} // namespace zeltra
