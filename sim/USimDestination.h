#pragma once
// The address a datagram was sent to. The socket that takes broadcasts on
// the wildcard address also gets every unicast to an address of this machine
// where no camera listens (a camera that is rebooting, a free address); only
// the destination tells such a datagram from a broadcast. One function per
// platform, behind these two.

#include <asio/ip/udp.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// Asks the system to report each datagram's destination (IP_PKTINFO); false
// when it refuses.
bool ReportDestinations(asio::ip::udp::socket& socket);

// Reads one datagram as receive_from does (the socket is non-blocking:
// would_block when none waits). destination: the address it was sent to, most
// significant byte first; 0 when the system did not report it.
size_t ReceiveWithDestination(asio::ip::udp::socket& socket, uint8_t* buffer, size_t size,
                              asio::ip::udp::endpoint& from, uint32_t& destination, asio::error_code& ec);

// The directed broadcasts of the machine's IPv4 networks, loopback included
// (networks of one or two addresses have none).
std::vector<uint32_t> LocalDirectedBroadcasts();
