// The socket layer on Windows: Winsock.

#include "net/socket.h"

#include <mutex>

namespace zeltra {

int StartSockets() {
    // Every caller gets the one start-up's answer; the library stays up until the process ends.
    static std::once_flag once;
    static int result = -1;
    std::call_once(once, [] {
        WSADATA data;
        result = WSAStartup(MAKEWORD(2, 2), &data) == 0 ? 0 : -1;
    });
    return result;
}

// Winsock raises no signal for a send to a closed connection: the send fails.
void IgnoreBrokenPipeSignal() {}

// Windows counts sockets against no per-process file limit.
void RaiseOpenFileLimit() {}

void CloseSocket(SocketHandle socket) {
    if (socket != kInvalidSocket)
        closesocket(socket);
}

namespace {
int WaitFor(SocketHandle socket, int timeoutMs, bool forWrite) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // A connect that fails is reported in the exception set, not as writable.
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int n = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr,
                         forWrite ? &failed : nullptr, timeoutMs < 0 ? nullptr : &tv);
    return n > 0 ? 1 : (n == 0 ? 0 : -1);
}
} // namespace

int WaitReadable(SocketHandle socket, int timeoutMs) {
    return WaitFor(socket, timeoutMs, false);
}
int WaitAnyReadable(const SocketHandle* sockets, int count, int startAt, int timeoutMs, int* ready) {
    if (count < 1 || count > FD_SETSIZE)
        return -1;
    fd_set set;
    FD_ZERO(&set);
    for (int i = 0; i < count; ++i)
        FD_SET(sockets[i], &set);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int n = select(0, &set, nullptr, nullptr, timeoutMs < 0 ? nullptr : &tv);
    if (n <= 0)
        return n == 0 ? 0 : -1;
    for (int k = 0; k < count; ++k) {
        const int i = (startAt + k) % count;
        if (FD_ISSET(sockets[i], &set)) {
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
    return WSAGetLastError();
}

std::string SocketErrorText(int code) {
    // The system's text is in the user's language (French accents and all): taken as UTF-16 and handed on
    // in UTF-8, like every other text of the program, whatever the process code page.
    wchar_t text[512] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, text, sizeof text / sizeof text[0], nullptr);
    std::string message;
    if (length > 0) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        message.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), bytes, nullptr,
                            nullptr);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    if (message.empty())
        return "Winsock error " + std::to_string(code);
    return message;
}

int TimedOutError() {
    return WSAETIMEDOUT;
}

int AddressNotAvailableError() {
    return WSAEADDRNOTAVAIL;
}

bool ConnectInProgress(int code) {
    return code == WSAEWOULDBLOCK;
}

bool WouldBlock(int code) {
    return code == WSAEWOULDBLOCK;
}

bool SetSocketBlocking(SocketHandle socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

void ShutdownSocket(SocketHandle socket) {
    shutdown(socket, SD_BOTH);
}

} // namespace zeltra
