#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UCameraMarks.h"

namespace {

using Serials = std::vector<std::string>;

// The PC at 192.168.1.20/24 and 10.0.0.5/8.
const std::vector<TSubnet> Pc = {{0xC0A80114, 0xFFFFFF00}, {0x0A000005, 0xFF000000}};

TEST(CameraMarks, ConflictsAndReach) {
  struct Row {
    const char* ip;
    Serials sharedWith;
    bool outside;
  };
  struct Case {
    const char* name;
    std::vector<TSubnet> subnets;
    // Serial numbers are the row positions counted from 1, so sharedWith names the other rows that
    // hold the same address text.
    std::vector<Row> rows;  // SN 1, 2, 3 ... in this order
  } cases[] = {
      {"all inside, all different", Pc, {{"192.168.1.30", {}, false}, {"10.200.0.1", {}, false}}},
      {"two share an address",
       Pc,
       {{"192.168.1.30", {"3"}, false}, {"192.168.1.31", {}, false}, {"192.168.1.30", {"1"}, false}}},
      {"three share one", Pc, {{"10.0.0.9", {"2", "3"}, false}, {"10.0.0.9", {"1", "3"}, false}, {"10.0.0.9", {"1", "2"}, false}}},
      {"edges of a subnet", Pc, {{"192.168.1.0", {}, false}, {"192.168.1.255", {}, false}, {"192.168.2.0", {}, true}}},
      {"factory address outside", Pc, {{"192.168.0.100", {}, true}, {"0.0.0.0", {}, true}}},
      {"conflict and outside at once", Pc, {{"172.16.0.1", {"2"}, true}, {"172.16.0.1", {"1"}, true}}},
      {"empty address marks nothing", Pc, {{"", {}, false}, {"", {}, false}}},
      {"not dotted IPv4: outside, compared as text",
       Pc,
       {{"camera.local", {"2"}, true}, {"camera.local", {"1"}, true}, {"010.0.0.1", {}, true}, {"10.0.0.256", {}, true}}},
      {"no subnet known: no reach mark", {}, {{"192.168.0.100", {"2"}, false}, {"192.168.0.100", {"1"}, false}}},
      {"a /32 subnet holds its address only", {{0x0A000005, 0xFFFFFFFF}}, {{"10.0.0.5", {}, false}, {"10.0.0.6", {}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TListedCamera> cameras;
    // Each serial is i + 1 as text, matching the numbers used in sharedWith.
    for (size_t i = 0; i < c.rows.size(); ++i) cameras.push_back({std::to_string(i + 1), c.rows[i].ip});
    // Expects one mark per camera, in the cameras' order.
    const std::vector<TCameraMark> marks = CameraMarks(cameras, c.subnets);
    ASSERT_EQ(marks.size(), c.rows.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(c.rows[i].ip);
      EXPECT_EQ(marks[i].SharedWith, c.rows[i].sharedWith);
      EXPECT_EQ(marks[i].OutsideSubnets, c.rows[i].outside);
    }
  }
}

TEST(CameraMarks, Tooltips) {
  // An empty mark gives no tip. Shared serials are joined by ", " after a fixed lead, and when
  // both marks apply the reach sentence follows on its own line.
  EXPECT_EQ(CameraMarkTip({}), "");
  EXPECT_EQ(CameraMarkTip({{"210002"}, false}), "IP address also used by SN 210002");
  EXPECT_EQ(CameraMarkTip({{"210002", "-7"}, false}), "IP address also used by SN 210002, -7");
  const std::string reach = "Address outside every subnet of this PC: only Setup IP address (by MAC) reaches this camera";
  EXPECT_EQ(CameraMarkTip({{}, true}), reach);
  EXPECT_EQ(CameraMarkTip({{"5"}, true}), "IP address also used by SN 5\n" + reach);
}

TEST(CameraMarks, SubnetsOfTheInterfacesThatAreUp) {
  // Entries hold addresses in network byte order.
  auto net = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    uint32_t v = 0;
    const uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&v, bytes, 4);
    return v;
  };
  TInterfaceEntry loopback{net(127, 0, 0, 1), net(255, 0, 0, 0), 0, true, false, true};
  TInterfaceEntry lan{net(192, 168, 1, 20), net(255, 255, 255, 0), net(192, 168, 1, 255), true, true, false};
  TInterfaceEntry down{net(10, 1, 1, 1), net(255, 255, 0, 0), 0, false, true, false};
  // Only the entry named down has its fourth field false, and only its subnet is missing from the
  // result, which keeps the input order.
  const std::vector<TSubnet> subnets = SubnetsOf({loopback, lan, down});
  ASSERT_EQ(subnets.size(), 2u);
  EXPECT_EQ(subnets[0].Address, 0x7F000001u);
  EXPECT_EQ(subnets[0].Netmask, 0xFF000000u);
  EXPECT_EQ(subnets[1].Address, 0xC0A80114u);
  EXPECT_EQ(subnets[1].Netmask, 0xFFFFFF00u);
}

}  // namespace
