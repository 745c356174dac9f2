/*
 * Serves HTTP on loopback from a thread of its own, one connection at a time, and answers each
 * connection as the script says. The script is used in order and its last answer repeats once the
 * script runs out. Script, Requests and the serving thread share Answers, NextAnswer and Received
 * under Mutex. Every socket is non-blocking and polled in 50 ms pauses, so the loops notice Stop
 * soon after the destructor sets it.
 */
#include "THttpPeer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int PollMs = 50;
constexpr auto RequestBound = std::chrono::seconds(5);

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(PollMs)); }

// Some bytes into chunk: false when the client closed or failed; got 0 when
// nothing came within one poll.
bool Receive(asio::ip::tcp::socket& connection, char* chunk, size_t size, size_t& got) {
  std::error_code ec;
  got = connection.read_some(asio::buffer(chunk, size), ec);
  // No data yet is not an end: got stays 0 and the caller polls again after one pause.
  if (ec == asio::error::would_block) {
    got = 0;
    Pause();
    return true;
  }
  return !ec && got > 0;
}

}  // namespace

THttpPeer::THttpPeer() {
  std::error_code ec;
  Listener.open(asio::ip::tcp::v4(), ec);
  if (!ec) Listener.bind({asio::ip::address_v4::loopback(), 0}, ec);
  if (!ec) Listener.listen(8, ec);
  // A non-blocking accept returns at once when no client waits, so Serve can check Stop between
  // tries.
  if (!ec) Listener.non_blocking(true, ec);
  // On any failure no thread starts and Port_ is not set from the socket.
  if (ec) {
    Listener.close(ec);
    return;
  }
  Port_ = Listener.local_endpoint(ec).port();
  Thread = std::thread([this] { Serve(); });
}

THttpPeer::~THttpPeer() {
  Stop = true;
  if (Thread.joinable()) Thread.join();
  std::error_code ec;
  Listener.close(ec);
}

void THttpPeer::Script(std::vector<TAnswer> answers) {
  std::lock_guard<std::mutex> lock(Mutex);
  Answers = std::move(answers);
  NextAnswer = 0;
}

std::vector<std::string> THttpPeer::Requests() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Received;
}

void THttpPeer::Serve() {
  while (!Stop) {
    std::error_code ec;
    asio::ip::tcp::socket connection(Io);
    Listener.accept(connection, ec);
    if (ec) {
      Pause();
      continue;
    }
    connection.non_blocking(true, ec);
    TAnswer answer;
    {
      std::lock_guard<std::mutex> lock(Mutex);
      // Script must have been given at least one answer before a client connects; with
      // {Unauthorized, Ok}, the first connection gets 401 and every later one 200.
      answer = Answers[std::min(NextAnswer++, Answers.size() - 1)];
    }
    ServeConnection(connection, answer);
    connection.close(ec);
  }
}

bool THttpPeer::Write(asio::ip::tcp::socket& connection, const std::string& data) {
  size_t done = 0;
  while (done < data.size() && !Stop) {
    std::error_code ec;
    const size_t n = connection.write_some(asio::buffer(data.data() + done, data.size() - done), ec);
    if (ec == asio::error::would_block) {
      Pause();
      continue;
    }
    // Counts the client as gone when a write fails or writes nothing.
    if (ec || n == 0) {
      ++ClientClosed;
      return false;
    }
    done += n;
    BytesSent += static_cast<uint64_t>(n);
  }
  // False once Stop is set, which ends the endless answers below.
  return !Stop;
}

// Reads the request head (up to its empty line), then answers as scripted.
void THttpPeer::ServeConnection(asio::ip::tcp::socket& connection, TAnswer answer) {
  std::string head;
  const auto until = std::chrono::steady_clock::now() + RequestBound;
  // The head is bounded by RequestBound; when time runs out, what came so far is still recorded
  // and answered.
  while (head.find("\r\n\r\n") == std::string::npos && !Stop && std::chrono::steady_clock::now() < until) {
    char chunk[1024];
    size_t got = 0;
    // A client that leaves before its head is complete is neither recorded nor answered.
    if (!Receive(connection, chunk, sizeof chunk, got)) return;
    head.append(chunk, got);
  }
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Received.push_back(head);
  }
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  switch (answer) {
    case TAnswer::Ok:
      Write(connection, ok);
      return;
    case TAnswer::Unauthorized:
      Write(connection,
            "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\nContent-Length: 0\r\n"
            "Connection: close\r\n\r\n");
      return;
    case TAnswer::Trickle:
      // One byte per write with TrickleMs between, so the whole reply takes its length times
      // TrickleMs.
      for (char c : ok) {
        if (!Write(connection, std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(TrickleMs));
      }
      return;
    case TAnswer::EndlessHeaders: {
      if (!Write(connection, "HTTP/1.1 200 OK\r\n")) return;
      // Headers never end; this stops only when a write fails or Stop is set.
      for (uint64_t i = 0; Write(connection, "X-Filler-" + std::to_string(i) + ": more and more of it\r\n"); ++i) {
      }
      return;
    }
    case TAnswer::EndlessLine: {
      if (!Write(connection, "HTTP/1.1 200 OK\r\nX-Long: ")) return;
      const std::string more(4096, 'a');
      while (Write(connection, more)) {
      }
      return;
    }
    case TAnswer::Stall:
      break;
  }
  // Say nothing until the client gives up.
  while (!Stop) {
    char chunk[256];
    size_t got = 0;
    if (!Receive(connection, chunk, sizeof chunk, got)) {
      ++ClientClosed;
      return;
    }
  }
}
