/*
 * Keeps a min-heap of pending datagrams under one mutex. post pushes under the lock and wakes the
 * thread; run sleeps until the earliest due time, pops the due datagrams into a batch and sends
 * them with the lock released. stop sets the flag, wakes and joins the thread, and whatever is
 * left in the heap stays unsent.
 */
#include "devsim/discovery/reply_sender.h"

#include <algorithm>

namespace zeltra::devsim {

namespace {
// Datagrams taken off the queue at once, so the lock is not held while sending.
constexpr std::size_t kBatchSize = 256;
} // namespace

// m_thread is the last member, so m_send, the mutex and the heap are built before run starts.
ReplySender::ReplySender(SendFunction send) : m_send(std::move(send)), m_thread([this] { run(); }) {}

ReplySender::~ReplySender() {
    stop();
}

bool ReplySender::LaterThan(const Pending& a, const Pending& b) {
    // The std heap functions keep the greatest element under the comparator at the front, so
    // ordering by "later than" puts the earliest due time, then the lowest sequence, first.
    return a.datagram.due != b.datagram.due ? a.datagram.due > b.datagram.due : a.sequence > b.sequence;
}

bool ReplySender::post(std::vector<OutgoingDatagram> datagrams) {
    {
        std::lock_guard lock(m_mutex);
        // The limit is checked before any push, so a rejected post leaves the queue unchanged.
        if (m_heap.size() + datagrams.size() > kMaxPending)
            return false;
        for (OutgoingDatagram& datagram : datagrams) {
            m_heap.push_back({std::move(datagram), m_nextSequence++});
            std::push_heap(m_heap.begin(), m_heap.end(), LaterThan);
        }
    }
    m_wake.notify_one();
    return true;
}

void ReplySender::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ReplySender::run() {
    std::vector<OutgoingDatagram> batch;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_heap.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (m_heap.front().datagram.due > now) {
            // A new post also wakes this wait, since its datagram may be due sooner; either way
            // the loop rechecks from the top.
            m_wake.wait_until(lock, m_heap.front().datagram.due);
            continue;
        }
        // Taking at most kBatchSize datagrams means the lock is retaken between batches during a
        // large burst, letting post get in.
        while (!m_heap.empty() && batch.size() < kBatchSize && m_heap.front().datagram.due <= now) {
            std::pop_heap(m_heap.begin(), m_heap.end(), LaterThan);
            batch.push_back(std::move(m_heap.back().datagram));
            m_heap.pop_back();
        }
        lock.unlock();
        for (const OutgoingDatagram& datagram : batch)
            m_send(datagram);
        batch.clear();
        // The stop flag is rechecked only after the whole batch has been sent.
        lock.lock();
    }
}

} // namespace zeltra::devsim
