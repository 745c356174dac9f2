#pragma once
// dozusim on loopback ports of its own choosing, and the tools pointed at
// them once it has said which: the environment of this test process, the
// protocol component Tool and every Lumicon run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "USimPorts.h"
#include "UZudirir.h"
#include "Wine.h"

namespace sim {

class SimRig : public ::testing::Test {
protected:
  std::map<std::string, std::string> Env() const {
    return {{"ZUDIRIR_UDP_PORT", std::to_string(UdpPort)},
            {"ZUDIRIR_TCP_PORT", std::to_string(TcpPort)},
            {"ZUDIRIR_HTTP_PORT", std::to_string(HttpPort)},
            {"ZUDIRIR_BROADCAST", "127.255.255.255"}};
  }

  void SetUp() override {
    if (RunningUnderWine())
      GTEST_SKIP() << "dozusim.exe cannot run several cameras under Wine (Wine binds a UDP socket bound to one "
                      "loopback address to the wildcard address, so the cameras' sockets collide), and a Windows "
                      "program cannot start the Linux dozusim; the Windows tools are run against the Linux dozusim "
                      "by tests/net/windows instead";
  }

  // Starts the cameras on ports of the system's choosing and points the
  // tools at them; fails the test, showing dozusim's log, when they do not
  // come up.
  void StartSim(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--udp-port", "0", "--tcp-port", "0", "--http-port", "0"});
    Sim = std::make_unique<peer::TRunningProgram>(DOZUSIM_PATH, args, Env());
    ASSERT_TRUE(Sim->Ready()) << "dozusim did not start:\n" << Sim->Log();
    TSimPorts ports;
    ASSERT_TRUE(FindPortsLine(Sim->Log(), ports)) << "dozusim did not say its ports:\n" << Sim->Log();
    UdpPort = ports.Udp;
    TcpPort = ports.Tcp;
    HttpPort = ports.Http;
    for (const auto& [k, v] : Env()) {
#ifdef _WIN32
      _putenv_s(k.c_str(), v.c_str());
#else
      setenv(k.c_str(), v.c_str(), 1);
#endif
    }
    Tool.SetEndpoints(TZudirirEndpoints::FromEnvironment());
  }

  peer::TRunResult Lumicon(const std::vector<std::string>& args) {
    return peer::RunProgram(LUMICON_PATH, args, Env(), std::chrono::seconds(20));
  }

  // Lines of text that contain what.
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  void TearDown() override {
    if (Sim) {
      EXPECT_EQ(Sim->Stop(), 0) << Sim->Log();
      if (HasFailure()) std::cerr << "dozusim log:\n" << Sim->Log();
    }
  }

  // dozusim's ports, once started.
  uint16_t UdpPort = 0, TcpPort = 0, HttpPort = 0;
  std::unique_ptr<peer::TRunningProgram> Sim;
  // A protocol component of this process, pointed at the cameras.
  TFormZudirir Tool;
};

}  // namespace sim
