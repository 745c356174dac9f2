// dozusim and Lumicon on the cameras' real ports with a real broadcast to
// 255.255.255.255, inside a private network namespace made by
// scripts/netns-run: nothing leaves for the machine's own interfaces. Needs
// root; skipped otherwise.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "RunProgram.h"

namespace {

[[maybe_unused]] size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SimInNamespace, RealPortsAndRealBroadcast) {
#ifdef _WIN32
  GTEST_SKIP() << "the private network namespace is made by scripts/netns-run, a Linux script that a Windows "
                  "program cannot start; skipped";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a private network namespace (unshare -n); skipped";
  // Camera 3 thinks it is 192.168.9.9/24: it answers the PC at 10.77.0.1 by
  // broadcast, which is how a camera with a wrong address is still found.
  const std::string script = std::string(R"(
    set -u
    unset ZUDIRIR_UDP_PORT ZUDIRIR_TCP_PORT ZUDIRIR_HTTP_PORT ZUDIRIR_BROADCAST
    log=$(mktemp)
    ")") + DOZUSIM_PATH + R"(" --first-ip 10.77.0.11 --netmask 255.255.0.0 --run-for 10 \
        --camera 3:ip=192.168.9.9 --camera 3:bind=10.77.0.13 --camera 3:netmask=255.255.255.0 > "$log" 2>&1 &
    sim=$!
    for i in $(seq 100); do grep -q '^.* ready$' "$log" && break; sleep 0.05; done
    ")" + LUMICON_PATH + R"("
    ")" + LUMICON_PATH + R"(" -ip:10.77.0.12 -tcp:26011
    kill $sim; wait $sim
    cat "$log" >&2; rm -f "$log"
  )";
  const auto r = peer::RunProgram(NETNS_RUN_PATH, {"--cameras", "3", "--", "bash", "-c", script}, {},
                                  std::chrono::seconds(40));
  if (r.ExitCode == 77) GTEST_SKIP() << r.Err;
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Count(r.Out, "12000; SERIAL_NUMBER;"), 3u) << r.Out;
  for (const char* ip : {"10.77.0.11", "10.77.0.12", "192.168.9.9"})
    EXPECT_EQ(Count(r.Out, std::string("12002; IP_ADDRESS; ") + ip + "\n"), 1u) << ip;
  EXPECT_EQ(Count(r.Out, "12026; TIME; "), 1u);
  EXPECT_NE(r.Err.find("UDP 1003, TCP 31000, HTTP 80, broadcasts taken on 0.0.0.0"), std::string::npos) << r.Err;
  EXPECT_EQ(Count(r.Err, "(broadcast) MSG_DEVICE_INFO(4096)"), 3u) << r.Err;
  EXPECT_NE(r.Err.find("by broadcast to 255.255.255.255:"), std::string::npos) << r.Err;
#endif
}

// Ports of the system's choosing that another program holds on a later
// camera's address: dozusim gives them up and takes others. In a namespace of
// its own the system has two ports to give, 40000 and 40001, and a first
// dozusim holds UDP 40000 on camera 2's address; every start of the second
// must then end on UDP 40001, whichever port the system offered first, and
// after giving 40000 up once it is not offered it again.
TEST(SimInNamespace, ChosenPortHeldElsewhereIsGivenUp) {
#ifdef _WIN32
  GTEST_SKIP() << "a private network namespace is a Linux matter; skipped";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a private network namespace (unshare -n); skipped";
  const std::string sim = DOZUSIM_PATH;
  const std::string script = R"(
    set -u
    ip link set lo up
    echo 40000 40001 > /proc/sys/net/ipv4/ip_local_port_range
    log=$(mktemp)
    ")" + sim + R"(" --first-ip 127.0.0.12 --cameras 1 --udp-port 40000 --tcp-port 40100 --http-port 40101 \
        --run-for 20 > "$log" 2>&1 &
    holder=$!
    for i in $(seq 100); do grep -q ' ready$' "$log" && break; sleep 0.05; done
    for run in 1 2 3 4 5 6; do
      ")" + sim + R"(" --cameras 3 --udp-port 0 --tcp-port 0 --http-port 0 --run-for 0.1 --verbose 2>&1 |
        grep -E 'ports: |trying other ports|cannot'
    done
    kill $holder; wait $holder; rm -f "$log"
  )";
  const auto r = peer::RunProgram("/usr/bin/unshare", {"-n", "bash", "-c", script}, {}, std::chrono::seconds(40));
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_EQ(Count(r.Out, "ports: udp=40001 "), 6u) << r.Out;
  EXPECT_EQ(Count(r.Out, "ports: "), 6u) << r.Out;
  EXPECT_LE(Count(r.Out, "trying other ports"), 6u) << r.Out;
#endif
}

}  // namespace
