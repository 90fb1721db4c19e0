#pragma once

// One client connection of a device's web server: it reads one request (the head bounded, the body only
// counted), then sends what the server decided for it — an answer, possibly late, an endless answer cut
// at a bound, or nothing at all. Each phase has a deadline, so no client can hold a connection for ever.

#include "devsim/http/http_request.h"
#include "devsim/http/multipart_receiver.h"
#include "devsim/http/web_answer.h"
#include "net/socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zeltra::devsim {

// Body bytes of an endless answer before the simulator ends it; above the program's own cap.
constexpr std::uint64_t kFloodBodyBytes = 4ull << 20;
// A client that sends nothing, or reads nothing, for this long is dropped.
constexpr std::chrono::seconds kConnectionIdle{10};
// A silent device keeps a connection open at most this long.
constexpr std::chrono::seconds kSilentHold{60};
// After its answer the device waits this long for the client to close. Closing first with request bytes
// still unread would reset the connection, and the client could lose the answer.
constexpr std::chrono::seconds kClosingWait{2};
// A slow link reads one slice of its rate, then pauses this long.
constexpr std::chrono::milliseconds kSlowLinkPause{50};

class HttpConnection final {
public:
    using Clock = std::chrono::steady_clock;

    enum class Phase {
        Reading,  // the request is coming in
        Held,     // a silent device: reads and drops whatever comes, never answers
        Delayed,  // a slow device: the answer waits for the deadline
        Writing,  // the answer goes out
        Flooding, // the endless answer goes out
        Closing,  // the answer is out and our side shut: waits for the client to close
        Paused,   // a slow link: reads again at the deadline
    };
    enum class Progress {
        More,     // nothing to do but wait for the socket or the deadline
        Complete, // the request is in: the server decides what follows
        Finished, // the answer is all out: the server decides what follows, then closing()
        Closed,   // the peer closed or the socket failed: close
    };

    HttpConnection(ScopedSocket socket, std::size_t device, Clock::time_point now);

    SocketHandle socket() const { return m_socket.get(); }
    std::size_t device() const { return m_device; }
    Phase phase() const { return m_phase; }
    Clock::time_point deadline() const { return m_deadline; }
    bool wantsToWrite() const { return m_phase == Phase::Writing || m_phase == Phase::Flooding; }
    bool wantsToRead() const { return m_phase != Phase::Paused && !wantsToWrite(); }

    // A slow link: reads at most this many bytes a second; 0: no limit.
    void setReadRate(std::uint64_t bytesPerSecond) { m_readRate = bytesPerSecond; }
    // The deadline of a pause has come: read again.
    void resume(Clock::time_point now);

    // A multipart upload is coming in (from its head on), and what it carried once complete.
    bool isUpload() const { return m_upload.has_value(); }
    const std::optional<ReceivedUpload>& upload() const { return m_received; }
    // The server counts the uploads in flight: whether this one is counted.
    bool countedInFlight() const { return m_countedInFlight; }
    void setCountedInFlight() { m_countedInFlight = true; }

    // After Complete: the request, or the answer that refuses a head that cannot be read.
    const std::optional<HttpRequest>& request() const { return m_request; }
    const std::optional<WebAnswer>& refusal() const { return m_refusal; }
    std::uint64_t bodyBytes() const { return m_bodyBytes; }
    std::uint64_t floodBytesSent() const { return m_floodSent; }

    // The socket is readable.
    Progress onReadable(Clock::time_point now);
    // The socket is writable (Writing and Flooding only).
    Progress onWritable(Clock::time_point now);

    // What follows a complete request.
    void hold(Clock::time_point now);
    void answer(std::string bytes, Clock::time_point sendAt, Clock::time_point now);
    void flood(std::string head, Clock::time_point sendAt, Clock::time_point now);
    // The deadline of a Delayed answer has come: start sending it.
    void release(Clock::time_point now);
    // After Finished: shut the sending side, drop what still comes, wait for the client to close.
    void closing(Clock::time_point now);
    // The device restarts once this connection's answer is all out.
    void setRebootsDevice() { m_rebootsDevice = true; }
    bool rebootsDevice() const { return m_rebootsDevice; }
    // The device applies the firmware it took once this connection's answer is all out.
    void setUpgradesDevice() { m_upgradesDevice = true; }
    bool upgradesDevice() const { return m_upgradesDevice; }

private:
    Progress readRequest(const char* bytes, std::size_t count);
    void refuse(int status, const std::string& reason, const std::string& text);

    ScopedSocket m_socket;
    std::size_t m_device;
    Phase m_phase = Phase::Reading;
    Phase m_afterDelay = Phase::Writing;
    Clock::time_point m_deadline;
    std::string m_head; // bounded by kMaxRequestHead
    bool m_headDone = false;
    std::optional<HttpRequest> m_request;
    std::optional<WebAnswer> m_refusal;
    std::uint64_t m_bodyBytes = 0;
    std::uint64_t m_readRate = 0;
    std::optional<MultipartReceiver> m_upload;
    std::optional<ReceivedUpload> m_received;
    bool m_countedInFlight = false;
    std::string m_out;
    std::size_t m_outSent = 0;
    std::uint64_t m_floodSent = 0;
    bool m_rebootsDevice = false;
    bool m_upgradesDevice = false;
};

} // namespace zeltra::devsim
