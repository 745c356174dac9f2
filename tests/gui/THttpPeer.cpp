#include "THttpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int PollMs = 50;
constexpr auto RequestBound = std::chrono::seconds(5);

}  // namespace

THttpPeer::THttpPeer() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(s);
    return;
  }
  Listener = s;
  Port_ = ntohs(address.sin_port);
  Thread = std::thread([this] { Serve(); });
}

THttpPeer::~THttpPeer() {
  Stop = true;
  if (Thread.joinable()) Thread.join();
  if (Listener >= 0) close(Listener);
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
    pollfd p{Listener, POLLIN, 0};
    if (poll(&p, 1, PollMs) <= 0) continue;
    const int connection = accept(Listener, nullptr, nullptr);
    if (connection < 0) continue;
    TAnswer answer;
    {
      std::lock_guard<std::mutex> lock(Mutex);
      answer = Answers[std::min(NextAnswer++, Answers.size() - 1)];
    }
    ServeConnection(connection, answer);
    close(connection);
  }
}

bool THttpPeer::Write(int connection, const std::string& data) {
  size_t done = 0;
  while (done < data.size() && !Stop) {
    pollfd p{connection, POLLOUT, 0};
    if (poll(&p, 1, PollMs) <= 0) continue;
    const ssize_t n = send(connection, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      ++ClientClosed;
      return false;
    }
    done += static_cast<size_t>(n);
    BytesSent += static_cast<uint64_t>(n);
  }
  return !Stop;
}

// Reads the request head (up to its empty line), then answers as scripted.
void THttpPeer::ServeConnection(int connection, TAnswer answer) {
  std::string head;
  const auto until = std::chrono::steady_clock::now() + RequestBound;
  while (head.find("\r\n\r\n") == std::string::npos && !Stop && std::chrono::steady_clock::now() < until) {
    pollfd p{connection, POLLIN, 0};
    if (poll(&p, 1, PollMs) <= 0) continue;
    char chunk[1024];
    const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
    if (got <= 0) return;
    head.append(chunk, static_cast<size_t>(got));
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
      for (char c : ok) {
        if (!Write(connection, std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(TrickleMs));
      }
      return;
    case TAnswer::EndlessHeaders: {
      if (!Write(connection, "HTTP/1.1 200 OK\r\n")) return;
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
    pollfd p{connection, POLLIN, 0};
    if (poll(&p, 1, PollMs) > 0) {
      char chunk[256];
      if (recv(connection, chunk, sizeof chunk, 0) <= 0) {
        ++ClientClosed;
        return;
      }
    }
  }
}
