/*
 * Runs a one-thread TCP server on loopback that polls a non-blocking listener, reads one
 * length-prefixed request per connection and either writes back the scripted reply or holds the
 * connection open. The reply, the answer switch and the received requests are shared with the
 * test's thread under Mutex. Stop, set by the destructor, ends each loop within about one poll.
 */
#include "TTcpCameraPeer.h"

#include <chrono>
#include <thread>

namespace {

constexpr int PollMs = 50;
// Bounds how long a partial request is awaited before the connection is dropped unrecorded.
constexpr auto RequestBound = std::chrono::seconds(5);

uint32_t WordAt(const uint8_t* p) {
  // Little-endian; p[3] is widened before its shift so bit 31 does not land in int's sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TTcpCameraPeer::TTcpCameraPeer() {
  std::error_code ec;
  Listener.open(asio::ip::tcp::v4(), ec);
  if (!ec) Listener.bind({asio::ip::address_v4::loopback(), 0}, ec);
  if (!ec) Listener.listen(8, ec);
  if (!ec) Listener.non_blocking(true, ec);
  // Any failing step closes the listener, so Listening() reports false and no thread is started.
  if (ec) {
    Listener.close(ec);
    return;
  }
  Port_ = Listener.local_endpoint(ec).port();
  Thread = std::thread([this] { Serve(); });
}

TTcpCameraPeer::~TTcpCameraPeer() {
  // Set before the join so the serving loops see it and return.
  Stop = true;
  if (Thread.joinable()) Thread.join();
  std::error_code ec;
  Listener.close(ec);
}

void TTcpCameraPeer::SetReply(std::vector<uint8_t> reply) {
  std::lock_guard<std::mutex> lock(Mutex);
  Reply = std::move(reply);
  Answer = true;
}

void TTcpCameraPeer::NeverAnswer() {
  std::lock_guard<std::mutex> lock(Mutex);
  Answer = false;
}

std::vector<std::vector<uint8_t>> TTcpCameraPeer::Requests() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Received;
}

void TTcpCameraPeer::Serve() {
  while (!Stop) {
    std::error_code ec;
    asio::ip::tcp::socket connection(Io);
    Listener.accept(connection, ec);
    // With no pending connection the non-blocking accept fails; the poll wait keeps the loop from
    // spinning and lets Stop be seen.
    if (ec) {
      std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
      continue;
    }
    connection.non_blocking(true, ec);
    ServeConnection(connection);
    connection.close(ec);
  }
}

// Reads one request (header, then the payload it announces) and answers it,
// or holds the connection until the client closes it or the peer stops.
void TTcpCameraPeer::ServeConnection(asio::ip::tcp::socket& connection) {
  // Some bytes, or false when the client closed; waits at most one poll.
  const auto receive = [&connection](uint8_t* into, size_t size, size_t& got) {
    std::error_code ec;
    got = connection.read_some(asio::buffer(into, size), ec);
    // Nothing has arrived yet: zero bytes, and the connection is still open.
    if (ec == asio::error::would_block) {
      std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
      got = 0;
      return true;
    }
    // Zero bytes without an error means the client closed.
    return !ec && got > 0;
  };
  std::vector<uint8_t> request;
  const auto until = std::chrono::steady_clock::now() + RequestBound;
  size_t wanted = 24;
  while (request.size() < wanted && !Stop && std::chrono::steady_clock::now() < until) {
    uint8_t chunk[4096];
    size_t got = 0;
    if (!receive(chunk, sizeof chunk, got)) return;
    request.insert(request.end(), chunk, chunk + got);
    // Recomputed on every read from the header's word at offset 20: a header announcing 16 payload
    // bytes makes 40 bytes wanted in all.
    if (request.size() >= 24) wanted = 24 + WordAt(request.data() + 20);
  }
  // Stopped, timed out or cut short: the request is neither recorded nor answered.
  if (request.size() < wanted) return;
  std::vector<uint8_t> reply;
  bool answer = true;
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Received.push_back(request);
    // Copied under the lock so a SetReply during the write does not change the bytes in flight.
    reply = Reply;
    answer = Answer;
  }
  if (answer) {
    std::error_code ec;
    // Blocking again so asio::write sends the whole reply before the connection is closed.
    connection.non_blocking(false, ec);
    asio::write(connection, asio::buffer(reply), ec);
    return;
  }
  // Taken and never answered: wait for the client to give up.
  while (!Stop) {
    uint8_t chunk[256];
    size_t got = 0;
    if (!receive(chunk, sizeof chunk, got)) return;
  }
}
