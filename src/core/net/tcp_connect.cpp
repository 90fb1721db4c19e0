/*
 * Connects a TCP socket under a time-out of its own. StartConnect switches the socket to
 * non-blocking and starts the connect, WaitWritable waits for the result, and FinishConnect reads
 * that result and makes the socket blocking again. ConnectWithin runs the three steps in that
 * order, and each failure passes its code through Fail.
 */
#include "net/tcp_connect.h"

namespace zeltra {

namespace {

// The error code is stored only when the caller passed a place for it; the result is always -1.
int Fail(int code, int* errorCode) {
    if (errorCode)
        *errorCode = code;
    return -1;
}

int BackToBlocking(SocketHandle socket, int* errorCode) {
    return SetSocketBlocking(socket, true) ? 0 : Fail(LastSocketError(), errorCode);
}

} // namespace

int StartConnect(SocketHandle socket, const sockaddr_in& address, int* errorCode) {
    if (!SetSocketBlocking(socket, false))
        return Fail(LastSocketError(), errorCode);
    // A connect that completes at once needs no wait: the socket goes back to blocking and the
    // result is 0.
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return BackToBlocking(socket, errorCode);
    // Only a connect still under way is worth waiting for; any other error is final.
    if (const int code = LastSocketError(); !ConnectInProgress(code))
        return Fail(code, errorCode);
    return 1;
}

// Once the socket is writable, SO_ERROR holds the result of the connect: zero for success,
// otherwise the code it failed with.
int FinishConnect(SocketHandle socket, int* errorCode) {
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
        return Fail(LastSocketError(), errorCode);
    if (error != 0)
        return Fail(error, errorCode);
    return BackToBlocking(socket, errorCode);
}

int ConnectWithin(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode) {
    const int started = StartConnect(socket, address, errorCode);
    if (started != 1)
        return started;
    const int waited = WaitWritable(socket, timeoutMs);
    // A wait that runs out is reported with the platform's time-out code, so callers can tell it
    // from a refusal.
    if (waited == 0)
        return Fail(TimedOutError(), errorCode);
    if (waited < 0)
        return Fail(LastSocketError(), errorCode);
    return FinishConnect(socket, errorCode);
}

} // namespace zeltra
