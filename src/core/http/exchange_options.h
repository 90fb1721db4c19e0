#pragma once

// What an exchange needs from its surroundings besides the request: where its message boxes go, and
// its waits and connects, which tests shorten or count.

#include "http/device_message.h"
#include "net/socket.h"
#include "net/tcp_connect.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zeltra {

constexpr int kExchangeWaitMs = 500;
// The command exchange gives up connecting after this long since its first attempt; the exchanges that
// connect once use it as that attempt's time-out, so an unreachable device never holds a worker for the
// system's own minutes-long connect time-out.
constexpr int kConnectBudgetMs = 5000;
constexpr int kConnectRetryPauseMs = 500;
// A device may answer without end; an exchange reads at most this much of the answer and then ends. It
// keeps far less of it (see AnswerKeeper).
constexpr std::size_t kMaxAnswerBytes = std::size_t{1024} * 1024;
// A device that trickles its answer a byte at a time never lets the empty waits run out: a command's
// answer (version, restart, factory default, API command) ends after this long in any case.
constexpr int kCommandAnswerBudgetMs = 30000;
// A device operation of several exchanges (the Digest reboot's four) could still add those limits up: a
// command's operation as a whole ends after this long, whatever its device does. An upgrade's checks get
// as long each.
constexpr int kCommandOperationBudgetMs = 60000;
// The upgrade's exchanges allow this many empty waits in a row per phase; the next one ends the phase.
constexpr int kJobEmptyWaitLimit = 300;
// A device writes its flash before it answers an upload: the answer after the body gets the whole
// silence the job exchange allows, and ends within that time however the device trickles it.
constexpr int kUploadAnswerBudgetMs = (kJobEmptyWaitLimit + 1) * kExchangeWaitMs;
// A request, an upload body above all, must keep moving: sending fails when the device acknowledged less
// than kTransferMinBytes in kTransferWindowMs (a device reading a few bytes a second would otherwise
// hold an upload for days).
constexpr int kTransferWindowMs = 30000;
constexpr std::size_t kTransferMinBytes = std::size_t{64} * 1024;

// One timed wait on a socket: 1 ready, 0 time-out, -1 error (see WaitReadable).
using SocketWaitFunction = std::function<int(SocketHandle socket, int timeoutMs)>;
// One timed connect: 0 connected, -1 failed with the system error code in *errorCode (see ConnectWithin).
using SocketConnectFunction =
    std::function<int(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode)>;
// The client nonce of one Digest response (32 lowercase hexadecimal digits).
using ClientNonceFunction = std::function<std::string()>;

struct ExchangeOptions {
    DeviceMessageSink messages;
    int waitMs = kExchangeWaitMs;
    SocketWaitFunction waitReadable = WaitReadable;
    SocketWaitFunction waitWritable = WaitWritable;
    SocketConnectFunction connect = ConnectWithin;
    int connectBudgetMs = kConnectBudgetMs;
    int connectRetryPauseMs = kConnectRetryPauseMs;
    int commandAnswerBudgetMs = kCommandAnswerBudgetMs;
    int operationBudgetMs = kCommandOperationBudgetMs;
    int uploadAnswerBudgetMs = kUploadAnswerBudgetMs;
    int transferWindowMs = kTransferWindowMs;
    std::size_t transferMinBytes = kTransferMinBytes;
    // When the running operation ends; none: the exchange's answer gets operationBudgetMs from when its
    // request has gone out (an upload's body may take longer than that, under the transfer rule, and its
    // answer gets uploadAnswerBudgetMs from when the device acknowledged the whole body).
    std::optional<std::chrono::steady_clock::time_point> operationDeadline;
    ClientNonceFunction clientNonce; // empty: the MD5 of the local time text
    // Called on a device worker's thread once its outcome is final: a run over many devices starts the
    // next one at once instead of at its next poll. Empty: nobody is told.
    std::function<void()> workerEnded;
};

// The options for one device operation: its exchanges all end within operationBudgetMs from now. Options
// that already carry an operation's deadline come back unchanged.
ExchangeOptions StartOperation(const ExchangeOptions& options);

} // namespace zeltra
