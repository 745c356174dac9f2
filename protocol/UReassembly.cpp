// Reassembly of fragmented UDP replies, one reply per sender.

#include "UReassembly.h"

#include <algorithm>
#include <cstring>

#include "UZudirir.h"

void TFragmentAssembler::Drop(TList::iterator it) {
  Held_ -= Footprint(*it);
  BySender_.erase(it->Sender);
  Pending_.erase(it);
}

bool TFragmentAssembler::MakeRoom(size_t extra, TList::iterator keep) {
  while (Held_ + extra > MaxHeld_) {
    auto oldest = Pending_.begin();
    if (oldest == keep) ++oldest;
    if (oldest == Pending_.end()) return false;
    Drop(oldest);
  }
  return true;
}

TFragmentAssembler::TFeed TFragmentAssembler::Finish(const uint8_t* head, uint32_t headSize, const uint8_t* tail,
                                                     uint32_t tailSize) {
  if (headSize > 0) std::memcpy(Buffer_, head, headSize);
  if (tailSize > 0) std::memcpy(Buffer_ + headSize, tail, tailSize);
  Assembled_ = headSize + tailSize;
  return TFeed::Complete;
}

TFragmentAssembler::TFeed TFragmentAssembler::Feed(TSenderKey sender, const uint8_t* datagram, size_t size) {
  if (size < FragmentHeaderSize) return TFeed::Short;
  const TFragmentHeader h = ReadFragmentHeader(datagram);
  if (h.FragmentLength == 0) return TFeed::Ignored;
  // A length that does not even cover the header or claims more than came
  // is dropped whole: nothing is copied, the sender's reply stays as it was.
  if (h.FragmentLength < FragmentHeaderSize || h.FragmentLength > size) return TFeed::Dropped;
  const uint8_t* data = datagram + FragmentHeaderSize;
  const uint32_t dataSize = h.FragmentLength - FragmentHeaderSize;
  const bool last = h.FragmentIndex + 1 == h.FragmentCount;

  const auto found = BySender_.find(sender);
  TList::iterator it = found == BySender_.end() ? Pending_.end() : found->second;
  if (h.FragmentIndex == 0) {
    // A new reply; what the sender had begun can never be finished now.
    if (it != Pending_.end()) Drop(it);
    if (dataSize > Capacity_) return TFeed::Dropped;
    if (last) return Finish(nullptr, 0, data, dataSize);
    if (!MakeRoom(dataSize + PendingOverhead, Pending_.end())) return TFeed::Dropped;
    TPending p;
    p.Sender = sender;
    p.Count = h.FragmentCount;
    p.Next = 1;
    p.Bytes.assign(data, data + dataSize);
    Pending_.push_back(std::move(p));
    BySender_[sender] = std::prev(Pending_.end());
    Held_ += Footprint(Pending_.back());
    return TFeed::Partial;
  }
  if (it == Pending_.end()) return TFeed::Dropped;  // its start was lost
  TPending& p = *it;
  if (h.FragmentCount == p.Count && h.FragmentIndex < p.Next) return TFeed::Ignored;  // a repeat
  if (h.FragmentCount != p.Count || h.FragmentIndex != p.Next || dataSize > Capacity_ - p.Bytes.size()) {
    Drop(it);
    return TFeed::Dropped;
  }
  if (last) {
    // The reply's own bytes, then this fragment's, into the buffer.
    Held_ -= Footprint(p);
    const std::vector<uint8_t> joined = std::move(p.Bytes);
    BySender_.erase(sender);
    Pending_.erase(it);
    return Finish(joined.data(), static_cast<uint32_t>(joined.size()), data, dataSize);
  }
  // Heard from now: it moves to the end of the list, last to be dropped.
  Pending_.splice(Pending_.end(), Pending_, it);
  const size_t before = Footprint(p);
  const size_t needed = p.Bytes.size() + dataSize;
  const size_t grown = needed <= p.Bytes.capacity()
                           ? p.Bytes.capacity()
                           : std::min<size_t>(std::max(needed, 2 * p.Bytes.capacity()), Capacity_);
  if (!MakeRoom(grown + PendingOverhead - before, it)) {
    Drop(it);
    return TFeed::Dropped;
  }
  p.Bytes.reserve(grown);
  p.Bytes.insert(p.Bytes.end(), data, data + dataSize);
  ++p.Next;
  Held_ = Held_ - before + Footprint(p);
  return TFeed::Partial;
}
