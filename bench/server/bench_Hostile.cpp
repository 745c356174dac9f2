// Hostile peers against Lumidor's event server, while one well-behaved
// camera pushes a plate read (both pictures) every 0.5 s over a connection
// of its own. Each attack is a phase; for each the run reports the GUI
// thread's longest stall (the lateness of a 5 ms timer on that thread), the
// peak resident memory during the phase and the resident memory once the
// attack's connections are gone, and the camera's reads sent and listed in
// the phase (they must be equal; the run fails otherwise).
//
// The attacks, every peer on a loopback address of its own:
//   idle    500 connections that connect and send nothing, held 3 s
//   text    16 MiB of text lines, as fast as the window takes them
//   huge    100 connections whose headers announce 4 GB, then 1 KiB every
//           0.5 s for 10 s
//   held    300 connections that each send 1,000,000 bytes of a message
//           announcing 1,048,000, then 1 byte a second for 8 s
//   resets  2000 connections that send 100 kB of a plate read and reset
//   pictures 20 connections that push 5 plate reads each whose pictures, a
//           few hundred bytes, announce 20000 x 20000 or 65000 x 65000 pixels
//
//   bench_hostile [--attack all|idle|text|huge|held|resets|pictures] [--hidden] [--no-limits]
//
// --no-limits lifts the event server's bounds on connections and held bytes,
// to see what they are for.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TServerBenchKit.h"
#include "UMessageList.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CameraAddress = 0x7F00000B;  // 127.0.0.11
constexpr int CameraPeriodMs = 500;

// A TCP connection to the window's event server from a loopback address;
// -1 when it cannot be made.
int ConnectFrom(uint32_t address, quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(address);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const TBytes& bytes) { return SendAll(fd, bytes.data(), bytes.size()); }

// The peer end has been closed by the window (end of stream or reset).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte = 0;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

// The address of attacking peer i: 127.0.1.1 on, away from the camera's.
uint32_t PeerAddress(int i) { return 0x7F000101 + static_cast<uint32_t>(i / 250) * 256 + static_cast<uint32_t>(i % 250); }

TBytes Header(uint32_t payloadSize) {
  TBytes h(24, 0);
  const uint32_t words[6] = {24, 40000, 0, 0, 0, payloadSize};
  for (size_t w = 0; w < 6; ++w)
    for (size_t b = 0; b < 4; ++b) h[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  return h;
}

// The well-behaved camera: one connection, a plate read every 0.5 s. A read
// counts as sent once its last byte is written; when the window has closed
// the connection, the camera connects again and sends the read again.
class TCamera {
public:
  TCamera(quint16 port) : Port(port), Model(BuildTransit(1)) {}
  ~TCamera() { Stop(); }
  void Start() { Thread = std::thread([this] { Run(); }); }
  void Stop() {
    Quit = true;
    if (Thread.joinable()) Thread.join();
  }
  std::atomic<int64_t> Sent{0};
  std::atomic<int64_t> Reconnects{0};

private:
  void Run() {
    int fd = -1;
    uint32_t id = 0;
    auto next = std::chrono::steady_clock::now();
    while (!Quit) {
      std::this_thread::sleep_until(next);
      next += std::chrono::milliseconds(CameraPeriodMs);
      Model.SetTransitId(++id);
      for (int attempt = 0; attempt < 3 && !Quit; ++attempt) {
        if (fd < 0) {
          fd = ConnectFrom(CameraAddress, Port);
          if (attempt > 0 || id > 1) ++Reconnects;
        }
        if (fd >= 0 && SendAll(fd, Model.Bytes)) {
          ++Sent;
          break;
        }
        if (fd >= 0) ::close(fd);
        fd = -1;
      }
    }
    if (fd >= 0) ::close(fd);
  }
  quint16 Port;
  TTransit Model;
  std::atomic<bool> Quit{false};
  std::thread Thread;
};

// The highest resident memory seen while sampling, every 5 ms.
class TMemorySampler {
public:
  TMemorySampler() : Thread([this] {
      while (!Quit) {
        const long now = ResidentMemoryKiB();
        long seen = Peak.load();
        while (now > seen && !Peak.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(5ms);
      }
    }) {}
  ~TMemorySampler() {
    Quit = true;
    Thread.join();
  }
  void Restart() { Peak = ResidentMemoryKiB(); }
  long PeakKiB() const { return Peak; }

private:
  std::atomic<long> Peak{0};
  std::atomic<bool> Quit{false};
  std::thread Thread;
};

// ---- The attacks. Each runs on threads of its own and returns a note.

std::string IdleConnections(quint16 port) {
  constexpr int Count = 500;
  std::vector<int> fds(Count, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t; i < Count; i += 4) fds[static_cast<size_t>(i)] = ConnectFrom(PeerAddress(i), port);
    });
  }
  for (std::thread& t : threads) t.join();
  std::this_thread::sleep_for(3s);
  int opened = 0, closed = 0;
  for (int fd : fds) {
    if (fd < 0) continue;
    ++opened;
    if (ClosedByServer(fd)) ++closed;
    ::close(fd);
  }
  return std::to_string(opened) + " connected, " + std::to_string(closed) + " closed by the window";
}

std::string Text(quint16 port) {
  constexpr size_t Total = 16u << 20;
  std::string text;
  for (int i = 0; text.size() < Total; ++i) {
    text += "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, again and again\r\n";
  }
  text.resize(Total);
  const int fd = ConnectFrom(0x7F000014, port);  // 127.0.0.20
  if (fd < 0) return "no connection";
  QElapsedTimer clock;
  clock.start();
  const bool sent = SendAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  char note[96];
  std::snprintf(note, sizeof note, "%s 16 MiB in %.1f s", sent ? "sent" : "broken off after part of", seconds);
  return note;
}

// count connections, each a header announcing payloadSize, then first
// bytes at once, then trickle bytes every trickleMs for trickleFor.
std::string Trickle(quint16 port, int count, uint32_t payloadSize, size_t first, size_t trickle, int trickleMs,
                    std::chrono::milliseconds trickleFor) {
  std::vector<int> fds;
  TBytes start = Header(payloadSize);
  start.resize(24 + first, 0x5A);
  int refused = 0;
  for (int i = 0; i < count; ++i) {
    const int fd = ConnectFrom(PeerAddress(i), port);
    if (fd < 0 || !SendAll(fd, start)) {
      ++refused;
      if (fd >= 0) ::close(fd);
      continue;
    }
    fds.push_back(fd);
  }
  const TBytes drip(trickle, 0x5A);
  const auto end = std::chrono::steady_clock::now() + trickleFor;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
    for (int fd : fds) ::send(fd, drip.data(), drip.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  int closed = 0;
  for (int fd : fds) {
    if (ClosedByServer(fd)) ++closed;
    ::close(fd);
  }
  return std::to_string(fds.size()) + " connected, " + std::to_string(closed) + " closed by the window" +
         (refused > 0 ? ", " + std::to_string(refused) + " failed" : std::string());
}

std::string Resets(quint16 port) {
  constexpr int Count = 2000, Threads = 8;
  const TTransit transit = BuildTransit(2);
  const TBytes part(transit.Bytes.begin(), transit.Bytes.begin() + 100000);
  std::atomic<int> reset{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t; i < Count; i += Threads) {
        const int fd = ConnectFrom(PeerAddress(i % 1000), port);
        if (fd < 0) continue;
        SendAll(fd, part);
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
        ++reset;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return std::to_string(reset.load()) + " reset mid-message";
}

std::string Pictures(quint16 port) {
  constexpr int Count = 20, Reads = 5;
  int sent = 0;
  for (int i = 0; i < Count; ++i) {
    const int fd = ConnectFrom(PeerAddress(i), port);
    if (fd < 0) continue;
    for (int r = 0; r < Reads; ++r) {
      const uint16_t side = (i + r) % 2 == 0 ? 20000 : 65000;
      if (SendAll(fd, AnnouncingTransit(100 + i, side, side))) ++sent;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
  return std::to_string(sent) + " reads with " + std::to_string(2 * sent) +
         " pictures announcing 400 or 4225 megapixels";
}

struct TAttack {
  const char* Name;
  std::function<std::string(quint16)> Run;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString only = QStringLiteral("all");
  bool hidden = false;
  bool limits = true;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--attack") && i + 1 < args.size()) {
      only = args[++i];
    } else if (args[i] == QLatin1String("--hidden")) {
      hidden = true;
    } else if (args[i] == QLatin1String("--no-limits")) {
      limits = false;
    } else {
      std::fprintf(stderr,
                   "usage: bench_hostile [--attack all|idle|text|huge|held|resets|pictures] [--hidden] "
                   "[--no-limits]\n");
      return 2;
    }
  }

  const std::vector<TAttack> attacks = {
      {"quiet", [](quint16) { std::this_thread::sleep_for(5s); return std::string("the camera alone, 5 s"); }},
      {"idle", IdleConnections},
      {"text", Text},
      {"huge", [](quint16 port) { return Trickle(port, 100, 0xFFFFFFE0u, 0, 1024, 500, 10s); }},
      {"held", [](quint16 port) { return Trickle(port, 300, 1048000 - 24, 1000000, 1, 1000, 8s); }},
      {"resets", Resets},
      {"pictures", Pictures},
  };

  TBenchWindow window;
  if (!window.Open(hidden)) return 1;
  TFormMain& f = window.Form();
  if (!limits) f.Server->Collector().Limits = {SIZE_MAX, SIZE_MAX};

  // The camera's reads as listed: one TRANSIT_ID line each.
  int64_t listed = 0;
  QObject::connect(f.MessageList, &QAbstractItemModel::rowsInserted, &f,
                   [&](const QModelIndex& parent, int first, int last) {
                     if (parent.isValid()) return;
                     for (int row = first; row <= last; ++row) {
                       if (f.MessageList->Text(row, 1) == QLatin1String("127.0.0.11") &&
                           f.MessageList->Text(row, 2) == QLatin1String("TRANSIT_ID")) {
                         ++listed;
                       }
                     }
                   });
  auto pump = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };

  TCamera camera(window.Port);
  camera.Start();
  TStallProbe probe;
  probe.Start();
  TMemorySampler memory;
  // Sent and listed counted at a moment they agree, so that a read on its
  // way is not split between two phases; unequal after 5 s is a loss.
  auto settled = [&](int64_t& sent, int64_t& seen) {
    QElapsedTimer t;
    t.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      sent = camera.Sent;
      seen = listed;
    } while (sent != seen && t.elapsed() < 5000);
  };
  pump(1500);  // the camera's first reads

  std::printf("hostile peers against the event server, one camera pushing a plate read (285,624 bytes) every 0.5 s%s%s\n",
              hidden ? " (window hidden)" : "", limits ? "" : " (no limits)");
  std::printf("%-8s %16s %10s %22s %14s\n", "attack", "stall max / p99", "peak RSS", "RSS before / after", "reads l / s");
  bool equal = true;
  for (const TAttack& attack : attacks) {
    if (only != QLatin1String("all") && only != QLatin1String(attack.Name) && std::string(attack.Name) != "quiet")
      continue;
    int64_t sent0 = 0, listed0 = 0, sent1 = 0, listed1 = 0;
    settled(sent0, listed0);
    const long before = ResidentMemoryKiB();
    const uint64_t closedBefore = f.Server->Collector().ClosedCount();
    probe.Restart();
    memory.Restart();
    std::atomic<bool> done{false};
    std::string note;
    std::thread attacker([&] {
      note = attack.Run(window.Port);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    attacker.join();
    pump(2500);  // unfinished messages time out after 2 s
    settled(sent1, listed1);
    const int64_t stall = probe.LongestMs();
    const long peak = memory.PeakKiB();
    const long after = ResidentMemoryKiB();
    const int64_t s = sent1 - sent0, l = listed1 - listed0;
    equal = equal && s == l;
    const uint64_t closed = f.Server->Collector().ClosedCount() - closedBefore;
    if (closed > 0) note += "; the window closed " + std::to_string(closed) + " to stay within its limits";
    std::printf("%-8s %8lld / %3lld ms %6.1f MiB %8.1f / %5.1f MiB %7lld / %lld%s\n        %s\n", attack.Name,
                static_cast<long long>(stall), static_cast<long long>(probe.Percentile(0.99)),
                static_cast<double>(peak) / 1024.0, static_cast<double>(before) / 1024.0,
                static_cast<double>(after) / 1024.0, static_cast<long long>(l), static_cast<long long>(s),
                s == l ? "" : "  DIFFERENT", note.c_str());
    std::fflush(stdout);
  }
  camera.Stop();
  std::printf("camera reconnects: %lld; lines listed: %d; peak memory of the whole run: %.1f MiB\n",
              static_cast<long long>(camera.Reconnects.load()), f.MessageList->rowCount(),
              static_cast<double>(PeakMemoryKiB()) / 1024.0);
  if (window.Prompts->Shown > 0) std::printf("boxes shown: %d\n", window.Prompts->Shown);
  f.close();
  return equal ? 0 : 1;
}
