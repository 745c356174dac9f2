#pragma once
// UDP socket settings that differ between platforms, behind one function.

#include <asio/ip/udp.hpp>

// A datagram to an address where nothing listens comes back as an ICMP
// port-unreachable. Windows reports it on an unconnected UDP socket as a
// failed later receive (WSAECONNRESET), which would end a search that one
// dead address happened to answer that way; this switches the report off
// (SIO_UDP_CONNRESET). POSIX systems never report it on such a socket.
// False when the system refused the setting.
bool IgnorePortUnreachable(asio::ip::udp::socket& socket);
