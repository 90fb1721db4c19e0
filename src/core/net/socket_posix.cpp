// The socket layer on POSIX systems.

#include "net/socket.h"
#include "util/error_text.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zeltra {

// POSIX sockets need no library start-up, so this always reports success.
int StartSockets() {
    return 0;
}

void IgnoreBrokenPipeSignal() {
    std::signal(SIGPIPE, SIG_IGN);
}

// Only the soft limit is raised, up to the hard one; when it is equal already or either call
// fails, nothing changes.
void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void CloseSocket(SocketHandle socket) {
    if (socket != kInvalidSocket)
        close(socket);
}

namespace {
// Any event counts, an error or a hang-up included, so a failed non-blocking connect also wakes
// WaitWritable and FinishConnect reads the error.
int WaitFor(SocketHandle socket, int timeoutMs, bool forWrite) {
    // poll, not select: descriptors above FD_SETSIZE must not overflow a set.
    pollfd entry{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    // A signal that interrupts the wait starts it again rather than reporting an error.
    for (;;) {
        const int n = poll(&entry, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? 1 : (n == 0 ? 0 : -1);
    }
}
} // namespace

int WaitReadable(SocketHandle socket, int timeoutMs) {
    return WaitFor(socket, timeoutMs, false);
}
int WaitAnyReadable(const SocketHandle* sockets, int count, int startAt, int timeoutMs, int* ready) {
    constexpr int kMaxSockets = 64;
    // A count outside 1 to 64 gives -1 and leaves *ready untouched.
    if (count < 1 || count > kMaxSockets)
        return -1;
    pollfd entries[kMaxSockets];
    for (int i = 0; i < count; ++i)
        entries[i] = pollfd{sockets[i], POLLIN, 0};
    int n = 0;
    do
        n = poll(entries, static_cast<nfds_t>(count), timeoutMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n == 0 ? 0 : -1;
    // Scanning from startAt spreads service over the sockets. With count 4 and startAt 2, the
    // order is 2, 3, 0, 1.
    for (int k = 0; k < count; ++k) {
        const int i = (startAt + k) % count;
        // A nonzero revents also catches an error or a hang-up; the receive that follows reports
        // it.
        if (entries[i].revents != 0) {
            *ready = i;
            return 1;
        }
    }
    return -1;
}

int WaitWritable(SocketHandle socket, int timeoutMs) {
    return WaitFor(socket, timeoutMs, true);
}

int LastSocketError() {
    return errno;
}

std::string SocketErrorText(int code) {
    return ErrorText(code);
}

int TimedOutError() {
    return ETIMEDOUT;
}

int AddressNotAvailableError() {
    return EADDRNOTAVAIL;
}

bool ConnectInProgress(int code) {
    return code == EINPROGRESS;
}

// Both codes are checked because some systems give EAGAIN and EWOULDBLOCK different values.
bool WouldBlock(int code) {
    return code == EAGAIN || code == EWOULDBLOCK;
}

// The current flags are read first so that only O_NONBLOCK changes.
bool SetSocketBlocking(SocketHandle socket, bool blocking) {
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

void ShutdownSocket(SocketHandle socket) {
    shutdown(socket, SHUT_RDWR);
}

} // namespace zeltra
