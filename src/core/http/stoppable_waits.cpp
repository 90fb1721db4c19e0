#include "http/stoppable_waits.h"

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

} // namespace

ExchangeOptions WithStoppableWaits(ExchangeOptions options, std::shared_ptr<const std::atomic<bool>> stop) {
    options.waitReadable = Stoppable(std::move(options.waitReadable), stop);
    options.waitWritable = Stoppable(std::move(options.waitWritable), std::move(stop));
    return options;
}

} // namespace zeltra
