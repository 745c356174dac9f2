/*
 * Tests for the interface-listing support: MakeNetworkInterface turning one raw TInterfaceEntry
 * into dotted-string fields, and ListLocalInterfaces and ReadInterfaceEntries checked against the
 * running machine. The Windows test compares the listing with the adapter list from
 * GetAdaptersAddresses. The Linux test forks a child into a fresh network namespace with two known
 * addresses, and the child pipes a text report back to the parent for comparison. Both platform
 * tests skip rather than fail when their environment is missing.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>
#else
#include <arpa/inet.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "UNIC.h"

namespace {

// Converts dotted text to a network-order address; a bad string records a test failure and returns
// the zero-initialised value.
uint32_t Addr(const char* dotted) {
  in_addr a{};
  EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
  return a.s_addr;
}

TEST(NIC, ElementFromEntry) {
  struct Case {
    const char* name;
    const char* address;
    const char* netmask;
    const char* network;
    const char* directed;
  } cases[] = {
      {"class C", "192.168.1.20", "255.255.255.0", "192.168.1.0", "192.168.1.255"},
      {"host mask", "10.1.2.3", "255.255.255.255", "10.1.2.3", "10.1.2.3"},
      {"odd mask", "172.16.77.9", "255.255.240.0", "172.16.64.0", "172.16.79.255"},
      {"no mask", "1.2.3.4", "0.0.0.0", "0.0.0.0", "255.255.255.255"},
  };
  // Network is address AND mask, directed broadcast is network OR inverted mask: for the odd mask,
  // 77 AND 240 gives 64 in the third octet, and 64 OR 15 gives 79.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reported broadcast is an address unrelated to any subnet, so the last check shows it is
    // passed through as given rather than derived.
    const TInterfaceEntry e{Addr(c.address), Addr(c.netmask), Addr("9.9.9.9"), true, true, false};
    const TNetworkInterface nic = MakeNetworkInterface(e, "PC");
    EXPECT_EQ(nic.HostName, "PC");
    EXPECT_EQ(nic.Address, c.address);
    EXPECT_EQ(nic.Netmask, c.netmask);
    EXPECT_EQ(nic.NetworkAddress, c.network);
    EXPECT_EQ(nic.DirectedBroadcast, c.directed);
    EXPECT_EQ(nic.ReportedBroadcast, "9.9.9.9");
  }
}

// On this machine: loopback is among the system's entries and never in the list.
TEST(NIC, ListingSkipsLoopback) {
  std::vector<TInterfaceEntry> entries;
  ASSERT_TRUE(ReadInterfaceEntries(entries));
  const bool hasLoopback = std::any_of(entries.begin(), entries.end(), [](const TInterfaceEntry& e) {
    return e.Loopback && DottedAddress(e.Address) == "127.0.0.1";
  });
  EXPECT_TRUE(hasLoopback);
  // Starting with three elements makes the size check fail if ListLocalInterfaces appends instead
  // of replacing the contents.
  TNetworkInterfaceList list(3);  // emptied first
  const int n = ListLocalInterfaces(list);
  EXPECT_EQ(n, static_cast<int>(list.size()));
  EXPECT_EQ(n, std::count_if(entries.begin(), entries.end(), [](const TInterfaceEntry& e) { return !e.Loopback; }));
  for (const TNetworkInterface& nic : list) {
    EXPECT_FALSE(nic.Loopback);
    EXPECT_NE(nic.Address, "127.0.0.1");
    // Host names are held to at most 15 characters, both per entry and from LocalHostName.
    EXPECT_LE(nic.HostName.size(), 15u);
  }
  EXPECT_LE(LocalHostName().size(), 15u);
}

#ifdef _WIN32
// The socket control request lists what the system's adapter list holds:
// every IPv4 address of an adapter that is up, loopback left out, with its mask.
TEST(NIC, AgreesWithTheSystemAdapterList) {
  ULONG size = 16384;
  std::vector<uint8_t> area(size);
  ULONG rc = ERROR_BUFFER_OVERFLOW;
  // On ERROR_BUFFER_OVERFLOW the call writes the size it needs into size, and the next pass
  // resizes the buffer to it; three attempts cover the list growing in between.
  for (int attempt = 0; attempt < 3 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
    area.resize(size);
    rc = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                              nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(area.data()), &size);
  }
  ASSERT_EQ(rc, static_cast<ULONG>(NO_ERROR));
  std::set<std::string> adapters;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(area.data()); a; a = a->Next) {
    if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK || a->OperStatus != IfOperStatusUp) continue;
    for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
      sockaddr_in in{};
      std::memcpy(&in, u->Address.lpSockaddr, sizeof in);
      ULONG mask = 0;
      // The prefix length becomes a mask, for example 24 gives 255.255.255.0.
      ConvertLengthToIpv4Mask(u->OnLinkPrefixLength, &mask);
      adapters.insert(DottedAddress(in.sin_addr.s_addr) + "/" + DottedAddress(mask));
    }
  }
  TNetworkInterfaceList list;
  ListLocalInterfaces(list);
  std::set<std::string> listed;
  for (const TNetworkInterface& nic : list) listed.insert(nic.Address + "/" + nic.Netmask);
  // Sets of address/mask strings make the comparison ignore order and duplicates.
  EXPECT_EQ(listed, adapters);
  // The test command runs this inside a network namespace with an address of
  // its own, and names it here.
  const char* expected = std::getenv("LUMI_EXPECT_INTERFACE");
  // The skip comes after the comparison, so that check still counts when the variable is unset.
  if (expected == nullptr || *expected == 0)
    GTEST_SKIP() << "no interface to look for: LUMI_EXPECT_INTERFACE (address/mask) is not set";
  EXPECT_EQ(listed.count(expected), 1u) << expected;
}
#endif

#ifdef __linux__
// Inside a private network namespace of its own, with two known addresses.
TEST(NIC, ListingInPrivateNamespace) {
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFd[0]);
    // Exit code 77 means the namespace could not be set up, and the parent turns it into a skip;
    // only the child leaves the original namespace.
    if (unshare(CLONE_NEWNET) != 0) _exit(77);
    // nicB is never brought up, so its line reads down, and its /32 mask makes network and
    // broadcast equal the address itself.
    if (std::system("ip link set lo up && ip link add nicA type veth peer name nicB &&"
                    " ip addr add 192.168.1.20/24 brd + dev nicA && ip addr add 10.9.8.7/32 brd + dev nicB &&"
                    " ip link set nicA up") != 0)
      _exit(77);
    TNetworkInterfaceList list;
    ListLocalInterfaces(list);
    std::string report;
    for (const TNetworkInterface& n : list)
      report += n.Address + " " + n.Netmask + " " + n.NetworkAddress + " " + n.DirectedBroadcast + " " +
                n.ReportedBroadcast + " " + (n.Up ? "up" : "down") + " " + (n.BroadcastCapable ? "bc" : "-") +
                "\n";
    if (write(pipeFd[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(1);
    // _exit skips the atexit handlers and stream flushes that the forked copy of the test process
    // would otherwise run.
    _exit(0);
  }
  close(pipeFd[1]);
  std::string report;
  char buf[512];
  // The read loop ends at end of file, which arrives once the child exits because the parent
  // closed its write end first.
  for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private network namespace here (needs root and ip)";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Loopback is left out; the two addresses come in the system's order.
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(report.substr(start, end - start));
  // Sorting makes the expected lines independent of the order the system lists addresses in.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "10.9.8.7 255.255.255.255 10.9.8.7 10.9.8.7 10.9.8.7 down bc",
                       "192.168.1.20 255.255.255.0 192.168.1.0 192.168.1.255 192.168.1.255 up bc",
                   }));
}
#endif

}  // namespace
