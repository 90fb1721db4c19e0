#include "net/tcp_connect.h"

namespace zeltra {

namespace {

int Fail(int code, int* errorCode) {
    if (errorCode)
        *errorCode = code;
    return -1;
}

} // namespace

int ConnectWithin(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode) {
    if (!SetSocketBlocking(socket, false))
        return Fail(LastSocketError(), errorCode);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Only a connect still under way is worth waiting for; any other error is final.
        if (const int code = LastSocketError(); !ConnectInProgress(code))
            return Fail(code, errorCode);
        const int waited = WaitWritable(socket, timeoutMs);
        if (waited == 0)
            return Fail(TimedOutError(), errorCode);
        if (waited < 0)
            return Fail(LastSocketError(), errorCode);
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
            return Fail(LastSocketError(), errorCode);
        if (error != 0)
            return Fail(error, errorCode);
    }
    if (!SetSocketBlocking(socket, true))
        return Fail(LastSocketError(), errorCode);
    return 0;
}

} // namespace zeltra
