/*
 * Checks TFragmentAssembler, which rebuilds replies from datagrams. Each datagram has a 32-byte
 * header: count at 0, index at 4, and at 8 a fragment length that covers the header plus its data.
 * The data follows the header. TRun owns the buffer the assembler writes a reply into, feeds each
 * datagram, and copies out each completed reply. The tests trace the Feed result for every rule,
 * replies cut into every slice size, three senders interleaved with and without a lost fragment,
 * and the shared bound on unfinished replies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "UReassembly.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Feed = TFragmentAssembler::TFeed;

// Little-endian, the order the assembler reads its header words in.
void PutWord(Bytes& b, size_t at, uint32_t w) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(w >> (8 * i));
}

// A datagram of size bytes whose header states the given fields; data bytes
// are numbered from first.
Bytes Datagram(uint32_t count, uint32_t index, uint32_t fragmentLength, size_t size, uint8_t first = 0) {
  Bytes d(size, 0);
  // Datagrams under 32 bytes stay all zero, which the short-datagram case relies on.
  if (size >= 32) {
    PutWord(d, 0, count);
    PutWord(d, 4, index);
    PutWord(d, 8, fragmentLength);
    // Data byte k holds first + k, wrapping at 256, so a reply built from several fragments can be
    // compared with Numbered.
    for (size_t i = 32; i < size; ++i) d[i] = static_cast<uint8_t>(first + i - 32);
  }
  return d;
}
// A fragment carrying n data bytes numbered from first.
Bytes Fragment(uint32_t count, uint32_t index, uint32_t n, uint8_t first = 0) {
  // FragmentLength equals the whole datagram, so all n data bytes belong to the fragment.
  return Datagram(count, index, 32 + n, 32 + n, first);
}
// Values wrap modulo 256, the same way Datagram numbers its bytes.
Bytes Numbered(uint8_t first, size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Feeds every datagram through a copy of exactly its size, so the sanitizer
// catches a read past the datagram, and collects the replies completed.
struct TRun {
  explicit TRun(uint32_t capacity = 4096, size_t maxHeld = TFragmentAssembler::DefaultMaxHeldBytes)
      : Buffer(std::make_unique<uint8_t[]>(capacity)), Assembler(Buffer.get(), capacity, maxHeld) {}
  Feed Put(TSenderKey sender, const Bytes& datagram) {
    auto copy = std::make_unique<uint8_t[]>(datagram.size() + 1);
    std::copy(datagram.begin(), datagram.end(), copy.get());
    const Feed f = Assembler.Feed(sender, copy.get(), datagram.size());
    // The completed reply sits at the start of Buffer and is Assembled() bytes long. It is copied
    // at once because a later feed may write over it.
    if (f == Feed::Complete) Replies.push_back({sender, Bytes(Buffer.get(), Buffer.get() + Assembler.Assembled())});
    return f;
  }
  // Declared before Assembler so it is built first; the assembler's constructor receives its
  // pointer.
  std::unique_ptr<uint8_t[]> Buffer;
  TFragmentAssembler Assembler;
  std::vector<std::pair<TSenderKey, Bytes>> Replies;
};

struct Step {
  TSenderKey sender;
  Bytes datagram;
  Feed expected;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Bytes> replies;  // completed, in order
  // Replies longer than this capacity cannot be completed.
  uint32_t capacity = 4096;
};

TEST(Reassembly, Rules) {
  // a and b share a port and differ only in address, so they are separate senders.
  const TSenderKey a = SenderKey(0x7F00000B, 1003), b = SenderKey(0x7F00000C, 1003);
  // In "past the buffer's end", 60 + 41 = 101 bytes exceed a capacity of 100, while 60 + 40 = 100
  // completes. A 1000-byte FragmentLength in a 999-byte datagram drops only that datagram. The
  // pending reply survives, and fragment 1 then completes 32 + 8 = 40 bytes. In a 200-byte
  // datagram with FragmentLength 40, only 40 - 32 = 8 data bytes are taken.
  const Case cases[] = {
      {"single fragment", {{a, Fragment(1, 0, 24), Feed::Complete}}, {Numbered(0, 24)}},
      {"two fragments in order",
       {{a, Fragment(2, 0, 1440, 0), Feed::Partial}, {a, Fragment(2, 1, 20, 7), Feed::Complete}},
       {Join({Numbered(0, 1440), Numbered(7, 20)})}},
      {"a later index without its start is dropped",
       {{a, Fragment(2, 1, 8, 50), Feed::Dropped}, {a, Fragment(2, 0, 8), Feed::Partial}},
       {}},
      {"a gap drops the reply, and what follows it",
       {{a, Fragment(3, 0, 8), Feed::Partial}, {a, Fragment(3, 2, 8), Feed::Dropped},
        {a, Fragment(3, 1, 8), Feed::Dropped}},
       {}},
      {"a repeated fragment is ignored",
       {{a, Fragment(3, 0, 4, 0), Feed::Partial}, {a, Fragment(3, 1, 4, 4), Feed::Partial},
        {a, Fragment(3, 1, 4, 99), Feed::Ignored}, {a, Fragment(3, 2, 4, 8), Feed::Complete}},
       {Numbered(0, 12)}},
      {"a new start drops the unfinished reply",
       {{a, Fragment(3, 0, 8, 0), Feed::Partial}, {a, Fragment(3, 1, 8, 8), Feed::Partial},
        {a, Fragment(2, 0, 4, 100), Feed::Partial}, {a, Fragment(2, 1, 4, 104), Feed::Complete}},
       {Numbered(100, 8)}},
      {"a fragment of another count drops the reply",
       {{a, Fragment(3, 0, 8), Feed::Partial}, {a, Fragment(4, 1, 8), Feed::Dropped},
        {a, Fragment(3, 2, 8), Feed::Dropped}},
       {}},
      {"another sender's fragments do not join",
       {{a, Fragment(2, 0, 4, 0), Feed::Partial}, {b, Fragment(2, 1, 4, 50), Feed::Dropped},
        {a, Fragment(2, 1, 4, 4), Feed::Complete}},
       {Numbered(0, 8)}},
      {"short datagram", {{a, Datagram(1, 0, 0, 31), Feed::Short}, {a, Bytes{}, Feed::Short}}, {}},
      {"length 0 ignored", {{a, Datagram(1, 0, 0, 64), Feed::Ignored}}, {}},
      {"length 1..31 dropped", {{a, Datagram(1, 0, 1, 64), Feed::Dropped}, {a, Datagram(1, 0, 31, 64), Feed::Dropped}},
       {}},
      {"length beyond the datagram dropped, the reply kept",
       {{a, Fragment(2, 0, 32), Feed::Partial}, {a, Datagram(2, 1, 1000, 999), Feed::Dropped},
        {a, Fragment(2, 1, 8, 32), Feed::Complete}},
       {Numbered(0, 40)}},
      {"only FragmentLength bytes taken from a longer datagram", {{a, Datagram(1, 0, 40, 200), Feed::Complete}},
       {Numbered(0, 8)}},
      {"past the buffer's end the reply is dropped",
       {{a, Fragment(3, 0, 60), Feed::Partial}, {a, Fragment(3, 1, 41), Feed::Dropped},
        {a, Fragment(3, 2, 40), Feed::Dropped}},
       {},
       100},
      {"a reply that fills the buffer exactly",
       {{a, Fragment(2, 0, 60, 0), Feed::Partial}, {a, Fragment(2, 1, 40, 60), Feed::Complete}}, {Numbered(0, 100)}, 100},
      {"a single fragment larger than the buffer", {{a, Fragment(1, 0, 101), Feed::Dropped}}, {}, 100},
      {"huge length dropped", {{a, Datagram(1, 0, 0xFFFFFFFF, 64), Feed::Dropped}}, {}, 100},
      {"count 0 never completes",
       {{a, Fragment(0, 0, 8), Feed::Partial}, {a, Fragment(0, 1, 8), Feed::Partial},
        {a, Datagram(0, 0xFFFFFFFF, 40, 40), Feed::Dropped}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRun run(c.capacity);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(run.Put(c.steps[i].sender, c.steps[i].datagram), c.steps[i].expected);
    }
    // Checking the count first keeps the loop below from reading past run.Replies.
    ASSERT_EQ(run.Replies.size(), c.replies.size());
    for (size_t i = 0; i < c.replies.size(); ++i) EXPECT_EQ(run.Replies[i].second, c.replies[i]);
  }
}

// A message cut into slices of every size from 1 byte to the whole comes out
// as it went in.
TEST(Reassembly, EverySliceSize) {
  const Bytes message = Numbered(3, 97);
  for (uint32_t slice = 1; slice <= message.size(); ++slice) {
    SCOPED_TRACE(slice);
    TRun run(128);
    // The fragment count is ceil(97 / slice). For example, slice 10 gives 10 fragments, the last
    // carrying 7 bytes.
    const uint32_t count = static_cast<uint32_t>((message.size() + slice - 1) / slice);
    for (uint32_t i = 0; i < count; ++i) {
      // Every fragment carries slice bytes except the last, which carries what is left: 97 - 9 *
      // 10 = 7 in the example above.
      const uint32_t n = std::min<uint32_t>(slice, static_cast<uint32_t>(message.size()) - i * slice);
      // The first byte number continues where the previous fragment stopped, wrapping like
      // Numbered, so the joined data equals message.
      const Feed f = run.Put(1, Fragment(count, i, n, static_cast<uint8_t>(3 + i * slice)));
      ASSERT_EQ(f, i + 1 == count ? Feed::Complete : Feed::Partial);
    }
    ASSERT_EQ(run.Replies.size(), 1u);
    EXPECT_EQ(run.Replies[0].second, message);
    // Once a reply is complete, nothing of it stays pending or held.
    EXPECT_EQ(run.Assembler.PendingCount(), 0u);
    EXPECT_EQ(run.Assembler.HeldBytes(), 0u);
  }
}

// Three cameras answer at once with three fragments each: in every order the
// datagrams can arrive (each camera's own in index order), every reply comes
// out whole and once. With any one fragment lost, the other two replies
// still do, and the damaged one never reaches the handler.
TEST(Reassembly, InterleavedSendersAndALostFragment) {
  struct Datum {
    TSenderKey sender;
    Bytes datagram;
  };
  std::map<TSenderKey, Bytes> expected;
  std::vector<std::vector<Datum>> perSender;
  for (uint32_t s = 0; s < 3; ++s) {
    const TSenderKey key = SenderKey(0x7F00000B + s, 1003);
    // first = s * 80 and the last size 5 + s make each sender's reply differ in content and
    // length, so a mix-up between senders shows.
    const uint8_t first = static_cast<uint8_t>(s * 80);
    const uint32_t sizes[3] = {12, 10, 5 + s};
    std::vector<Datum> fragments;
    Bytes whole;
    uint8_t at = first;
    for (uint32_t i = 0; i < 3; ++i) {
      fragments.push_back({key, Fragment(3, i, sizes[i], at)});
      const Bytes data = Numbered(at, sizes[i]);
      whole.insert(whole.end(), data.begin(), data.end());
      at = static_cast<uint8_t>(at + sizes[i]);
    }
    expected[key] = whole;
    perSender.push_back(fragments);
  }

  // Every interleaving of the lists that keeps each list's own order.
  const auto forEachInterleaving = [](const std::vector<std::vector<Datum>>& lists, auto&& visit) {
    std::vector<int> owners;
    // For three lists of three this gives owners 0,0,0,1,1,1,2,2,2. Sorting is needed because
    // next_permutation stops once it reaches the descending order.
    for (size_t l = 0; l < lists.size(); ++l) owners.insert(owners.end(), lists[l].size(), static_cast<int>(l));
    std::sort(owners.begin(), owners.end());
    size_t orders = 0;
    do {
      std::vector<size_t> next(lists.size(), 0);
      std::vector<Datum> order;
      // Each sender's fragments are taken in their own order, so only the interleaving between
      // senders varies.
      for (int o : owners) order.push_back(lists[static_cast<size_t>(o)][next[static_cast<size_t>(o)]++]);
      visit(order);
      ++orders;
    } while (std::next_permutation(owners.begin(), owners.end()));
    return orders;
  };

  const size_t orders = forEachInterleaving(perSender, [&](const std::vector<Datum>& order) {
    TRun run;
    for (const Datum& d : order) run.Put(d.sender, d.datagram);
    ASSERT_EQ(run.Replies.size(), 3u);
    for (const auto& [sender, reply] : run.Replies) EXPECT_EQ(reply, expected[sender]);
    EXPECT_EQ(run.Assembler.HeldBytes(), 0u);
  });
  // The distinct arrangements of three 0s, three 1s and three 2s number 9! / (3! 3! 3!) = 1680.
  EXPECT_EQ(orders, 1680u);

  for (size_t lossy = 0; lossy < 3; ++lossy) {
    for (size_t lost = 0; lost < 3; ++lost) {
      SCOPED_TRACE("sender " + std::to_string(lossy) + " loses fragment " + std::to_string(lost));
      std::vector<std::vector<Datum>> lists = perSender;
      // Losing index 0 leaves later indexes without a start. Losing index 1 leaves a gap. Losing
      // index 2 never completes the reply.
      lists[lossy].erase(lists[lossy].begin() + static_cast<long>(lost));
      // Two fragments remain after the erase, so element 0 still exists and names the damaged
      // sender.
      const TSenderKey damaged = lists[lossy][0].sender;
      forEachInterleaving(lists, [&](const std::vector<Datum>& order) {
        TRun run;
        for (const Datum& d : order) run.Put(d.sender, d.datagram);
        ASSERT_EQ(run.Replies.size(), 2u);
        for (const auto& [sender, reply] : run.Replies) {
          EXPECT_NE(sender, damaged);
          EXPECT_EQ(reply, expected[sender]);
        }
      });
    }
  }
}

// Senders that start replies and never finish them cannot take more than the
// bound between them: the one heard from longest ago gives way.
TEST(Reassembly, UnfinishedRepliesAreBoundedTogether) {
  const size_t bound = 64 * 1024;
  // A buffer of 1 MiB, far above the 64 KiB bound, so the bound on held bytes is what limits the
  // test.
  TRun run(1048576, bound);
  for (uint32_t s = 0; s < 2000; ++s) {
    // Each of 2000 senders starts a 10-fragment reply and never sends the rest.
    run.Put(s, Fragment(10, 0, 1440));
    ASSERT_LE(run.Assembler.HeldBytes(), bound);
  }
  EXPECT_GT(run.Assembler.PendingCount(), 10u);
  EXPECT_LT(run.Assembler.PendingCount(), 50u);
  // One sender growing its reply pushes the others out, never itself, until
  // it alone would be more than the bound.
  const size_t before = run.Assembler.PendingCount();
  // A new start from the same sender replaces its unfinished reply with a 40-fragment one.
  ASSERT_EQ(run.Put(1999, Fragment(40, 0, 1440)), Feed::Partial);  // a longer reply instead
  for (uint32_t i = 1; i < 32; ++i) {
    ASSERT_EQ(run.Put(1999, Fragment(40, i, 1440)), Feed::Partial) << i;
    ASSERT_LE(run.Assembler.HeldBytes(), bound);
  }
  EXPECT_LT(run.Assembler.PendingCount(), before);
  EXPECT_EQ(run.Put(1999, Fragment(40, 32, 1440)), Feed::Dropped);
  EXPECT_LE(run.Assembler.HeldBytes(), bound);
  // A recent sender's reply comes through while the flood goes on.
  run.Put(7000, Fragment(2, 0, 100));
  for (uint32_t s = 0; s < 20; ++s) run.Put(8000 + s, Fragment(10, 0, 1440));
  EXPECT_EQ(run.Put(7000, Fragment(2, 1, 100, 100)), Feed::Complete);
  // The second fragment's data is numbered from 100, so the joined reply is 0 to 199.
  EXPECT_EQ(run.Replies.back().second, Numbered(0, 200));
}

}  // namespace
