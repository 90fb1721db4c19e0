/*
 * Drives one accepted socket through its phases for the server's event loop. onReadable gathers
 * the head up to its empty line, parses it, counts the body against Content-Length and passes a
 * multipart body to its receiver, returning Complete once all of it is in. The server then calls
 * hold, answer or flood, and later release once a Delayed deadline comes. onWritable sends the
 * queued bytes, and for a flood then repeats a fixed pattern up to kFloodBodyBytes before it
 * returns Finished, after which closing shuts our sending side. Each phase change moves
 * m_deadline, which the server watches to resume, release or drop the connection.
 */
#include "devsim/http/http_connection.h"

#include <algorithm>
#include <cerrno>

namespace zeltra::devsim {

namespace {

// One recv takes at most this many bytes, into a buffer on the stack of onReadable.
constexpr std::size_t kReadChunk = 65536;
// Sent per writable event at most, so one fast reader cannot starve the other connections.
constexpr std::size_t kWriteBudget = 1u << 20;

// EINTR is treated like EAGAIN: the connection waits for its next event instead of retrying at
// once.
bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// The body of an endless answer, repeated: 64-character lines without "OK" in them.
const std::string& FloodPattern() {
    // Built once on first use: 1024 lines of 64 bytes, which makes 65536 bytes.
    static const std::string pattern = [] {
        const std::string line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
        std::string text;
        for (int i = 0; i < 1024; ++i)
            text += line;
        return text;
    }();
    return pattern;
}

} // namespace

HttpConnection::HttpConnection(ScopedSocket socket, std::size_t device, Clock::time_point now)
    : m_socket(std::move(socket)), m_device(device), m_deadline(now + kConnectionIdle) {}

HttpConnection::Progress HttpConnection::onReadable(Clock::time_point now) {
    char buffer[kReadChunk];
    // A slow link takes one slice of its rate per pause.
    const std::size_t room = m_readRate > 0
                                 ? static_cast<std::size_t>(std::clamp<std::uint64_t>(
                                       m_readRate * kSlowLinkPause.count() / 1000, 1, sizeof buffer))
                                 : sizeof buffer;
    // Example: a rate of 10240 bytes a second with the 50 ms pause gives 10240 * 50 / 1000 = 512
    // bytes for this read. The clamp keeps each slice between 1 byte and the buffer size.
    const auto n = recv(m_socket.get(), buffer, room, 0);
    if (n == 0)
        return Progress::Closed;
    if (n < 0)
        return WouldBlock() ? Progress::More : Progress::Closed;
    // recv has still run, so a peer close is seen in every phase. Bytes read after the request are
    // dropped, so the socket does not stay readable.
    if (m_phase != Phase::Reading)
        return Progress::More; // whatever comes after the request is dropped
    m_deadline = now + kConnectionIdle;
    const Progress progress = readRequest(buffer, static_cast<std::size_t>(n));
    // After each slice that leaves the request unfinished, the connection waits until the pause
    // deadline. The server gives it no read interest until then.
    if (progress == Progress::More && m_readRate > 0) {
        m_phase = Phase::Paused;
        m_deadline = now + kSlowLinkPause;
    }
    return progress;
}

void HttpConnection::resume(Clock::time_point now) {
    m_phase = Phase::Reading;
    m_deadline = now + kConnectionIdle;
}

HttpConnection::Progress HttpConnection::readRequest(const char* bytes, std::size_t count) {
    if (!m_headDone) {
        const std::size_t before = m_head.size();
        // The head buffer never grows past kMaxRequestHead. Bytes of this chunk that did not fit
        // (count - taken) are treated as body if the head ends within what was kept.
        const std::size_t taken = std::min(count, kMaxRequestHead - before);
        m_head.append(bytes, taken);
        // The empty line may straddle two reads.
        const std::size_t searchFrom = before < 3 ? 0 : before - 3;
        const std::size_t end = FindHeadEnd(std::string_view(m_head).substr(searchFrom));
        if (end == std::string_view::npos) {
            if (m_head.size() < kMaxRequestHead)
                return Progress::More;
            // After this refusal m_request stays empty, and the server sends refusal() instead of
            // asking the device.
            refuse(431, "Request Header Fields Too Large",
                   "the request head is longer than " + std::to_string(kMaxRequestHead) + " bytes");
            return Progress::Complete;
        }
        // Example: with 100 bytes kept before, the search starts at 97, and an end of 10 gives
        // headSize 107. If m_head now holds 150 bytes and nothing was cut, 43 bytes of this chunk
        // are body.
        const std::size_t headSize = searchFrom + end;
        const std::size_t bodyInChunk = (m_head.size() - headSize) + (count - taken);
        m_head.resize(headSize);
        m_headDone = true;
        HeadParse parse = ParseRequestHead(m_head);
        if (!parse.request) {
            refuse(400, "Bad Request", parse.error);
            return Progress::Complete;
        }
        m_request = std::move(parse.request);
        const auto contentType = m_request->header("Content-Type");
        if (m_request->method == "POST" && contentType && contentType->rfind("multipart/form-data", 0) == 0)
            m_upload.emplace(*contentType, m_request->contentLength);
        // Moves bytes to the first body byte of this chunk: the body is the last bodyInChunk bytes
        // of count.
        bytes += count - bodyInChunk;
        count = bodyInChunk;
    }
    // Bytes beyond Content-Length are neither counted nor passed to the upload. Without a
    // Content-Length the length is 0, so the request is complete right after its head.
    const auto taken =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, m_request->contentLength - m_bodyBytes));
    m_bodyBytes += taken;
    if (m_upload)
        m_upload->take(std::string_view(bytes, taken));
    if (m_bodyBytes < m_request->contentLength)
        return Progress::More;
    // finish runs once, when the last body byte has come, and what it returns is kept for
    // upload().
    if (m_upload)
        m_received = m_upload->finish();
    return Progress::Complete;
}

// Marks the head as done so that later reads skip parsing.
void HttpConnection::refuse(int status, const std::string& reason, const std::string& text) {
    m_headDone = true;
    m_refusal = RefusedRequest(status, reason, text);
}

HttpConnection::Progress HttpConnection::onWritable(Clock::time_point now) {
    std::size_t budget = kWriteBudget;
    while (budget > 0) {
        const char* data = nullptr;
        std::size_t size = 0;
        // Queued answer bytes go first. Only once all of them are out does a flood send pattern
        // bytes.
        if (m_outSent < m_out.size()) {
            data = m_out.data() + m_outSent;
            size = m_out.size() - m_outSent;
        } else if (m_phase == Phase::Flooding && m_floodSent < kFloodBodyBytes) {
            data = FloodPattern().data();
            // Each send offers the pattern from its start, cut to what is left of kFloodBodyBytes.
            size = static_cast<std::size_t>(
                std::min<std::uint64_t>(FloodPattern().size(), kFloodBodyBytes - m_floodSent));
        } else {
            return Progress::Finished;
        }
        // Each send is limited by the budget still left. With a 1 MiB budget, a 4 MiB flood needs
        // at least four writable events.
        const auto n = send(m_socket.get(), data, std::min(size, budget), kSendNoSignal);
        if (n < 0)
            return WouldBlock() ? Progress::More : Progress::Closed;
        const auto sent = static_cast<std::size_t>(n);
        // Sent bytes count against whichever source was chosen above; one send never spans the
        // answer and the pattern.
        if (m_outSent < m_out.size())
            m_outSent += sent;
        else
            m_floodSent += sent;
        budget -= std::min(budget, sent);
        m_deadline = now + kConnectionIdle;
    }
    return Progress::More;
}

void HttpConnection::hold(Clock::time_point now) {
    m_phase = Phase::Held;
    m_deadline = now + kSilentHold;
}

// A sendAt now or already past starts writing at once. Otherwise the connection waits in Delayed
// until sendAt, and release then switches it to m_afterDelay.
void HttpConnection::answer(std::string bytes, Clock::time_point sendAt, Clock::time_point now) {
    m_out = std::move(bytes);
    m_afterDelay = Phase::Writing;
    m_phase = sendAt > now ? Phase::Delayed : Phase::Writing;
    m_deadline = sendAt > now ? sendAt : now + kConnectionIdle;
}

// answer sets Writing or Delayed. flood then turns Writing into Flooding and records Flooding for
// release, so the head goes out first and the pattern follows it.
void HttpConnection::flood(std::string head, Clock::time_point sendAt, Clock::time_point now) {
    answer(std::move(head), sendAt, now);
    m_afterDelay = Phase::Flooding;
    if (m_phase == Phase::Writing)
        m_phase = Phase::Flooding;
}

// Only the sending side is shut: the client sees the answer end, while onReadable keeps reading
// and dropping whatever still comes until the client closes or the wait ends.
void HttpConnection::closing(Clock::time_point now) {
    shutdown(m_socket.get(), SHUT_WR);
    m_phase = Phase::Closing;
    m_deadline = now + kClosingWait;
}

void HttpConnection::release(Clock::time_point now) {
    m_phase = m_afterDelay;
    m_deadline = now + kConnectionIdle;
}

} // namespace zeltra::devsim
