#pragma once
// Joins the fragments of UDP replies. It does no I/O: the socket feeds it one
// datagram at a time with the sender it came from, and it answers what became
// of it, so the rules are tested without a network.
//
// Rules:
// - Each sender (address and port) has a reply of its own, so cameras that
//   answer at the same time never mix their fragments.
// - A reply is joined in index order: index 0 starts it (and drops whatever
//   that sender had begun before), each later fragment must be the next
//   index. A gap means a fragment was lost: the reply can never be whole and
//   is dropped; a repeated fragment is ignored.
// - The fragment whose FragmentIndex + 1 equals FragmentCount ends the reply,
//   which is then copied whole into the caller's buffer.
// - A reply never holds more than the buffer's capacity, and the unfinished
//   replies of all senders together at most MaxHeldBytes: beyond it the
//   reply of the sender heard from longest ago is dropped first.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// A sender as the assembler tells senders apart: IPv4 address and port.
using TSenderKey = uint64_t;
inline TSenderKey SenderKey(uint32_t address, uint16_t port) {
  return (static_cast<uint64_t>(address) << 16) | port;
}

class TFragmentAssembler {
public:
  enum class TFeed {
    Short,     // fewer than 32 bytes: counts as a poll without a datagram
    Ignored,   // FragmentLength 0, or a fragment already joined
    Dropped,   // FragmentLength 1..31 or beyond the datagram, out of order, or too large to hold
    Partial,   // joined; the sender's reply is not complete yet
    Complete,  // the sender's reply is complete: Assembled() bytes at the buffer's start
  };

  static constexpr size_t DefaultMaxHeldBytes = 16u << 20;

  TFragmentAssembler(uint8_t* buffer, uint32_t capacity, size_t maxHeldBytes = DefaultMaxHeldBytes)
      : Buffer_(buffer), Capacity_(capacity), MaxHeld_(maxHeldBytes) {}

  TFeed Feed(TSenderKey sender, const uint8_t* datagram, size_t size);
  // Bytes of the reply completed by the last Feed.
  uint32_t Assembled() const { return Assembled_; }

  // Unfinished replies, and the memory they take (what MaxHeldBytes bounds).
  size_t PendingCount() const { return Pending_.size(); }
  size_t HeldBytes() const { return Held_; }

private:
  struct TPending {
    TSenderKey Sender = 0;
    uint32_t Count = 0;
    uint32_t Next = 0;  // index of the fragment that comes next
    std::vector<uint8_t> Bytes;
  };
  using TList = std::list<TPending>;

  static size_t Footprint(const TPending& p) { return p.Bytes.capacity() + PendingOverhead; }
  static constexpr size_t PendingOverhead = 128;  // list and map nodes of one reply

  void Drop(TList::iterator it);
  // Drops the replies of other senders heard from longest ago until extra
  // more bytes fit; false when they cannot.
  bool MakeRoom(size_t extra, TList::iterator keep);
  TFeed Finish(const uint8_t* head, uint32_t headSize, const uint8_t* tail, uint32_t tailSize);

  uint8_t* Buffer_;
  uint32_t Capacity_;
  size_t MaxHeld_;
  uint32_t Assembled_ = 0;
  size_t Held_ = 0;
  TList Pending_;  // heard from longest ago first
  std::unordered_map<TSenderKey, TList::iterator> BySender_;
};
