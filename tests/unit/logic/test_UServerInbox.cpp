#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UServerInbox.h"
#include "UZudirir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A message of 24 header bytes and payloadSize patterned payload bytes.
Bytes Message(uint32_t payloadSize, uint8_t mark = 0) {
  Bytes b(24 + static_cast<size_t>(payloadSize), mark);
  WriteWordLE(&b[0], 24);
  WriteWordLE(&b[4], 40000);
  WriteWordLE(&b[16], 0);
  WriteWordLE(&b[20], payloadSize);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An inbox on a clock the test moves.
struct ServerInbox : ::testing::Test {
  int64_t now = 1000;
  TServerInbox inbox{[this] { return now; }};

  void Feed(const Bytes& b, TConnectionId conn = 1, const std::string& peer = "10.0.0.1") {
    inbox.Feed(conn, peer, b.data(), b.size());
  }
  // One turn, each listing taking costMs; the bytes listed, in order.
  std::vector<Bytes> Turn(int64_t costMs = 0) {
    std::vector<Bytes> listed;
    inbox.ListTurn([&](const TServerEvent& e) {
      listed.push_back(e.Bytes);
      now += costMs;
    });
    return listed;
  }
};

TEST_F(ServerInbox, FullQueueHoldsOpenConnectionsAndReadsClosedOnesOut) {
  inbox.QueueLimit = 250;
  inbox.Connect(1, "10.0.0.1");
  inbox.Connect(2, "10.0.0.2");
  EXPECT_TRUE(inbox.MayRead(1, true));
  Feed(Message(100));
  EXPECT_FALSE(inbox.Full());
  Feed(Message(150), 2, "10.0.0.2");
  EXPECT_EQ(inbox.QueuedBytes(), 298u);
  EXPECT_TRUE(inbox.Full());
  EXPECT_FALSE(inbox.MayRead(1, true));
  EXPECT_FALSE(inbox.MayRead(2, true));
  EXPECT_EQ(inbox.ReadsHeld(), 2u);
  // A peer that has closed is read out: its bytes can wait nowhere else.
  EXPECT_TRUE(inbox.MayRead(2, false));
  // Never a connection that was given up or never opened.
  EXPECT_FALSE(inbox.MayRead(3, false));

  EXPECT_EQ(Turn().size(), 2u);
  EXPECT_EQ(inbox.QueuedBytes(), 0u);
  EXPECT_TRUE(inbox.MayRead(1, true));
  EXPECT_EQ(inbox.ReadsHeld(), 2u);
}

TEST_F(ServerInbox, TurnListsAtLeastOneThenUntilItsTimeIsUpInArrivalOrder) {
  inbox.TurnMs = 10;
  for (uint8_t i = 1; i <= 6; ++i) Feed(Message(4, i), i % 2 == 0 ? 2 : 1);
  struct Case {
    const char* name;
    int64_t cost;
    std::vector<uint8_t> marks;
  } cases[] = {
      {"4 ms each: three fit in 10 ms", 4, {1, 2, 3}},
      {"a slow one still makes its turn", 50, {4}},
      {"no cost: the rest at once", 0, {5, 6}},
      {"nothing queued", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> marks;
    for (const Bytes& b : Turn(c.cost)) marks.push_back(b.back());
    EXPECT_EQ(marks, c.marks);
  }
}

// Events are numbered in arrival order; a turn stops at one that is not ready
// and a later turn lists it in its place.
TEST_F(ServerInbox, TurnStopsAtAnEventThatIsNotReady) {
  for (uint8_t i = 1; i <= 4; ++i) Feed(Message(4, i), i % 2 == 0 ? 2 : 1);
  Feed(Text("x"));
  std::vector<uint64_t> serials;
  for (const TServerEvent& e : inbox.Queue()) serials.push_back(e.Serial);
  EXPECT_EQ(serials, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
  uint64_t readyThrough = 2;
  std::vector<uint64_t> listed;
  const auto list = [&](const TServerEvent& e) { listed.push_back(e.Serial); };
  const auto ready = [&](const TServerEvent& e) { return e.Serial <= readyThrough; };
  EXPECT_EQ(inbox.ListTurn(list, ready), 2u);
  EXPECT_EQ(inbox.ListTurn(list, ready), 0u);
  EXPECT_EQ(inbox.QueuedBytes(), 2 * 28u + 1);
  readyThrough = 5;
  EXPECT_EQ(inbox.ListTurn(list, ready), 3u);
  EXPECT_EQ(listed, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
  Feed(Message(4));
  EXPECT_EQ(inbox.Queue().front().Serial, 6u);
}

TEST_F(ServerInbox, ListingThatFailsLosesOnlyItsOwnEvent) {
  Feed(Text("first\n"));
  Feed(Text("second\n"), 2, "10.0.0.2");
  EXPECT_THROW(inbox.ListTurn([](const TServerEvent&) { throw std::runtime_error("picture cannot be saved"); }),
               std::runtime_error);
  const std::vector<Bytes> rest = Turn();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0], Text("second\n"));
  EXPECT_FALSE(inbox.Queued());
}

TEST_F(ServerInbox, DropTimerFollowsTheSilenceAndWaitsWhileTheQueueIsFull) {
  EXPECT_FALSE(inbox.DropTimerDelay());
  const Bytes m = Message(40);
  Feed(Bytes(m.begin(), m.begin() + 30));
  EXPECT_EQ(inbox.DropTimerDelay(), 2000);
  now += 1500;
  EXPECT_EQ(inbox.DropTimerDelay(), 500);
  EXPECT_EQ(inbox.DropSilent(), 0u);  // early: nothing due
  now += 900;
  EXPECT_EQ(inbox.DropTimerDelay(), 0);  // overdue: at once

  // While the queue is full nobody reads: the silence is the window's own.
  inbox.QueueLimit = 10;
  Feed(Message(8), 2, "10.0.0.2");
  ASSERT_TRUE(inbox.Full());
  EXPECT_EQ(inbox.DropTimerDelay(), 2000);
  EXPECT_EQ(inbox.DropSilent(), 0u);
  EXPECT_EQ(inbox.Collector().HeldBytes(1), 30u);

  Turn();
  EXPECT_EQ(inbox.DropSilent(), 30u);
  EXPECT_FALSE(inbox.DropTimerDelay());
  // The next message is read from its own first byte.
  Feed(m);
  EXPECT_EQ(Turn(), std::vector<Bytes>{m});
}

TEST_F(ServerInbox, ResetDropsWhatIsUnfinishedAndKeepsWhatArrivedWhole) {
  const Bytes whole = Message(8, 7);
  Feed(whole);
  Feed(Bytes(whole.begin(), whole.begin() + 10), 2, "10.0.0.2");
  inbox.Reset();
  EXPECT_EQ(inbox.Collector().HeldBytes(), 0u);
  EXPECT_FALSE(inbox.DropTimerDelay());
  EXPECT_EQ(Turn(), std::vector<Bytes>{whole});
}

TEST_F(ServerInbox, DropTimeIsTwoSecondsUnlessSetOtherwise) {
  EXPECT_EQ(inbox.Collector().Limits.DropAfterMs, 2000);
  inbox.Collector().Limits.DropAfterMs = 300;
  const Bytes m = Message(40);
  Feed(Bytes(m.begin(), m.begin() + 30));
  EXPECT_EQ(inbox.DropTimerDelay(), 300);
  now += 299;
  EXPECT_EQ(inbox.DropSilent(), 0u);
  now += 1;
  EXPECT_EQ(inbox.DropSilent(), 30u);
}

}  // namespace
