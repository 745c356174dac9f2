// HTTP backup download: cpp-httplib speaks HTTP; the connection under it is
// our own, so that every wait keeps the attempt's limits and sees Cancel.

#include "UBackupDownload.h"

#include <httplib.h>

#include <algorithm>

#include "UBackupSocket.h"

namespace {

using TClock = std::chrono::steady_clock;

// How long any wait lasts before Cancel and the limits are looked at again.
constexpr int SliceMs = 50;

std::string Where(const std::string& host, uint16_t port) { return host + ":" + std::to_string(port); }

// Why an attempt was stopped short, when it was our decision.
enum class TStop { None, Cancelled, TooLong, Idle, HeadersTooLarge, LineTooLong, TooLarge };

// The state of one attempt, shared by its connection and its handlers.
struct TAttempt {
  TBackupLimits Limits;
  TBackupProgress* Progress = nullptr;
  TClock::time_point Deadline;
  TStop Stop = TStop::None;
  bool HeadersDone = false;  // the status and header lines have all been read

  int64_t LeftMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  }
  bool Cancelled() const { return Progress && Progress->Cancel; }
  // Whether a wait that has lasted waitedMs so far may go on; otherwise Stop
  // says why not. limit: the wait's own limit.
  bool MayWait(int64_t waitedMs, std::chrono::milliseconds limit) {
    if (Cancelled()) {
      Stop = TStop::Cancelled;
    } else if (LeftMs() <= 0) {
      Stop = TStop::TooLong;
    } else if (waitedMs >= limit.count()) {
      Stop = TStop::Idle;
    }
    return Stop == TStop::None;
  }
};

// The attempt's connection as cpp-httplib reads and writes it. Reads are
// buffered; httplib takes the status and header lines a byte at a time, so
// the bytes it takes before it has all headers are the headers, and a run of
// single bytes without a line feed is one line.
class TBoundedStream : public httplib::Stream {
public:
  TBoundedStream(socket_t sock, TAttempt& attempt) : Sock(sock), Attempt(attempt) {}

  bool is_readable() const override { return Next < Filled; }
  bool is_writable() const override { return true; }

  ssize_t read(char* ptr, size_t size) override {
    if (Next == Filled && !Fill()) return Failed ? -1 : 0;
    const size_t n = std::min(size, Filled - Next);
    std::copy(Buffer + Next, Buffer + Next + n, ptr);
    Next += n;
    if (!Count(ptr, n)) return -1;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    const auto started = TClock::now();
    for (;;) {
      const long n = SendSome(Sock, ptr, size);
      if (n >= 0) return static_cast<ssize_t>(n);
      if (n == -2 || !Wait(true, started, Attempt.Limits.Write)) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  socket_t socket() const override { return Sock; }

private:
  // Refills the buffer; false at the end of the stream or on failure.
  bool Fill() {
    const auto started = TClock::now();
    for (;;) {
      const long n = ReceiveSome(Sock, Buffer, sizeof Buffer);
      if (n > 0) {
        Next = 0;
        Filled = static_cast<size_t>(n);
        return true;
      }
      if (n == 0) return false;
      if (n == -2 || !Wait(false, started, Attempt.Limits.Read)) {
        Failed = true;
        return false;
      }
    }
  }

  // Waits a slice for the socket; false when the wait may not go on.
  bool Wait(bool forWrite, TClock::time_point started, std::chrono::milliseconds limit) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - started).count();
    if (!Attempt.MayWait(waited, limit)) return false;
    const int64_t slice = std::min<int64_t>({SliceMs, Attempt.LeftMs(), limit.count() - waited});
    return WaitSocket(Sock, forWrite, static_cast<int>(std::max<int64_t>(slice, 1))) != TSocketWait::Failed;
  }

  // Keeps the header lines, and every line, within their limit.
  bool Count(const char* ptr, size_t n) {
    if (!Attempt.HeadersDone) {
      HeaderBytes += n;
      if (HeaderBytes > Attempt.Limits.MaxHeaderBytes) return Refuse(TStop::HeadersTooLarge);
    }
    if (n == 1 && *ptr != '\n') {
      if (++LineBytes > Attempt.Limits.MaxHeaderBytes) return Refuse(TStop::LineTooLong);
    } else {
      LineBytes = 0;
    }
    return true;
  }

  bool Refuse(TStop why) {
    Attempt.Stop = why;
    Failed = true;
    return false;
  }

  socket_t Sock;
  TAttempt& Attempt;
  char Buffer[16 * 1024];
  size_t Next = 0, Filled = 0;
  size_t HeaderBytes = 0, LineBytes = 0;
  bool Failed = false;
};

// A cpp-httplib client whose connection is a TBoundedStream on a socket it
// connected itself, within the limits.
class TBoundedClient : public httplib::ClientImpl {
public:
  TBoundedClient(const std::string& host, uint16_t port, TAttempt& attempt)
      : httplib::ClientImpl(host, port), Host(host), Port(port), Attempt(attempt) {}

private:
  bool create_and_connect_socket(Socket& socket, httplib::Error& error) override {
    const auto started = TClock::now();
    socket.sock = ConnectSocket(Host, Port, SliceMs, [&] {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - started).count();
      return Attempt.MayWait(waited, Attempt.Limits.Connect);
    });
    if (socket.sock != INVALID_SOCKET) return true;
    error = Attempt.Stop == TStop::Cancelled ? httplib::Error::Canceled : httplib::Error::Connection;
    return false;
  }

  bool process_socket(const Socket& socket, std::function<bool(httplib::Stream& strm)> callback) override {
    TBoundedStream stream(socket.sock, Attempt);
    return callback(stream);
  }

  std::string Host;
  uint16_t Port;
  TAttempt& Attempt;
};

}  // namespace

std::vector<uint8_t> DownloadBackup(const std::string& host, uint16_t port, const std::string& userName,
                                    const std::string& password, const TBackupLimits& limits,
                                    TBackupProgress* progress) {
  TAttempt attempt;
  attempt.Limits = limits;
  attempt.Progress = progress;
  attempt.Deadline = TClock::now() + limits.Transfer;

  TBoundedClient client(host, port, attempt);
  client.set_keep_alive(false);
  client.set_follow_location(false);

  // Sent even when both texts are empty (the client would leave it out).
  httplib::Headers headers{httplib::make_basic_authentication_header(userName, password)};

  int status = 0;
  std::string statusLine;
  std::vector<uint8_t> body;
  const httplib::Result result = client.Get(
      BackupPath, headers,
      [&](const httplib::Response& response) {
        attempt.HeadersDone = true;
        status = response.status;
        statusLine = response.version + " " + std::to_string(response.status) + " " + response.reason;
        // An error answer's body is of no use: stop before reading it.
        return response.status >= 200 && response.status < 300;
      },
      [&](const char* data, size_t size) {
        if (body.size() + size > limits.MaxBytes) {
          attempt.Stop = TStop::TooLarge;
          return false;
        }
        body.insert(body.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
        if (progress) progress->Received = body.size();
        return true;
      });

  if (result && result.error() == httplib::Error::Success) return body;
  if (attempt.Stop == TStop::Cancelled) throw EBackupCancelled();
  if (status != 0 && (status < 200 || status >= 300)) throw EHttpError(status, statusLine);
  const std::string where = Where(host, port);
  switch (attempt.Stop) {
    case TStop::TooLarge:
      throw ESocketError("Backup from " + where + " is larger than " + std::to_string(limits.MaxBytes) +
                         " bytes; download stopped.");
    case TStop::TooLong:
      throw EReadTimeout("Backup download from " + where + " took longer than " +
                         std::to_string(limits.Transfer.count() / 1000) + " s; download stopped.");
    case TStop::HeadersTooLarge:
    case TStop::LineTooLong:
      throw ESocketError("The answer from " + where + " has header lines longer than " +
                         std::to_string(limits.MaxHeaderBytes) + " bytes; download stopped.");
    case TStop::Idle:
    case TStop::Cancelled:
    case TStop::None:
      break;
  }
  switch (result.error()) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
    case httplib::Error::BindIPAddress:
      throw EConnectError("Could not connect to " + where + ".");
    case httplib::Error::Read:
      throw EReadTimeout("No complete answer from " + where + " (read timed out or connection closed).");
    case httplib::Error::Write:
      throw ESocketError("Could not send the request to " + where + ".");
    default:
      throw ESocketError("Backup download from " + where + " failed (" + httplib::to_string(result.error()) + ").");
  }
}

TBackupJob::TBackupJob(std::string host, uint16_t port, std::string userName, std::string password,
                       TBackupLimits limits) {
  Thread = std::thread([this, host = std::move(host), port, userName = std::move(userName),
                        password = std::move(password), limits] {
    try {
      Body = DownloadBackup(host, port, userName, password, limits, &Progress);
    } catch (...) {
      Error = std::current_exception();
    }
    Finished = true;
  });
}

TBackupJob::~TBackupJob() {
  Cancel();
  if (Thread.joinable()) Thread.join();
}

std::vector<uint8_t> TBackupJob::TakeResult() {
  if (Thread.joinable()) Thread.join();
  if (Error) std::rethrow_exception(Error);
  return std::move(Body);
}
