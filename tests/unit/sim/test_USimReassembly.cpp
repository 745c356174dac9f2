// Requests joined from their fragments on the camera's side, and who acts on
// them: fragments in any order, bad datagrams refused without reading past
// them, one unfinished request per sender.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "UZudirir.h"
#include "USimReassembly.h"
#include "USimUdpRules.h"

namespace {

using Bytes = std::vector<uint8_t>;
using TStatus = TSimReassembler::TStatus;

Bytes Message(size_t size) {
  Bytes m(size);
  for (size_t i = 0; i < size; ++i) m[i] = static_cast<uint8_t>(i * 7 + 1);
  WriteWordLE(m.data(), 24);
  WriteWordLE(m.data() + 20, static_cast<uint32_t>(size - 24));
  return m;
}

std::vector<Bytes> Fragments(const Bytes& message, const uint8_t mac[8]) { return FragmentMessage(message, mac); }

const uint8_t AllFF[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(SimReassembly, FragmentsJoinInAnyOrder) {
  const Bytes message = Message(3000);  // 1472 + 1472 + 152 bytes on the wire
  const std::vector<Bytes> frags = Fragments(message, AllFF);
  ASSERT_EQ(frags.size(), 3u);
  std::vector<size_t> order(frags.size());
  std::iota(order.begin(), order.end(), 0);
  do {
    TSimReassembler r;
    for (size_t k = 0; k < order.size(); ++k) {
      const Bytes& d = frags[order[k]];
      const auto res = r.Feed(1, d.data(), d.size(), 0);
      if (k + 1 < order.size()) {
        EXPECT_EQ(res.Status, TStatus::Partial);
      } else {
        ASSERT_EQ(res.Status, TStatus::Complete);
        EXPECT_EQ(res.Message, message);
      }
    }
    EXPECT_EQ(r.PendingCount(), 0u);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SimReassembly, SendersAreKeptApartAndRestartsReplaceUnfinishedRequests) {
  const Bytes a = Message(2000), b = Message(1500), c = Message(1600);
  const auto fa = Fragments(a, AllFF), fb = Fragments(b, AllFF), fc = Fragments(c, AllFF);
  TSimReassembler r;
  EXPECT_EQ(r.Feed(1, fa[0].data(), fa[0].size(), 0).Status, TStatus::Partial);
  EXPECT_EQ(r.Feed(2, fb[0].data(), fb[0].size(), 0).Status, TStatus::Partial);
  // A duplicate changes nothing.
  EXPECT_EQ(r.Feed(2, fb[0].data(), fb[0].size(), 0).Status, TStatus::Partial);
  // Sender 1 starts another message: what it had begun is dropped.
  EXPECT_EQ(r.Feed(1, fc[0].data(), fc[0].size(), 0).Status, TStatus::Partial);
  EXPECT_EQ(r.Feed(1, fa[1].data(), fa[1].size(), 0).Status, TStatus::Partial);  // other length: restarts again
  auto res = r.Feed(2, fb[1].data(), fb[1].size(), 0);
  ASSERT_EQ(res.Status, TStatus::Complete);
  EXPECT_EQ(res.Message, b);
  // An unfinished request goes stale.
  TSimReassembler s;
  s.Feed(1, fa[0].data(), fa[0].size(), 0);
  s.Feed(2, fb[0].data(), fb[0].size(), TSimReassembler::StaleMs + 1);
  EXPECT_EQ(s.PendingCount(), 1u);
}

// Many senders each beginning a request of a megabyte: memory follows what
// came and stays within the bound; the request heard from longest ago gives
// way, and a sender that keeps sending still gets its request through.
TEST(SimReassembly, UnfinishedRequestsAreBoundedInBytes) {
  const size_t bound = 2u << 20;
  TSimReassembler r(bound);
  const Bytes big = Message(TSimReassembler::MaxRequestSize);
  const auto frags = Fragments(big, AllFF);
  ASSERT_EQ(frags.size(), 729u);
  for (uint64_t sender = 1; sender <= 1100; ++sender) {
    for (size_t i = 0; i < 10; ++i) {
      const auto res = r.Feed(sender, frags[i].data(), frags[i].size(), 0);
      ASSERT_EQ(res.Status, TStatus::Partial);
    }
    ASSERT_LE(r.PendingBytes(), bound);
  }
  EXPECT_GT(r.PendingCount(), 10u);
  // One whole request, fragments from the last one back, while others start.
  for (size_t i = frags.size(); i-- > 0;) {
    const auto res = r.Feed(5000, frags[i].data(), frags[i].size(), 0);
    if (i > 0) {
      ASSERT_EQ(res.Status, TStatus::Partial) << i;
      if (i % 100 == 0) r.Feed(6000 + i, frags[0].data(), frags[0].size(), 0);
    } else {
      ASSERT_EQ(res.Status, TStatus::Complete);
      EXPECT_EQ(res.Message, big);
    }
    ASSERT_LE(r.PendingBytes(), bound);
  }
  // A request larger than the bound alone cannot be held.
  TSimReassembler tiny(64 * 1024);
  TStatus last = TStatus::Partial;
  for (size_t i = 0; i < 100 && last == TStatus::Partial; ++i) last = tiny.Feed(1, frags[i].data(), frags[i].size(), 0).Status;
  EXPECT_EQ(last, TStatus::Rejected);
  EXPECT_EQ(tiny.PendingBytes(), 0u);
}

TEST(SimReassembly, RefusesDatagramsThatDoNotFit) {
  const Bytes good = Fragments(Message(100), AllFF)[0];  // 132 bytes
  struct Case {
    const char* name;
    size_t offset;  // header word to change (-1: none)
    uint32_t value;
    size_t size;    // bytes handed over
  } cases[] = {
      {"shorter than a header", 99, 0, 31},
      {"fragment length beyond the datagram", 8, 133, 132},
      {"fragment length below a header", 8, 20, 132},
      {"message shorter than a message header", 12, 23, 132},
      {"message longer than a camera takes", 12, TSimReassembler::MaxRequestSize + 1, 132},
      {"count that does not match the length", 0, 2, 132},
      {"index beyond the count", 4, 1, 132},
      {"slice of the wrong size", 12, 120, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes d = good;
    if (c.offset < 32) WriteWordLE(d.data() + c.offset, c.value);
    TSimReassembler r;
    // Only the bytes handed over exist.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.size]);
    std::copy(d.begin(), d.begin() + static_cast<ptrdiff_t>(c.size), exact.get());
    const auto res = r.Feed(1, exact.get(), c.size, 0);
    EXPECT_EQ(res.Status, TStatus::Rejected);
    EXPECT_FALSE(res.Reason.empty());
  }
}

TEST(SimUdpRules, TargetMacSelectsTheNamedCameraOnly) {
  const TSimMac own = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
  struct Case {
    const char* name;
    std::array<uint8_t, 8> mac;
    bool selects;
  } cases[] = {
      {"every device", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"its MAC, last octet first", {0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x00, 0, 0}, true},
      {"its MAC with other trailing bytes", {0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x00, 0xFF, 0xFF}, true},
      {"its MAC in natural order", {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0, 0}, false},
      {"another MAC", {0x4F, 0x3D, 0x2C, 0x1B, 0x0A, 0x00, 0, 0}, false},
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TargetMacSelects(c.mac, own), c.selects);
  }
}

TEST(SimUdpRules, SendersOutsideTheSubnetGetABroadcast) {
  uint32_t cam, mask, bcast;
  ASSERT_TRUE(ParseIPv4("192.168.1.20", cam));
  ASSERT_TRUE(ParseIPv4("255.255.255.0", mask));
  ASSERT_TRUE(ParseIPv4("255.255.255.255", bcast));
  struct Case {
    const char* sender;
    bool broadcast;
  } cases[] = {{"192.168.1.5", false}, {"192.168.1.255", false}, {"192.168.2.5", true}, {"10.0.0.1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    uint32_t sender;
    ASSERT_TRUE(ParseIPv4(c.sender, sender));
    const TSimReplyRoute r = RouteReply(cam, mask, sender, 50123, bcast);
    EXPECT_EQ(r.Broadcast, c.broadcast);
    EXPECT_EQ(r.Address, c.broadcast ? bcast : sender);
    EXPECT_EQ(r.Port, 50123);
  }
}

// A datagram that reached the socket listening for broadcasts is for every
// camera only when it was sent to a broadcast address.
TEST(SimUdpRules, OnlyBroadcastDestinationsReachEveryCamera) {
  const std::vector<uint32_t> directed = {DirectedBroadcast(0x0A4D000B, 0xFFFF0000),   // 10.77.255.255
                                          DirectedBroadcast(0x7F000001, 0xFF000000)};  // 127.255.255.255
  EXPECT_EQ(directed[0], 0x0A4DFFFFu);
  EXPECT_EQ(directed[1], 0x7FFFFFFFu);
  struct Case {
    uint32_t destination;
    bool everyCamera;
  } cases[] = {
      {0xFFFFFFFF, true}, {0x0A4DFFFF, true}, {0x7FFFFFFF, true}, {0, true},  // 0: not reported
      {0x0A4D0063, false}, {0x7F000063, false}, {0x0A4D00FF, false}, {0xC0A809FF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    EXPECT_EQ(IsBroadcastDestination(c.destination, directed), c.everyCamera);
  }
}

}  // namespace
