// Large file writes over UDP to a simulated camera on loopback: does the
// whole request arrive, and how long does the exchange take?
//
//   bench_sim_large_write [--runs R] [--size BYTES]...
//
// For each size (default 200000, 500000 and 1000000 bytes), first with the
// fragments sent back to back and then paced as the component sends them, it
// writes a file of that size through the protocol component as "Write file"
// does, counts the writes that got a reply with Status 0, reads the file back
// and counts the copies that came back byte for byte. The system's count of
// datagrams dropped for a full receive buffer (UdpRcvbufErrors) is printed
// beside them, and each time beside its bound: a one-fragment write measured
// in the same run plus the request's time on a camera's 100 Mbit line.

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "RunProgram.h"
#include "UMessages.h"
#include "USimPorts.h"
#include "UZudirir.h"

namespace {

std::string Contents(size_t size, int run) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    char line[128];
    std::snprintf(line, sizeof line, "Key%07zu=run %d value %zu\r\n", text.size(), run, text.size());
    text += line;
  }
  text.resize(size);
  return text;
}

// Datagrams the system dropped because a socket's receive buffer was full.
long RcvbufErrors() {
  std::ifstream in("/proc/net/snmp");
  std::string names, values;
  while (std::getline(in, names) && std::getline(in, values)) {
    if (names.rfind("Udp:", 0) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "RcvbufErrors") return std::atol(value.c_str());
  }
  return -1;
}

struct TResult {
  int Answered = 0;  // writes answered with Status 0
  int Intact = 0;    // files read back byte for byte
  double MeanMs = 0;  // per write exchange
  long Dropped = 0;   // datagrams the system dropped meanwhile
};

TResult Measure(TFormZudirir& tool, const std::string& host, size_t size, int runs) {
  TResult r;
  const long droppedBefore = RcvbufErrors();
  std::chrono::duration<double, std::milli> took{0};
  for (int run = 1; run <= runs; ++run) {
    const std::string text = Contents(size, run);
    const uint8_t* reply = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const bool got =
        tool.ExchangeUdp(host, "", BuildWriteFile("large.ini", text), reply, WAIT_SINGLE_REPLY, nullptr);
    took += std::chrono::steady_clock::now() - start;
    if (got && reply && ReadWordLE(reply + MsgOffset::Status) == 0) ++r.Answered;
    std::string back;
    tool.ExchangeUdp(host, "", BuildReadFile("large.ini"), reply, 3, [&](const uint8_t* b, uint32_t n) {
      const uint32_t textAt = MsgOffset::Payload + 4;  // after the text's length
      if (n >= textAt && ReadWordLE(b + MsgOffset::Status) == 0) back.assign(reinterpret_cast<const char*>(b + textAt), n - textAt);
      return true;
    });
    if (back.size() >= size && back.compare(0, size, text) == 0) ++r.Intact;
  }
  r.MeanMs = took.count() / runs;
  r.Dropped = RcvbufErrors() - droppedBefore;
  return r;
}

// Milliseconds the datagrams of a write of size bytes take at 100 Mbit/s,
// with their fragment, UDP, IP and Ethernet headers.
double LineMs(size_t size) {
  const size_t message = size + 64;  // header, name, size word
  const size_t fragments = (message + MaxFragmentData - 1) / MaxFragmentData;
  const size_t wire = message + fragments * (FragmentHeaderSize + 8 + 20 + 38);
  return static_cast<double>(wire) * 8 / 100e6 * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::vector<size_t> sizes;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--runs") runs = std::atoi(argv[i + 1]);
    else if (a == "--size") sizes.push_back(static_cast<size_t>(std::atol(argv[i + 1])));
  }
  if (sizes.empty()) sizes = {200000, 500000, 1000000};

  // dozusim takes free ports and says which.
  peer::TRunningProgram dozusim(DOZUSIM_PATH, {"--cameras", "1", "--first-ip", "127.0.0.11", "--udp-port", "0",
                                               "--tcp-port", "0", "--http-port", "0"});
  TSimPorts ports;
  if (!dozusim.WaitFor("ready\n", std::chrono::seconds(30)) || !FindPortsLine(dozusim.Log(), ports)) {
    std::cerr << "dozusim did not start:\n" << dozusim.Log();
    return 1;
  }
  TFormZudirir tool;
  TZudirirEndpoints endpoints;
  endpoints.UdpPort = ports.Udp;
  endpoints.TcpPort = ports.Tcp;
  endpoints.HttpPort = ports.Http;
  endpoints.Broadcast = "127.255.255.255";
  tool.SetEndpoints(endpoints);
  const std::string host = "127.0.0.11";

  // The bound of a write: a one-fragment write (what every write costs
  // besides its bytes), measured here, plus the time the request's
  // datagrams take on a camera's 100 Mbit line.
  const double fixedMs = Measure(tool, host, 1000, runs).MeanMs;
  std::printf("one-fragment write: %.1f ms\n\n", fixedMs);
  std::printf("%-8s %-9s %-6s %-10s %-8s %-10s %-10s %-9s %-10s\n", "sending", "bytes", "runs", "answered", "intact",
              "mean_ms", "bound_ms", "vs_bound", "dropped");
  const TFormZudirir::TUdpPacing paced = tool.Pacing;
  for (const bool pace : {false, true}) {
    tool.Pacing = pace ? paced : TFormZudirir::TUdpPacing{0, 0};
    for (const size_t size : sizes) {
      const TResult r = Measure(tool, host, size, runs);
      const double boundMs = fixedMs + LineMs(size);
      char ratio[16];
      std::snprintf(ratio, sizeof ratio, "%.2fx", r.MeanMs / boundMs);
      std::printf("%-8s %-9zu %-6d %-10d %-8d %-10.1f %-10.1f %-9s %-10ld\n", pace ? "paced" : "b2b", size, runs,
                  r.Answered, r.Intact, r.MeanMs, boundMs, ratio, r.Dropped);
      std::fflush(stdout);
    }
  }
  dozusim.Stop();
  const std::string log = dozusim.Log();
  for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = log.substr(at, end - at);
    if (line.find("(4120)") != std::string::npos) std::printf("dozusim: %s\n", line.c_str());
  }
  return 0;
}
