#pragma once

// Byte moves on a connected TCP socket and the TCP and UDP socket constructors, so code outside this
// folder never calls the system's socket functions itself (the Winsock port only touches this folder).

#include "net/socket.h"

#include <cstddef>

namespace zeltra {

// A fresh IPv4 TCP socket, or kInvalidSocket.
SocketHandle OpenTcpSocket();
// A fresh IPv4 UDP socket, or kInvalidSocket.
SocketHandle OpenUdpSocket();

// One send of at most size bytes: the count sent, or -1 on failure (a peer that hung up included).
long SendSome(SocketHandle socket, const char* data, std::size_t size);
// One receive of at most size bytes: the count read, 0 when the peer has closed, -1 on failure.
long ReceiveSome(SocketHandle socket, char* buffer, std::size_t size);
// As ReceiveSome, but the bytes stay queued for the next receive.
long PeekSome(SocketHandle socket, char* buffer, std::size_t size);

// After a receive read the end of the stream: whether the peer reset the connection rather than closing it
// in order. Asked with a send of no bytes, which puts nothing on the wire: wine reports a reset to the
// receive as an orderly end, and only to a send.
bool PeerReset(SocketHandle socket);

} // namespace zeltra
