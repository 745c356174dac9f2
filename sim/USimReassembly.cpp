/*
 * Keeps the bookkeeping of TSimReassembler. Pending_ is ordered by when each unfinished request
 * was last heard from, BySender_ maps a sender to its list entry, and Held_ sums every entry's
 * Footprint. Feed checks each fragment header against the message length, finds or creates the
 * sender's entry, stores the slice by index and, once all slices came, joins them. Drop keeps the
 * list, the map and Held_ in step; DropStale and MakeRoom both evict from the list's front through
 * it.
 */
#include "USimReassembly.h"

#include <algorithm>
#include <cstring>

#include "UZudirir.h"

void TSimReassembler::Drop(TList::iterator it) {
  Held_ -= it->Footprint;
  BySender_.erase(it->Sender);
  Pending_.erase(it);
}

// Touched entries move to the back with LastMs = nowMs, so while nowMs never goes back the front
// is the oldest and the loop stops at the first entry that is not stale.
void TSimReassembler::DropStale(int64_t nowMs) {
  while (!Pending_.empty() && nowMs - Pending_.front().LastMs > StaleMs) Drop(Pending_.begin());
}

// keep is skipped so the entry being filled survives; false when keep is the only entry left and
// the bytes still do not fit. Entries dropped before failing stay dropped.
bool TSimReassembler::MakeRoom(size_t extra, TList::iterator keep) {
  while (Held_ + extra > MaxPendingBytes_) {
    auto oldest = Pending_.begin();
    if (oldest == keep) ++oldest;
    if (oldest == Pending_.end()) return false;
    Drop(oldest);
  }
  return true;
}

TSimReassembler::TResult TSimReassembler::Feed(uint64_t sender, const uint8_t* datagram, size_t size,
                                               int64_t nowMs) {
  TResult r;
  if (size < FragmentHeaderSize) {
    r.Reason = "datagram shorter than a fragment header";
    return r;
  }
  const TFragmentHeader h = ReadFragmentHeader(datagram);
  std::memcpy(r.TargetMac.data(), h.TargetMAC, 8);
  // The fragment must cover its own header and fit in the datagram; bytes past FragmentLength are
  // ignored.
  if (h.FragmentLength < FragmentHeaderSize || h.FragmentLength > size) {
    r.Reason = "fragment length " + std::to_string(h.FragmentLength) + " does not fit the datagram of " +
               std::to_string(size) + " bytes";
    return r;
  }
  if (h.MessageLength < MsgHeaderSize || h.MessageLength > MaxRequestSize) {
    r.Reason = "message length " + std::to_string(h.MessageLength) + " out of range";
    return r;
  }
  // The count follows from the length: a message of 2*MaxFragmentData+1 bytes needs 3 fragments,
  // the last carrying one byte.
  const uint32_t count = (h.MessageLength + MaxFragmentData - 1) / MaxFragmentData;
  if (h.FragmentCount != count || h.FragmentIndex >= count) {
    r.Reason = "fragment " + std::to_string(h.FragmentIndex) + " of " + std::to_string(h.FragmentCount) +
               " does not match a message of " + std::to_string(h.MessageLength) + " bytes";
    return r;
  }
  const uint32_t offset = h.FragmentIndex * MaxFragmentData;
  // Every fragment but the last carries exactly MaxFragmentData bytes and the last the remainder;
  // the fragment's stated length must match this exactly.
  const uint32_t slice = std::min(MaxFragmentData, h.MessageLength - offset);
  if (h.FragmentLength - FragmentHeaderSize != slice) {
    r.Reason = "fragment " + std::to_string(h.FragmentIndex) + " carries " +
               std::to_string(h.FragmentLength - FragmentHeaderSize) + " bytes, expected " +
               std::to_string(slice);
    return r;
  }
  const uint8_t* data = datagram + FragmentHeaderSize;

  DropStale(nowMs);
  const auto found = BySender_.find(sender);
  auto it = found == BySender_.end() ? Pending_.end() : found->second;
  // A one-fragment message is returned at once and discards anything this sender had begun.
  if (count == 1) {
    if (it != Pending_.end()) Drop(it);
    r.Status = TStatus::Complete;
    r.Message.assign(data, data + slice);
    return r;
  }
  if (it != Pending_.end() && (it->Count != count || it->MessageLength != h.MessageLength)) {
    Drop(it);  // the sender started another message
    it = Pending_.end();
  }
  if (it == Pending_.end()) {
    // Only a fixed overhead and one empty vector per slot are charged up front; slice bytes are
    // added as they arrive.
    const size_t footprint = PendingOverhead + count * sizeof(std::vector<uint8_t>);
    // At MaxPending entries, the one heard from longest ago is evicted first.
    if (Pending_.size() >= MaxPending) Drop(Pending_.begin());
    if (!MakeRoom(footprint + slice, Pending_.end())) {
      r.Reason = "no room for another unfinished request";
      return r;
    }
    TPending p;
    p.Sender = sender;
    p.Count = count;
    p.MessageLength = h.MessageLength;
    p.TargetMac = r.TargetMac;
    p.Slices.resize(count);
    p.Footprint = footprint;
    Pending_.push_back(std::move(p));
    it = std::prev(Pending_.end());
    BySender_[sender] = it;
    Held_ += footprint;
  } else {
    // Heard from now: last to be dropped.
    Pending_.splice(Pending_.end(), Pending_, it);
  }
  TPending& p = *it;
  p.LastMs = nowMs;
  std::vector<uint8_t>& place = p.Slices[h.FragmentIndex];
  // A repeated fragment finds its slot filled and is neither stored nor counted again; it still
  // refreshes LastMs.
  if (place.empty()) {
    if (!MakeRoom(slice, it)) {
      Drop(it);
      r.Reason = "no room for the rest of the request";
      return r;
    }
    place.assign(data, data + slice);
    p.Footprint += slice;
    Held_ += slice;
    ++p.Received;
    // Once fragment 0 has arrived, its TargetMac overrides the one taken from the first fragment
    // heard.
    if (h.FragmentIndex == 0) p.TargetMac = r.TargetMac;
  }
  if (p.Received < p.Count) {
    r.Status = TStatus::Partial;
    return r;
  }
  r.Status = TStatus::Complete;
  r.Message.reserve(p.MessageLength);
  // Slices are joined in index order, whatever order they arrived in.
  for (const std::vector<uint8_t>& s : p.Slices) r.Message.insert(r.Message.end(), s.begin(), s.end());
  r.TargetMac = p.TargetMac;
  Drop(it);
  return r;
}
