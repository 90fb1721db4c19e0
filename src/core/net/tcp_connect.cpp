#include "net/tcp_connect.h"

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace zeltra {

namespace {

bool SetBlocking(SocketHandle socket, bool blocking) {
#ifdef _WIN32
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
#else
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
#endif
}

int LastErrorCode() {
#ifdef _WIN32
    return WSAGetLastError();
#else
    return errno;
#endif
}

// Only a connect still under way is worth waiting for; any other error is final.
bool ConnectInProgress(int code) {
#ifdef _WIN32
    return code == WSAEWOULDBLOCK;
#else
    return code == EINPROGRESS;
#endif
}

int Fail(int code, int* errorCode) {
    if (errorCode)
        *errorCode = code;
    return -1;
}

} // namespace

int ConnectWithin(SocketHandle socket, const sockaddr_in& address, int timeoutMs, int* errorCode) {
    if (!SetBlocking(socket, false))
        return Fail(LastErrorCode(), errorCode);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (const int code = LastErrorCode(); !ConnectInProgress(code))
            return Fail(code, errorCode);
        const int waited = WaitWritable(socket, timeoutMs);
        if (waited == 0)
            return Fail(ETIMEDOUT, errorCode);
        if (waited < 0)
            return Fail(LastErrorCode(), errorCode);
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
            return Fail(LastErrorCode(), errorCode);
        if (error != 0)
            return Fail(error, errorCode);
    }
    if (!SetBlocking(socket, true))
        return Fail(LastErrorCode(), errorCode);
    return 0;
}

} // namespace zeltra
