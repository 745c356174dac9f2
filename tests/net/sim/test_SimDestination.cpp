// The destination of a datagram, as dozusim's socket for broadcasts reads it
// to tell a broadcast from a unicast that found no camera.

#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <thread>

#include "USimDestination.h"

namespace {

using asio::ip::udp;

TEST(SimDestination, DatagramsTellWhereTheyWereSent) {
  asio::io_context io;
  udp::socket wildcard(io, udp::endpoint(asio::ip::address_v4::any(), 0));
  ASSERT_TRUE(ReportDestinations(wildcard));
  // A receive with nothing queued then returns would_block instead of blocking, which the polling
  // loop below relies on.
  wildcard.non_blocking(true);
  udp::socket sender(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  sender.set_option(asio::socket_base::broadcast(true));
  const uint16_t port = wildcard.local_endpoint().port();
  for (const char* to : {"127.0.0.1", "127.0.0.77", "127.255.255.255"}) {
    SCOPED_TRACE(to);
    const auto address = asio::ip::make_address_v4(to);
    const uint8_t datagram[3] = {1, 2, 3};
    sender.send_to(asio::buffer(datagram), udp::endpoint(address, port));
    uint8_t buffer[16];
    udp::endpoint from;
    uint32_t destination = 0;
    // Seeded with would_block so the loop runs at least once.
    asio::error_code ec = asio::error::would_block;
    size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Retries every 5 ms for up to two seconds; if nothing arrives, ec is still would_block and
    // the assertion below fails.
    while (ec == asio::error::would_block && std::chrono::steady_clock::now() < end) {
      got = ReceiveWithDestination(wildcard, buffer, sizeof buffer, from, destination, ec);
      if (ec == asio::error::would_block) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(destination, address.to_uint());
    EXPECT_EQ(from, sender.local_endpoint());
  }
}

}  // namespace
