#pragma once
// A camera's HTTP server as no camera should be: it answers the backup
// request on 127.0.0.1 at a port the system picks, from a thread of its own
// (so it keeps going whatever the window's thread does), with the behaviour
// scripted for each connection in turn. Every wait is bounded; the
// destructor stops it.

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class THttpPeer {
public:
  enum class TAnswer {
    Ok,              // 200 with Body
    Unauthorized,    // 401 asking for basic credentials
    Trickle,         // a 200 answer with Body, one byte every TrickleMs
    EndlessHeaders,  // the status line, then header lines without end
    EndlessLine,     // the status line, then one header line without end
    Stall,           // reads the request and says nothing
  };

  THttpPeer();
  ~THttpPeer();
  THttpPeer(const THttpPeer&) = delete;
  THttpPeer& operator=(const THttpPeer&) = delete;

  bool Listening() const { return Listener.is_open(); }
  uint16_t Port() const { return Port_; }

  // How the connections are answered, in turn; the last one for the rest.
  void Script(std::vector<TAnswer> answers);
  std::string Body = "backup bytes";
  int TrickleMs = 200;

  // The request heads received, in order.
  std::vector<std::string> Requests() const;
  // Bytes written on every connection together, and whether the client
  // closed a connection the peer was still writing to or holding.
  std::atomic<uint64_t> BytesSent{0};
  std::atomic<int> ClientClosed{0};

private:
  void Serve();
  void ServeConnection(asio::ip::tcp::socket& connection, TAnswer answer);
  // Writes all of data; false once the client has gone or the peer stops.
  bool Write(asio::ip::tcp::socket& connection, const std::string& data);

  asio::io_context Io;
  asio::ip::tcp::acceptor Listener{Io};
  uint16_t Port_ = 0;
  std::atomic<bool> Stop{false};
  mutable std::mutex Mutex;
  std::vector<TAnswer> Answers{TAnswer::Ok};
  size_t NextAnswer = 0;
  std::vector<std::string> Received;
  std::thread Thread;
};
