// Socket calls of the backup download: POSIX, and Winsock where the names or
// the behaviour differ.

#include "UBackupSocket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#ifndef _WIN32
#include <poll.h>
#endif

namespace {

#ifdef _WIN32
bool WouldBlock() {
  const int e = WSAGetLastError();
  return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS || e == WSAEINTR;
}
void SetNonBlocking(socket_t sock) {
  u_long on = 1;
  // FIONBIO is an unsigned constant that the call takes as a long.
  ioctlsocket(sock, static_cast<long>(FIONBIO), &on);
}
void CloseSocket(socket_t sock) { closesocket(sock); }
#else
bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS || errno == EINTR; }
void SetNonBlocking(socket_t sock) { fcntl(sock, F_SETFL, fcntl(sock, F_GETFL, 0) | O_NONBLOCK); }
void CloseSocket(socket_t sock) { close(sock); }
#endif

// Whether a connect that was under way has succeeded.
bool Connected(socket_t sock) {
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(sock, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
}

}  // namespace

TSocketWait WaitSocket(socket_t sock, bool write, int ms) {
#ifdef _WIN32
  // select, not WSAPoll: WSAPoll does not report a failed connect on every
  // Windows version. A Windows fd_set has no limit on the socket's number.
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(sock, &ready);
  FD_SET(sock, &failed);
  timeval timeout{ms / 1000, (ms % 1000) * 1000};
  const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &timeout);
  if (n < 0) return TSocketWait::Failed;
  if (n == 0) return TSocketWait::TimedOut;
  return FD_ISSET(sock, &failed) ? TSocketWait::Failed : TSocketWait::Ready;
#else
  pollfd p{sock, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  const int n = poll(&p, 1, ms);
  if (n < 0) return errno == EINTR ? TSocketWait::TimedOut : TSocketWait::Failed;
  if (n == 0) return TSocketWait::TimedOut;
  // An error or hang-up is for the next receive or send to report.
  return TSocketWait::Ready;
#endif
}

socket_t ConnectSocket(const std::string& host, uint16_t port, int sliceMs,
                                const std::function<bool()>& keepWaiting) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0) return INVALID_SOCKET;
  socket_t connected = INVALID_SOCKET;
  bool waiting = true;
  for (addrinfo* a = addresses; a && waiting && connected == INVALID_SOCKET; a = a->ai_next) {
    const socket_t sock = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (sock == INVALID_SOCKET) continue;
    SetNonBlocking(sock);
    bool ok = connect(sock, a->ai_addr, static_cast<socklen_t>(a->ai_addrlen)) == 0;
    if (!ok && WouldBlock()) {
      for (;;) {
        const TSocketWait w = WaitSocket(sock, true, sliceMs);
        if (w == TSocketWait::Ready) {
          ok = Connected(sock);
          break;
        }
        if (w == TSocketWait::Failed || !(waiting = keepWaiting())) break;
      }
    }
    if (ok) {
      connected = sock;
    } else {
      CloseSocket(sock);
    }
  }
  freeaddrinfo(addresses);
  return connected;
}

long ReceiveSome(socket_t sock, char* data, size_t size) {
#ifdef _WIN32
  const int n = recv(sock, data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
#else
  const ssize_t n = recv(sock, data, size, 0);
#endif
  if (n >= 0) return static_cast<long>(n);
  return WouldBlock() ? -1 : -2;
}

long SendSome(socket_t sock, const char* data, size_t size) {
#ifdef _WIN32
  const int n = send(sock, data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
#else
  const ssize_t n = send(sock, data, size, MSG_NOSIGNAL);
#endif
  if (n >= 0) return static_cast<long>(n);
  return WouldBlock() ? -1 : -2;
}
