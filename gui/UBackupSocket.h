#pragma once
// The socket calls of the backup download, one place for each platform's
// spelling. Nothing here blocks for longer than it is told: connecting and
// every wait come back within a slice, so that the download can keep its
// limits and notice a Cancel.

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <string>

enum class TSocketWait { Ready, TimedOut, Failed };

// Waits at most ms milliseconds until sock can be read (or written).
TSocketWait WaitSocket(socket_t sock, bool write, int ms);

// Connects to host:port, waiting in slices of sliceMs and asking
// keepWaiting() between them (false gives up). Returns the connected socket,
// which does not block, or INVALID_SOCKET.
socket_t ConnectSocket(const std::string& host, uint16_t port, int sliceMs,
                                const std::function<bool()>& keepWaiting);

// One receive or send on a socket that does not block: the bytes moved, 0 at
// the end of the stream (receive), -1 when it would have to wait, -2 on an
// error of the connection.
long ReceiveSome(socket_t sock, char* data, size_t size);
long SendSome(socket_t sock, const char* data, size_t size);
