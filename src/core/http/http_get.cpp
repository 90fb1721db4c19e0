/*
 * Runs one GET against a parsed URL under a single deadline that covers the connect, the request
 * and the whole answer. It opens a TCP socket and connects, then writes a fixed request that asks
 * the server to close the connection. Received bytes go into HttpAnswerReader until the reader
 * leaves Reading, the peer closes, or time runs out. The reader's end state and HTTP status are
 * then mapped to an HttpGetStatus, and whatever body had been collected is returned with it.
 */
#include "http/http_get.h"

#include "http/http_answer_reader.h"
#include "net/ipv4.h"
#include "net/stream_io.h"
#include "net/tcp_connect.h"
#include "util/debug_log.h"

#include <algorithm>
#include <chrono>

namespace zeltra {

namespace {

using Clock = std::chrono::steady_clock;

// One buffer of 16384 bytes is allocated once per call and reused by every receive; a smaller size
// would only mean more turns of the loop.
constexpr std::size_t kReceiveChunkBytes = std::size_t{16} * 1024;

// Milliseconds until the deadline, clamped to 0..2^30: a passed deadline gives 0, which every
// caller treats as out of time, and a far one still fits an int.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

std::string RequestFor(const HttpUrl& url) {
    std::string host = url.host.text();
    if (url.port != 80)
        host += ':' + std::to_string(url.port);
    return "GET " + url.path + " HTTP/1.1\r\nHost: " + host +
           "\r\nAccept: */*\r\nUser-Agent: Zeltra\r\nConnection: close\r\n\r\n";
}

// Loops because one send may take only part of the bytes. Each turn waits for writability within
// the time left; a timeout, a failed wait, or a send of 0 or fewer bytes fails the whole send.
bool SendAll(SocketHandle socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const int left = MsLeft(deadline);
        if (left == 0 || WaitWritable(socket, left) != 1)
            return false;
        const long sent = SendSome(socket, bytes.data(), bytes.size());
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reading here means the loop stopped before the answer ended (the deadline, a failed wait), so it
// is reported as TimedOut. Done with status 404 gives HttpError.
HttpGetStatus StatusFor(HttpAnswerReader::State state, int httpStatus) {
    switch (state) {
    case HttpAnswerReader::State::Done:
        return httpStatus >= 200 && httpStatus < 300 ? HttpGetStatus::Ok : HttpGetStatus::HttpError;
    case HttpAnswerReader::State::TooLarge:
        return HttpGetStatus::Truncated;
    case HttpAnswerReader::State::NotHttp:
        return HttpGetStatus::NotHttp;
    case HttpAnswerReader::State::BrokenBody:
        return HttpGetStatus::BrokenBody;
    case HttpAnswerReader::State::Reading:
        break;
    }
    return HttpGetStatus::TimedOut;
}

} // namespace

// The result starts as ConnectFailed, so the early returns for an unopened socket and a failed
// connect need not set it.
HttpGetResult HttpGet(const HttpUrl& url, const HttpGetLimits& limits) {
    HttpGetResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.answerMs);
    ScopedSocket socket(OpenTcpSocket());
    if (!socket.valid())
        return result;
    // The connect gets the smaller of its own limit and the answer time left, and at least 1 ms:
    // connectMs 5000 with answerMs 3000 gives about 3000.
    const int connectMs = std::max(1, std::min(limits.connectMs, MsLeft(deadline)));
    if (ConnectWithin(socket.get(), MakeSocketAddress(url.host.hostOrder(), url.port), connectMs,
                      &result.connectError) != 0) {
        DebugLog("GET %s:%d%s: connect failed: %s\n", url.host.text().c_str(), url.port, url.path.c_str(),
                 SocketErrorText(result.connectError).c_str());
        return result;
    }
    if (!SendAll(socket.get(), RequestFor(url), deadline)) {
        result.status = HttpGetStatus::SendFailed;
        return result;
    }

    HttpAnswerReader reader(limits.maxBodyBytes);
    std::string chunk(kReceiveChunkBytes, '\0');
    while (reader.state() == HttpAnswerReader::State::Reading) {
        const int left = MsLeft(deadline);
        // Breaking here leaves the reader in Reading, which StatusFor turns into TimedOut.
        if (left == 0 || WaitReadable(socket.get(), left) != 1)
            break;
        const long count = ReceiveSome(socket.get(), chunk.data(), chunk.size());
        // A receive of 0 or fewer bytes ends the stream. close() lets the reader judge the answer:
        // a body read to the close is whole, a framed one left unfinished is broken.
        if (count <= 0) {
            reader.close();
            break;
        }
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    }
    result.httpStatus = reader.status();
    result.status = StatusFor(reader.state(), reader.status());
    // The body is moved out whatever the status, so a TimedOut or Truncated result still carries
    // the bytes that came.
    result.body = std::move(reader.body());
    if (result.status != HttpGetStatus::Ok)
        DebugLog("GET %s:%d%s: %s (status %d, %zu body bytes)\n", url.host.text().c_str(), url.port,
                 url.path.c_str(), HttpGetStatusText(result.status), result.httpStatus, result.body.size());
    return result;
}

const char* HttpGetStatusText(HttpGetStatus status) {
    switch (status) {
    case HttpGetStatus::Ok:
        return "ok";
    case HttpGetStatus::ConnectFailed:
        return "no connection";
    case HttpGetStatus::SendFailed:
        return "the request could not be sent";
    case HttpGetStatus::TimedOut:
        return "the answer did not end in time";
    case HttpGetStatus::Truncated:
        return "the answer was too long and was cut";
    case HttpGetStatus::NotHttp:
        return "not an HTTP answer";
    case HttpGetStatus::HttpError:
        return "error status";
    case HttpGetStatus::BrokenBody:
        return "the answer's body was broken off";
    }
    return "unknown";
}

} // namespace zeltra
