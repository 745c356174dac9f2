/*
 * Checks HTTP basic credentials and serves one backup download on each socket the event loop hands
 * over, using cpp-httplib. ServeBackupConnection wraps the socket in TFdStream and sets up a fresh
 * TBackupServer with a GET handler for BackupPath and an error handler. It runs cpp-httplib's
 * request processing over that stream, then shuts down and closes the socket. In TFdStream, each
 * read and write first waits at most five seconds for the socket to become ready, so a silent peer
 * cannot hold the worker thread. The handler reads only the snapshot and the stopping flag, and
 * its only output is through the log.
 */
#include "USimHttp.h"

#include <httplib.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#include "USimLog.h"

// Decodes 6 bits per character into an accumulator and emits a byte whenever 8 or more bits are
// pending. For example, after two characters 12 bits are pending, so one byte comes out and 4 bits
// carry over. Decoding stops at the first '='. Any bits left at the end are dropped. Before each
// character at most 7 bits are pending, so at most 13 are ever needed, and the older bits that
// fall off the top of the 32-bit accumulator are never read again.
bool Base64Decode(const std::string& text, std::string& out) {
  out.clear();
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') break;
    else return false;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return true;
}

// Skips leading blanks, then requires the six characters "basic " in any letter case. The rest,
// trimmed of blanks, must decode and equal "user:password" exactly.
bool BasicAuthMatches(const std::string& header, const std::string& user, const std::string& password) {
  size_t at = 0;
  while (at < header.size() && header[at] == ' ') ++at;
  // Guards the substr below. A header of blanks only, or one shorter than the scheme, fails here.
  if (header.size() - at < 6) return false;
  std::string scheme = header.substr(at, 6);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "basic ") return false;
  std::string token = header.substr(at + 6);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  std::string decoded;
  if (!Base64Decode(token, decoded)) return false;
  return decoded == user + ":" + password;
}

namespace {

#ifdef _WIN32
using TSockLen = int;
using TIoSize = int;
// MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE, which
// would otherwise end the process.
constexpr int SendFlags = 0;  // Windows raises no signal on a closed peer
int PollSocket(pollfd* p) { return ::WSAPoll(p, 1, 5000); }
// Shutting down the sending side before closing lets the peer see the end of the response rather
// than a reset.
void CloseSocket(TSimSocket fd) {
  ::shutdown(fd, SD_SEND);
  ::closesocket(fd);
}
#else
using TSockLen = socklen_t;
using TIoSize = size_t;
constexpr int SendFlags = MSG_NOSIGNAL;
int PollSocket(pollfd* p) { return ::poll(p, 1, 5000); }
void CloseSocket(TSimSocket fd) {
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}
#endif

// A connected socket as cpp-httplib's stream, with bounded waits.
class TFdStream : public httplib::Stream {
public:
  explicit TFdStream(TSimSocket fd) : Fd_(fd) {}
  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (!Wait(POLLIN)) return -1;
    // The length is clamped to INT32_MAX because the length parameter is an int on Windows. A
    // short read or write is then left to the caller to repeat.
    return ::recv(Fd_, ptr, static_cast<TIoSize>(std::min<size_t>(size, INT32_MAX)), 0);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT)) return -1;
    return ::send(Fd_, ptr, static_cast<TIoSize>(std::min<size_t>(size, INT32_MAX)), SendFlags);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Name(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Name(false, ip, port); }
  socket_t socket() const override { return Fd_; }

private:
  // Returns false on a poll error and also when nothing happens within five seconds. Either way,
  // read and write then report -1 to cpp-httplib.
  bool Wait(short events) const {
    pollfd p{Fd_, events, 0};
    return PollSocket(&p) > 0;
  }
  // Handles IPv4 addresses only. If the name lookup fails, ip and port keep whatever the caller
  // passed in.
  void Name(bool peer, std::string& ip, int& port) const {
    sockaddr_in a{};
    TSockLen len = sizeof a;
    const int rc = peer ? ::getpeername(Fd_, reinterpret_cast<sockaddr*>(&a), &len)
                        : ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&a), &len);
    if (rc != 0) return;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    ip = buf;
    port = ntohs(a.sin_port);
  }
  TSimSocket Fd_;
};

// cpp-httplib's request handling on a socket the event loop accepted.
class TBackupServer : public httplib::Server {
public:
  // Exposes cpp-httplib's protected request processing so a socket accepted elsewhere can run
  // through the routes registered on this server.
  void Serve(httplib::Stream& stream) {
    bool closed = false;
    process_request(stream, true, closed, nullptr);
  }
};

}  // namespace

void ServeBackupConnection(TSimSocket fd, const TSimBackupSnapshot& snap, TSimLog& log, const std::atomic<bool>& stopping) {
  TBackupServer server;
  std::string peer;
  server.Get(BackupPath, [&](const httplib::Request& req, httplib::Response& res) {
    // Waits out the configured delay in steps of at most 50 ms and checks stopping between steps.
    // For example, DelayMs 120 sleeps 50, 50 and then 20 ms, while a stop request ends the wait
    // within one step.
    for (int64_t waited = 0; waited < snap.DelayMs && !stopping; waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(50, snap.DelayMs - waited)));
    peer = req.remote_addr;
    // The fault switch answers 401 even when the credentials are right. The log line below reports
    // which of the three reasons caused the refusal.
    const bool ok = !snap.Always401 && req.has_header("Authorization") &&
                    BasicAuthMatches(req.get_header_value("Authorization"), snap.User, snap.Password);
    if (!ok) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"DOZU\"");
      res.set_content("401 Unauthorized\n", "text/plain");
      log.Info(snap.CameraName + " HTTP <- " + peer + " GET " + BackupPath + " -> 401" +
               (snap.Always401 ? " (fault switch)" : req.has_header("Authorization") ? " (wrong credentials)"
                                                                                      : " (no credentials)"));
      return;
    }
    res.status = 200;
    // The archive bytes are copied into the response body as an opaque binary download.
    res.set_content(std::string(snap.Body.begin(), snap.Body.end()), "application/octet-stream");
    log.Info(snap.CameraName + " HTTP <- " + peer + " GET " + BackupPath + " -> 200, backup of " +
             std::to_string(snap.Body.size()) + " bytes");
  });
  // Only 404 answers are logged, which covers requests for paths other than BackupPath. Other
  // error statuses pass silently.
  server.set_error_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 404)
      log.Info(snap.CameraName + " HTTP <- " + req.remote_addr + " " + req.method + " " + req.path + " -> 404");
  });
  TFdStream stream(fd);
  server.Serve(stream);
  // Runs after the request has been served or has failed, so the socket is closed on every path
  // out of this function.
  CloseSocket(fd);
}
