// UDP socket settings per platform.

#include "UUdpSocket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <mswsock.h>

#ifndef SIO_UDP_CONNRESET
// The control code is defined here only when the included Windows headers do not already define
// it.
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif
#endif

bool IgnorePortUnreachable(asio::ip::udp::socket& socket) {
#ifdef _WIN32
  BOOL report = FALSE;
  DWORD returned = 0;
  // WSAIoctl returns 0 on success, so false means the setting was refused; there is no output
  // buffer, but the call still takes returned.
  return WSAIoctl(socket.native_handle(), SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
                  nullptr) == 0;
#else
  (void)socket;
  return true;
#endif
}
