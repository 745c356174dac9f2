// Loopback timings of the UDP and TCP exchanges against a stand-in camera,
// each beside what the bare socket calls take for the same datagrams.
//
//   build/bench/bench_exchange

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "LoopbackPeer.h"
#include "TBoundReporter.h"
#include "UZudirir.h"

namespace {

using peer::Bytes;

Bytes FullReply(uint32_t number) {
  Bytes payload(ReplyPayloadCapacity);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
  return peer::Reply(number, 0, payload);
}

TZudirirMsg Request(uint32_t number) {
  TZudirirMsg m;
  TFormZudirir::InitMsg(m, number, 0);
  return m;
}

// A device search with wait count 10 that nobody answers: ten silent polls.
void BM_SearchWithoutAnswer(benchmark::State& state) {
  peer::UdpPeer quiet;
  quiet.Start([](const auto&) { return std::vector<Bytes>{}; });
  TFormZudirir z;
  TZudirirEndpoints e;
  e.UdpPort = quiet.Port();
  e.Broadcast = "127.255.255.255";
  z.SetEndpoints(e);
  const uint8_t* reply = nullptr;
  for (auto _ : state) benchmark::DoNotOptimize(z.ExchangeUdp("", "", Request(4096), reply, 10, nullptr));
}
BENCHMARK(BM_SearchWithoutAnswer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One request answered by a 1 MiB reply in 729 datagrams sent back to back.
void BM_UdpReplyOf1MiB(benchmark::State& state) {
  const auto datagrams = peer::Fragments(FullReply(4100));
  peer::UdpPeer camera;
  camera.Start([&](const auto&) { return datagrams; });
  TFormZudirir z;
  TZudirirEndpoints e;
  e.UdpPort = camera.Port();
  z.SetEndpoints(e);
  const uint8_t* reply = nullptr;
  int64_t whole = 0;
  for (auto _ : state) {
    uint32_t got = 0;
    z.ExchangeUdp("127.0.0.1", "", Request(4100), reply, 1, [&](const uint8_t*, uint32_t n) {
      got = n;
      return true;
    });
    whole += got == ReplyBufferSize;
  }
  state.counters["whole"] = benchmark::Counter(static_cast<double>(whole) / static_cast<double>(state.iterations()));
  state.counters["SO_RCVBUF"] = z.UdpReceiveBufferSize();
  state.SetBytesProcessed(state.iterations() * int64_t{ReplyBufferSize});
}
BENCHMARK(BM_UdpReplyOf1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bound for the exchange above: the same request and the same 729
// datagrams, taken by a bare recv loop that only copies each fragment to its
// place: a receive that does not block, and a 100 ms poll when nothing is
// there, with the receive buffer the protocol component asks for.
void BM_RawRecvOf1MiB(benchmark::State& state) {
  const auto datagrams = peer::Fragments(FullReply(4100));
  peer::UdpPeer camera;
  camera.Start([&](const auto&) { return datagrams; });
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int buffer = 8 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(camera.Port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const TZudirirMsg m = Request(4100);
  peer::Bytes wire;
  for (uint32_t w : {m.HeaderSize, m.MsgNumber, m.SourceChannel, m.TargetChannel, m.Status, m.PayloadSize})
    peer::PutWord(wire, w);
  std::vector<uint8_t> reply(ReplyBufferSize), datagram(0x10000);
  int64_t whole = 0;
  for (auto _ : state) {
    ::sendto(fd, wire.data(), wire.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    size_t received = 0, bytes = 0;
    while (received < datagrams.size()) {
      ssize_t n = ::recv(fd, datagram.data(), datagram.size(), MSG_DONTWAIT);
      if (n < 0 && peer::Readable(fd, 100)) n = ::recv(fd, datagram.data(), datagram.size(), MSG_DONTWAIT);
      if (n < 0) break;  // 100 ms without a datagram
      if (n < 32) continue;
      uint32_t index, length;
      std::memcpy(&index, &datagram[4], 4);
      std::memcpy(&length, &datagram[8], 4);
      std::memcpy(&reply[size_t{index} * 1440], &datagram[32], length - 32);
      bytes += length - 32;
      ++received;
    }
    whole += bytes == ReplyBufferSize;
  }
  ::close(fd);
  state.counters["whole"] = benchmark::Counter(static_cast<double>(whole) / static_cast<double>(state.iterations()));
  state.SetBytesProcessed(state.iterations() * int64_t{ReplyBufferSize});
}
BENCHMARK(BM_RawRecvOf1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TcpReplyOf1MiB(benchmark::State& state) {
  const Bytes reply = FullReply(25166);
  peer::TcpPeer camera;
  camera.Start([&](asio::ip::tcp::socket& s) {
    peer::ReadRequest(s);
    asio::write(s, asio::buffer(reply));
  });
  TFormZudirir z;
  TZudirirEndpoints e;
  e.TcpPort = camera.Port();
  z.SetEndpoints(e);
  for (auto _ : state) benchmark::DoNotOptimize(z.ExchangeTcp("127.0.0.1", Request(25166), nullptr));
  state.SetBytesProcessed(state.iterations() * int64_t{ReplyBufferSize});
}
BENCHMARK(BM_TcpReplyOf1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TBoundReporter reporter;
  reporter.Compare("BM_UdpReplyOf1MiB", "BM_RawRecvOf1MiB", 1.5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintComparisons();
  benchmark::Shutdown();
  return 0;
}
