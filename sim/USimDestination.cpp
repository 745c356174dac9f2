// Destination addresses of received datagrams: recvmsg with IP_PKTINFO on
// POSIX systems, WSARecvMsg with IP_PKTINFO on Windows.

#include "USimDestination.h"

#include <cstring>

#include "UNIC.h"
#include "USimUdpRules.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mswsock.h>
#else
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// An address in network byte order, most significant byte first.
uint32_t HostOrder(const void* networkOrder) {
  // Copying the bytes avoids assuming alignment, and building the value byte by byte ignores the
  // machine's byte order: bytes 10, 0, 0, 1 give 0x0A000001.
  uint8_t b[4];
  std::memcpy(b, networkOrder, 4);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

asio::ip::udp::endpoint EndpointOf(const sockaddr_in& sender) {
  // The port is read byte by byte for the same reason.
  const uint16_t port = static_cast<uint16_t>((reinterpret_cast<const uint8_t*>(&sender.sin_port)[0] << 8) |
                                              reinterpret_cast<const uint8_t*>(&sender.sin_port)[1]);
  return {asio::ip::address_v4(HostOrder(&sender.sin_addr)), port};
}

}  // namespace

std::vector<uint32_t> LocalDirectedBroadcasts() {
  std::vector<TInterfaceEntry> entries;
  std::vector<uint32_t> broadcasts;
  // If the interfaces cannot be read, the list comes back empty.
  if (!ReadInterfaceEntries(entries)) return broadcasts;
  for (const TInterfaceEntry& e : entries) {
    const uint32_t address = HostOrder(&e.Address), netmask = HostOrder(&e.Netmask);
    // ~netmask is 0 for a /32 and 1 for a /31, and neither has a directed broadcast. An interface
    // may add both a computed and a reported address, so the list can hold duplicates.
    if ((~netmask) > 1) broadcasts.push_back(DirectedBroadcast(address, netmask));
    if (e.Broadcast != 0) broadcasts.push_back(HostOrder(&e.Broadcast));
  }
  return broadcasts;
}

#ifdef _WIN32

namespace {

// WSARecvMsg has to be fetched per socket through WSAIoctl; nullptr when that fails.
LPFN_WSARECVMSG RecvMsgOf(SOCKET s) {
  LPFN_WSARECVMSG recvMsg = nullptr;
  GUID id = WSAID_WSARECVMSG;
  DWORD returned = 0;
  if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &recvMsg, sizeof recvMsg, &returned, nullptr,
               nullptr) != 0)
    return nullptr;
  return recvMsg;
}

}  // namespace

// Succeeds only when the option is set and WSARecvMsg is available.
bool ReportDestinations(asio::ip::udp::socket& socket) {
  DWORD on = 1;
  return setsockopt(socket.native_handle(), IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on),
                    sizeof on) == 0 &&
         RecvMsgOf(socket.native_handle()) != nullptr;
}

size_t ReceiveWithDestination(asio::ip::udp::socket& socket, uint8_t* buffer, size_t size,
                              asio::ip::udp::endpoint& from, uint32_t& destination, asio::error_code& ec) {
  destination = 0;
  const SOCKET s = socket.native_handle();
  // The pointer is looked up once, on the first call, and that result is reused for every later
  // call and socket.
  static const LPFN_WSARECVMSG recvMsg = RecvMsgOf(s);
  if (recvMsg == nullptr) {
    // No way to learn the destination: read it as a plain datagram.
    return socket.receive_from(asio::buffer(buffer, size), from, 0, ec);
  }
  sockaddr_in sender{};
  WSABUF data{static_cast<ULONG>(size), reinterpret_cast<char*>(buffer)};
  char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
  WSAMSG msg{};
  msg.name = reinterpret_cast<sockaddr*>(&sender);
  msg.namelen = sizeof sender;
  msg.lpBuffers = &data;
  msg.dwBufferCount = 1;
  msg.Control = WSABUF{sizeof control, control};
  DWORD got = 0;
  // A nonzero return is a failure, including would_block on the non-blocking socket.
  if (recvMsg(s, &msg, &got, nullptr, nullptr) != 0) {
    ec = asio::error_code(WSAGetLastError(), asio::error::get_system_category());
    return 0;
  }
  ec.clear();
  // If no IP_PKTINFO control message arrives, destination keeps 0.
  for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&msg); c != nullptr; c = WSA_CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      IN_PKTINFO info;
      std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
      destination = HostOrder(&info.ipi_addr);
    }
  }
  from = EndpointOf(sender);
  return got;
}

#else

bool ReportDestinations(asio::ip::udp::socket& socket) {
  int on = 1;
  return setsockopt(socket.native_handle(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

size_t ReceiveWithDestination(asio::ip::udp::socket& socket, uint8_t* buffer, size_t size,
                              asio::ip::udp::endpoint& from, uint32_t& destination, asio::error_code& ec) {
  destination = 0;
  sockaddr_in sender{};
  iovec data{buffer, size};
  // alignas lets the CMSG macros read a cmsghdr at the start of the buffer.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};
  msg.msg_name = &sender;
  msg.msg_namelen = sizeof sender;
  msg.msg_iov = &data;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(socket.native_handle(), &msg, 0);
  // On the non-blocking socket, an empty queue shows up here as EAGAIN in ec.
  if (got < 0) {
    ec = asio::error_code(errno, asio::error::get_system_category());
    return 0;
  }
  ec.clear();
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      destination = HostOrder(&info.ipi_addr);
    }
  }
  from = EndpointOf(sender);
  return static_cast<size_t>(got);
}

#endif
