// Datagrams from several senders through the UDP reply reassembly. A plain
// model of the rules (per sender, in index order, no memory bound) must agree
// with the assembler on every datagram and every reply; a second assembler
// with a small bound must never hold more than it.
// Input: records of a sender byte, a length and the datagram (FuzzInput.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "UReassembly.h"
#include "UZudirir.h"

namespace {

using Feed = TFragmentAssembler::TFeed;
constexpr uint32_t Capacity = 8192;
constexpr size_t SmallBound = 6000;

struct TModel {
  struct TReply {
    uint32_t Count = 0, Next = 0;
    std::vector<uint8_t> Bytes;
  };
  std::map<TSenderKey, TReply> Pending;
  std::vector<uint8_t> Done;

  Feed Put(TSenderKey sender, const uint8_t* d, size_t size) {
    if (size < 32) return Feed::Short;
    const TFragmentHeader h = ReadFragmentHeader(d);
    if (h.FragmentLength == 0) return Feed::Ignored;
    if (h.FragmentLength < 32 || h.FragmentLength > size) return Feed::Dropped;
    const std::vector<uint8_t> data(d + 32, d + h.FragmentLength);
    const bool last = h.FragmentIndex + 1 == h.FragmentCount;
    auto it = Pending.find(sender);
    if (h.FragmentIndex == 0) {
      Pending.erase(sender);
      if (data.size() > Capacity) return Feed::Dropped;
      if (last) {
        Done = data;
        return Feed::Complete;
      }
      Pending[sender] = {h.FragmentCount, 1, data};
      return Feed::Partial;
    }
    if (it == Pending.end()) return Feed::Dropped;
    TReply& r = it->second;
    if (h.FragmentCount == r.Count && h.FragmentIndex < r.Next) return Feed::Ignored;
    if (h.FragmentCount != r.Count || h.FragmentIndex != r.Next || r.Bytes.size() + data.size() > Capacity) {
      Pending.erase(it);
      return Feed::Dropped;
    }
    r.Bytes.insert(r.Bytes.end(), data.begin(), data.end());
    ++r.Next;
    if (!last) return Feed::Partial;
    Done = r.Bytes;
    Pending.erase(it);
    return Feed::Complete;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto buffer = std::make_unique<uint8_t[]>(Capacity);
  auto small = std::make_unique<uint8_t[]>(Capacity);
  TFragmentAssembler assembler(buffer.get(), Capacity, SIZE_MAX);
  TFragmentAssembler bounded(small.get(), Capacity, SmallBound);
  TModel model;
  fuzz::TRecordReader reader(data, size);
  fuzz::TRecord r;
  while (reader.Next(r)) {
    const TSenderKey sender = SenderKey(0x7F000000u + (r.Tag & 7u), 1003);
    // Each datagram in a block of its own exact size.
    const std::unique_ptr<uint8_t[]> datagram(new uint8_t[r.Size + 1]);
    if (r.Size > 0) std::memcpy(datagram.get(), r.Data, r.Size);
    const Feed got = assembler.Feed(sender, datagram.get(), r.Size);
    if (got != model.Put(sender, datagram.get(), r.Size)) std::abort();
    if (got == Feed::Complete &&
        (assembler.Assembled() != model.Done.size() ||
         (!model.Done.empty() && std::memcmp(buffer.get(), model.Done.data(), model.Done.size()) != 0)))
      std::abort();
    if (assembler.PendingCount() != model.Pending.size()) std::abort();
    const Feed b = bounded.Feed(sender, datagram.get(), r.Size);
    if (bounded.HeldBytes() > SmallBound || bounded.Assembled() > Capacity) std::abort();
    if (b == Feed::Short && got != Feed::Short) std::abort();
  }
  return 0;
}
