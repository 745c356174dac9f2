// dozusim: simulated ANPR cameras for the service tools' demo and tests.

#include <iostream>

#include <asio.hpp>

#include "USimAddress.h"
#include "USimLog.h"
#include "USimOptions.h"
#include "USimProcess.h"
#include "USimServer.h"

namespace {

void PrintCameras(const std::vector<TSimCameraConfig>& cameras, const TSimOptions& o, const TSimPorts& ports,
                  const std::string& bcast, TSimLog& log) {
  log.Notice("dozusim " LUMI_VERSION ": " + std::to_string(cameras.size()) + " camera" +
             (cameras.size() == 1 ? "" : "s") + ", UDP " + std::to_string(ports.Udp) + ", TCP " +
             std::to_string(ports.Tcp) + ", HTTP " + std::to_string(ports.Http) + ", broadcasts taken on " + bcast +
             (o.SpreadMs ? ", answers spread over " + std::to_string(o.SpreadMs) + " ms" : ""));
  // Up to 20 cameras are listed in full; beyond that only the first three are, and the last one
  // follows after an ellipsis line.
  const size_t shown = cameras.size() <= 20 ? cameras.size() : 3;
  for (size_t i = 0; i < shown; ++i) {
    const TSimCameraConfig& c = cameras[i];
    std::string line = "  cam " + std::to_string(c.Number) + "  " + c.HostName + "  SN " +
                       std::to_string(c.SerialNumber) + "  MAC " + FormatMac(c.Mac) + "  IP " +
                       FormatIPv4(c.IpAddress) + "/" + FormatIPv4(c.Netmask);
    // Shown only when the camera binds an address other than its configured IP.
    if (c.ListenAddress() != c.IpAddress) line += "  listening on " + FormatIPv4(c.ListenAddress());
    for (const TSimFault& f : c.Faults) line += "  fault " + DescribeFault(f);
    log.Notice(line);
  }
  if (shown < cameras.size())
    log.Notice("  ... cam " + std::to_string(cameras.back().Number) + "  " + cameras.back().HostName + "  IP " +
               FormatIPv4(cameras.back().IpAddress));
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  TSimOptions options = DefaultOptions(ReadEnvironment());
  std::string error;
  // Bad arguments and bad camera settings exit with 2 before any logging starts; an exception once
  // running exits with 1.
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "dozusim: " << error << "\n";
    return 2;
  }
  if (options.Help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.ShowVersion) {
    std::cout << "dozusim " LUMI_VERSION "\n";
    return 0;
  }
  std::vector<TSimCameraConfig> cameras;
  if (!BuildCameraConfigs(options, cameras, error)) {
    std::cerr << "dozusim: " << error << "\n";
    return 2;
  }
  TSimLog log(options.Verbosity, std::cout);
  asio::io_context io;
  try {
    TSimServer server(io, options, cameras, log);
    server.Start();
    // Comes after Start, so the listing shows the ports the server reports once started.
    PrintCameras(cameras, options, server.Ports(), server.BroadcastListenAddress(), log);
    asio::signal_set signals(io);
    AddStopSignals(signals);
    asio::steady_timer runFor(io);
    // One stop path for both a signal and the --run-for timer: cancelling the other wait and
    // stopping the server leaves io.run nothing pending, and io.stop makes it return at once.
    auto stop = [&](const std::string& why) {
      log.Notice("dozusim stopping: " + why);
      signals.cancel();
      runFor.cancel();
      server.Stop();
      io.stop();
    };
    signals.async_wait([&](asio::error_code ec, int sig) {
      // A cancelled wait arrives with ec set, which happens when stop has already run; ignoring it
      // keeps stop from running twice.
      if (!ec) stop(StopReason(sig));
    });
    if (options.RunForSeconds > 0) {
      // RunForSeconds may be fractional: 2.5 becomes 2500 ms.
      runFor.expires_after(std::chrono::milliseconds(static_cast<int64_t>(options.RunForSeconds * 1000)));
      runFor.async_wait([&](asio::error_code ec) {
        if (!ec) stop("--run-for elapsed");
      });
    }
    // Scripts and tests that asked for port 0 read the ports here, before "ready".
    log.Notice(FormatPortsLine(server.Ports()));
    log.Notice("ready");
    // Blocks until stop calls io.stop; an exception thrown from a handler leaves io.run and is
    // caught below.
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "dozusim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
