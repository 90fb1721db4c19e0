#include "http/exchange.h"

#include "http/answer_judge.h"
#include "http/answer_keeper.h"
#include "i18n/message_entries.h"
#include "net/ipv4.h"
#include "net/port_text.h"
#include "net/send_queue.h"
#include "net/stream_io.h"
#include "util/debug_log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace zeltra {

namespace {

constexpr std::size_t kSendPieceBytes = 1024;
// An upload body goes out in larger pieces: at 1,024 bytes a send, the system calls and their waits cost
// a 64 MiB image a large share of the link's speed. The device sees the same byte stream.
constexpr std::size_t kUploadSendPieceBytes = std::size_t{64} * 1024;
constexpr std::size_t kReceiveChunkBytes = 4096;
constexpr int kCommandConnectAttempts = 6;
constexpr int kShortEmptyWaitLimit = 10;
// Acknowledgments raise no socket event: while it waits for them, an exchange looks this often.
constexpr int kAcknowledgmentPollMs = 50;
// A send that took nothing: the socket was not writable, or its buffer had no room after all.
constexpr long kNothingTaken = -2;

enum class Flavour { Job, Command, Api };

struct Rules {
    Flavour flavour;
    int connectAttempts;
    int emptyWaitLimit; // consecutive empty waits a phase allows; the next one ends it
    PtzCheck ptz;
    bool judgeEmptyAnswer;
    std::size_t sendPieceBytes;
};

constexpr Rules kJobRules{Flavour::Job, 1, kJobEmptyWaitLimit, PtzCheck::Apply, true, kUploadSendPieceBytes};
constexpr Rules kCommandRules{
    Flavour::Command, kCommandConnectAttempts, kShortEmptyWaitLimit, PtzCheck::Skip, true, kSendPieceBytes};
constexpr Rules kApiRules{Flavour::Api, 1, kShortEmptyWaitLimit, PtzCheck::Apply, false, kSendPieceBytes};

std::optional<sockaddr_in> DeviceAddress(std::string_view ip, std::string_view portText) {
    // The text goes into the request line and Host header as it is: nothing but digits and dots may pass.
    if (ip.empty() || ip.size() > 15 ||
        !std::all_of(ip.begin(), ip.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    const std::optional<Ipv4Address> address = Ipv4Address::FromDeviceText(ip);
    const std::optional<int> port = ParsePort(portText);
    if (!address || !port)
        return std::nullopt;
    return MakeSocketAddress(address->hostOrder(), *port);
}

void RaiseUploadExpired(const ExchangeOptions& options) {
    ShowDeviceMessage(options.messages, {Text(ItemStringEntry::UploadExpired), "", MessageIcon::None});
}

// One exchange from connect to close. The logging and the box on a silent device are the flavour's.
class ExchangeRun final {
public:
    ExchangeRun(const Rules& rules, std::string_view ip, std::string_view port,
                const ExchangeOptions& options)
        : m_rules(rules), m_ip(ip), m_port(port), m_options(options), m_deadline(options.operationDeadline) {
        if (rules.flavour == Flavour::Command)
            m_prefix = "Ip[" + m_ip + "] ";
    }

    // Runs the exchange for the record. It starts from an empty answer and result 0, so a connect or send
    // that fails can never leave an earlier exchange's answer to be judged as this one's.
    int run(ExchangeRecord& record, ByteStream stream, const AcknowledgedBytesHandler& onAcknowledged,
            bool endOnFirstEmptyWait) {
        record.response.clear();
        record.result = 0;
        record.outOfTime = false;
        record.answerEnd = AnswerEnd::Cut;
        record.fault = ExchangeFault::NoConnection;
        const int result = runPhases(record, stream, onAcknowledged, endOnFirstEmptyWait);
        record.outOfTime = m_outOfTime;
        return record.result = result;
    }

    ~ExchangeRun() {
        if (m_socket.valid())
            ShutdownSocket(m_socket.get());
    }

private:
    using Clock = std::chrono::steady_clock;

    int runPhases(ExchangeRecord& record, ByteStream stream, const AcknowledgedBytesHandler& onAcknowledged,
                  bool endOnFirstEmptyWait) {
        const std::optional<sockaddr_in> address = DeviceAddress(m_ip, m_port);
        if (!address) {
            DebugLog("%sNot a device address: [%s] port [%s]", m_prefix.c_str(), m_ip.c_str(),
                     m_port.c_str());
            return 0;
        }
        if (!connect(*address))
            return 0;
        // Every step waits for the socket with its own limit: a send or read must never block beyond it
        // (a piece larger than the room left would wait for a slow device to read it all).
        if (!SetSocketBlocking(m_socket.get(), false)) {
            DebugLog("%sCannot switch the socket to non-blocking", m_prefix.c_str());
            return 0;
        }
        record.fault = ExchangeFault::ConnectionLost;
        m_onAcknowledged = onAcknowledged;
        if (!send(stream))
            return 0;
        const bool job = m_rules.flavour == Flavour::Job;
        if (!m_deadline && !job)
            m_deadline = Clock::now() + std::chrono::milliseconds(m_options.operationBudgetMs);

        // A command or API answer cut by the waits leaves result 0, but what it did send is still judged.
        // The job exchange judges only a whole answer to a request the device acknowledged in full.
        int result = 0;
        AnswerKeeper answer;
        const AnswerEnd end = receive(answer, endOnFirstEmptyWait);
        record.answerEnd = end;
        record.response = answer.take();
        record.fault = record.response.empty() ? ExchangeFault::NoAnswer : ExchangeFault::None;
        if (job && (end == AnswerEnd::Reset || !acknowledgedAll(stream))) {
            DebugLog("%s%s", m_prefix.c_str(),
                     end == AnswerEnd::Reset ? "Connection reset by the device"
                                             : "The device did not acknowledge the whole request");
            record.fault = ExchangeFault::ConnectionLost;
            return 0;
        }
        if (job && end != AnswerEnd::Closed && end != AnswerEnd::Whole)
            return 0; // an answer cut short is never the device's word
        if (m_rules.judgeEmptyAnswer || !record.response.empty()) {
            const Judgement judgement =
                JudgeAnswer(record.command, record.response, end == AnswerEnd::Closed, m_rules.ptz, m_prefix);
            result = judgement.result;
            if (judgement.invalidFile)
                ShowDeviceMessage(m_options.messages,
                                  {Text(MessageEntry::InvalidFile), "", MessageIcon::Information});
        }
        return result;
    }

    // Milliseconds the operation has left; without an operation deadline, more than any wait here.
    long long operationMsLeft() const {
        if (!m_deadline)
            return std::numeric_limits<int>::max();
        const auto left = *m_deadline - Clock::now();
        return std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    }

    // Whether the operation's time is up; says so in the log once.
    bool outOfTime() {
        if (!m_outOfTime && operationMsLeft() == 0) {
            DebugLog("%sOperation time limit of %d ms reached", m_prefix.c_str(),
                     m_options.operationBudgetMs);
            m_outOfTime = true;
        }
        return m_outOfTime;
    }

    // One socket wait: the usual length, cut to what the operation has left.
    int waitMs() const {
        return static_cast<int>(std::clamp<long long>(operationMsLeft(), 1, m_options.waitMs));
    }

    bool openSocket() {
        m_socket.reset(OpenTcpSocket());
        if (!m_socket.valid())
            DebugLog("%sCREATE SOCKET ERROR", m_prefix.c_str());
        return m_socket.valid();
    }

    bool connect(const sockaddr_in& address) {
        const auto start = Clock::now();
        const auto elapsedMs = [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        };
        for (int attempt = 1;; ++attempt) {
            if (outOfTime() || !openSocket())
                return false;
            const int timeoutMs = static_cast<int>(std::max<long long>(
                1, std::min<long long>(m_options.connectBudgetMs - elapsedMs(), operationMsLeft())));
            int error = 0;
            if (m_options.connect(m_socket.get(), address, timeoutMs, &error) == 0)
                return true;
            logConnectFailure(SocketAddressPort(address), error);
            if (attempt >= m_rules.connectAttempts) {
                if (m_rules.connectAttempts > 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(
                        std::min<long long>(m_options.connectRetryPauseMs, operationMsLeft())));
                return false;
            }
            if (elapsedMs() > m_options.connectBudgetMs) {
                DebugLog("Ip[%s] connect timeout.", m_ip.c_str());
                return false;
            }
        }
    }

    void logConnectFailure(int port, int error) {
        const std::string text = std::generic_category().message(error);
        if (m_rules.flavour == Flavour::Command) {
            DebugLog("Ip[%s:%d] Socket:%d\r\n", m_ip.c_str(), port, static_cast<int>(m_socket.get()));
            DebugLog("Ip[%s] CreateLink result = %s", m_ip.c_str(), text.c_str());
            DebugLog("Ip[%s] CreateLink ErrorCode = %ld", m_ip.c_str(), static_cast<long>(error));
        } else {
            DebugLog("CONNECT ERROR %s:%d: %s", m_ip.c_str(), port, text.c_str());
        }
    }

    // An empty wait beyond the limit ends the phase.
    bool waitLimitReached(int& emptyWaits) const { return ++emptyWaits > m_rules.emptyWaitLimit; }

    // Sends the stream's bytes in order, each piece straight from its part of the stream. The job
    // exchange then waits until the device acknowledged them all, or speaks first.
    bool send(ByteStream stream) {
        const std::size_t total = StreamSize(stream);
        std::size_t part = 0;
        std::size_t offset = 0; // within the part
        int emptyWaits = 0;
        m_windowStart = Clock::now();
        m_windowBytes = 0;
        while (m_handed < total) {
            if (offset == stream[part].size()) {
                ++part;
                offset = 0;
                continue;
            }
            if (outOfTime() || tooSlow())
                return false;
            const int ready = m_options.waitWritable(m_socket.get(), waitMs());
            noteAcknowledged(total);
            const std::size_t count = std::min(m_rules.sendPieceBytes, stream[part].size() - offset);
            const long sent =
                ready == 1 ? SendSome(m_socket.get(), stream[part].data() + offset, count) : kNothingTaken;
            if (sent == kNothingTaken || (sent < 0 && WouldBlock(LastSocketError()))) {
                if (waitLimitReached(emptyWaits)) {
                    logSendExpired();
                    return false;
                }
                continue;
            }
            if (sent <= 0) {
                DebugLog("%sSEND ERROR", m_prefix.c_str());
                return false;
            }
            emptyWaits = 0;
            m_handed += static_cast<std::size_t>(sent);
            offset += static_cast<std::size_t>(sent);
        }
        return m_rules.flavour != Flavour::Job || awaitAcknowledged(total);
    }

    // The body's progress rule, in bytes the device acknowledged: says so and fails once it is broken.
    bool tooSlow() {
        if (Clock::now() - m_windowStart < std::chrono::milliseconds(m_options.transferWindowMs))
            return false;
        DebugLog("%sSending too slow: %zu bytes in %d ms, %zu needed", m_prefix.c_str(), m_windowBytes,
                 m_options.transferWindowMs, m_options.transferMinBytes);
        logSendExpired();
        return true;
    }

    // Reads how much of what was handed over the device acknowledged, and passes on what is new.
    void noteAcknowledged(std::size_t total) {
        const std::optional<std::uint64_t> acknowledged = AcknowledgedBytes(m_socket.get(), m_handed);
        if (!acknowledged || *acknowledged <= m_acknowledged)
            return; // a failed socket tells the next send or read
        const auto added = static_cast<std::size_t>(*acknowledged - m_acknowledged);
        if (m_onAcknowledged)
            m_onAcknowledged(added, total - m_acknowledged);
        m_acknowledged = static_cast<std::size_t>(*acknowledged);
        m_windowBytes += added;
        if (m_windowBytes >= m_options.transferMinBytes) {
            m_windowStart = Clock::now();
            m_windowBytes = 0;
        }
    }

    // Everything is handed over: waits, under the same progress rule, until the device acknowledged it
    // all. A device that speaks, closes or resets first goes on to the reading, which tells which.
    bool awaitAcknowledged(std::size_t total) {
        for (;;) {
            noteAcknowledged(total);
            if (m_acknowledged == total)
                return true;
            if (outOfTime() || tooSlow())
                return false;
            if (m_options.waitReadable(m_socket.get(), std::min(waitMs(), kAcknowledgmentPollMs)) != 0)
                return true;
        }
    }

    // Whether the device acknowledged every byte of the request, looked at once more now.
    bool acknowledgedAll(ByteStream stream) {
        const std::size_t total = StreamSize(stream);
        noteAcknowledged(total);
        return m_acknowledged == total;
    }

    void logSendExpired() {
        switch (m_rules.flavour) {
        case Flavour::Job:
            RaiseUploadExpired(m_options);
            DebugLog("Retry failed");
            break;
        case Flavour::Command:
            DebugLog("Ip[%s] %s", m_ip.c_str(), "Retry failed, upload expired");
            break;
        case Flavour::Api:
            DebugLog("Retry failed");
            break;
        }
    }

    // Reads until the device closes or resets, the answer is whole by its length, the waits or the time
    // run out, or the answer reaches its cap. The answer's own time starts now: for the job exchange, once
    // the device has the whole request.
    AnswerEnd receive(AnswerKeeper& answer, bool endOnFirstEmptyWait) {
        const bool job = m_rules.flavour == Flavour::Job;
        std::size_t received = 0;
        std::string head; // the answer's first bytes as they came, until they tell its whole size
        std::optional<std::size_t> wholeSize;
        int emptyWaits = 0;
        char chunk[kReceiveChunkBytes];
        const int budgetMs = job ? m_options.uploadAnswerBudgetMs : m_options.commandAnswerBudgetMs;
        const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
        for (;;) {
            const bool answerTimeUp = Clock::now() >= deadline;
            if (outOfTime() || answerTimeUp) {
                if (!m_outOfTime)
                    DebugLog("%sAnswer time limit of %d ms reached", m_prefix.c_str(), budgetMs);
                if (job)
                    RaiseUploadExpired(m_options);
                return AnswerEnd::Cut;
            }
            if (m_options.waitReadable(m_socket.get(), waitMs()) != 1) {
                if (endOnFirstEmptyWait)
                    return AnswerEnd::Cut;
                if (waitLimitReached(emptyWaits)) {
                    logReceiveExpired();
                    return AnswerEnd::Cut;
                }
                continue;
            }
            emptyWaits = 0;
            const std::size_t room = std::min(sizeof chunk, kMaxAnswerBytes - received);
            const long count = ReceiveSome(m_socket.get(), chunk, room);
            if (count == 0)
                return PeerReset(m_socket.get()) ? AnswerEnd::Reset : AnswerEnd::Closed;
            if (count < 0 && WouldBlock(LastSocketError()))
                continue;
            if (count < 0)
                return AnswerEnd::Reset;
            received += static_cast<std::size_t>(count);
            if (!wholeSize && head.size() < kKeptAnswerHeadBytes) {
                head.append(chunk,
                            std::min(static_cast<std::size_t>(count), kKeptAnswerHeadBytes - head.size()));
                wholeSize = WholeAnswerSize(head);
            }
            // The answer is text: a NUL ends what this read adds.
            answer.append(std::string_view(chunk, strnlen(chunk, static_cast<std::size_t>(count))));
            if (wholeSize && received >= *wholeSize)
                return AnswerEnd::Whole;
            if (received >= kMaxAnswerBytes) {
                DebugLog("%sAnswer cut at %zu bytes", m_prefix.c_str(), received);
                return AnswerEnd::Cut;
            }
        }
    }

    void logReceiveExpired() {
        if (m_rules.flavour == Flavour::Job)
            RaiseUploadExpired(m_options);
        else if (m_rules.flavour == Flavour::Api)
            DebugLog("Ip[%s] upload expired", m_ip.c_str());
    }

    const Rules& m_rules;
    std::string m_ip;
    std::string m_port;
    const ExchangeOptions& m_options;
    // When the operation ends: the options', or, without one, operationBudgetMs after the request went out.
    std::optional<Clock::time_point> m_deadline;
    std::string m_prefix;
    ScopedSocket m_socket;
    bool m_outOfTime = false;
    AcknowledgedBytesHandler m_onAcknowledged;
    std::size_t m_handed = 0;        // bytes of the request given to the socket
    std::size_t m_acknowledged = 0;  // of those, the bytes the device acknowledged
    Clock::time_point m_windowStart; // the progress rule's window: its start and its acknowledged bytes
    std::size_t m_windowBytes = 0;
};

// Runs one exchange; memory that cannot be had ends it with the flavour's box and result 0.
int RunGuarded(const Rules& rules, ExchangeRecord& record, std::string_view ip, std::string_view port,
               ByteStream stream, const ExchangeOptions& options,
               const AcknowledgedBytesHandler& onAcknowledged = {}, bool endOnFirstEmptyWait = false) {
    try {
        ExchangeRun exchange(rules, ip, port, options);
        return exchange.run(record, stream, onAcknowledged, endOnFirstEmptyWait);
    } catch (const std::bad_alloc&) {
        const bool job = rules.flavour == Flavour::Job;
        ShowDeviceMessage(options.messages,
                          {job ? Text(MessageEntry::CouldNotAllocateMemory) : "Could not allocate memory!",
                           Text(ItemStringEntry::Warning), MessageIcon::None});
        record.fault = ExchangeFault::None; // the box says what went wrong
        return record.result = 0;
    }
}

} // namespace

std::size_t StreamSize(ByteStream stream) {
    std::size_t total = 0;
    for (const std::string_view part : stream)
        total += part.size();
    return total;
}

ExchangeOptions StartOperation(const ExchangeOptions& options) {
    ExchangeOptions started = options;
    if (!started.operationDeadline)
        started.operationDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(options.operationBudgetMs);
    return started;
}

int AcknowledgedExchange(ExchangeRecord& record, std::string_view ip, std::string_view port,
                         ByteStream stream, const ExchangeOptions& options,
                         const AcknowledgedBytesHandler& onAcknowledged) {
    return RunGuarded(kJobRules, record, ip, port, stream, options, onAcknowledged);
}

int CommandExchange(ExchangeRecord& record, std::string_view ip, std::string_view port,
                    std::string_view request, const ExchangeOptions& options) {
    const std::string_view stream[] = {request};
    return RunGuarded(kCommandRules, record, ip, port, stream, options);
}

int ApiExchange(ExchangeRecord& record, std::string_view ip, std::string_view port, std::string_view request,
                const ExchangeOptions& options) {
    const bool defaultTest = request.find("default_test") != std::string_view::npos;
    const std::string_view stream[] = {request};
    return RunGuarded(kApiRules, record, ip, port, stream, options, {}, defaultTest);
}

} // namespace zeltra
