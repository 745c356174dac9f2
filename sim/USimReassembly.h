#pragma once
// Joins the fragments of requests that reach a camera's UDP socket. Fed one
// datagram at a time with the sender it came from; it never reads outside the
// datagram and holds at most MaxRequestSize bytes per sender. Fragments are
// placed by their index, so they may arrive in any order; a sender that starts
// a different message, or stays silent for too long, loses what it had begun.
//
// Memory follows the bytes that really came, never what a header announces,
// and all unfinished requests together take at most MaxPendingBytes: beyond
// it the request heard from longest ago is dropped first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class TSimReassembler {
public:
  static constexpr uint32_t MaxRequestSize = 1048576;
  static constexpr int64_t StaleMs = 5000;
  static constexpr size_t MaxPending = 1024;
  // A few of the largest requests at once, for every camera of the process.
  static constexpr size_t DefaultMaxPendingBytes = 32u << 20;

  enum class TStatus {
    Partial,   // held; more fragments are needed
    Complete,  // Message holds the whole request
    Rejected,  // not a fragment of a request this camera can take (Reason says why)
  };

  struct TResult {
    TStatus Status = TStatus::Rejected;
    std::vector<uint8_t> Message;
    std::array<uint8_t, 8> TargetMac{};
    std::string Reason;
  };

  explicit TSimReassembler(size_t maxPendingBytes = DefaultMaxPendingBytes) : MaxPendingBytes_(maxPendingBytes) {}

  // sender: any key naming the sender (address and port, and the socket).
  TResult Feed(uint64_t sender, const uint8_t* datagram, size_t size, int64_t nowMs);
  size_t PendingCount() const { return Pending_.size(); }
  // Memory the unfinished requests take (what MaxPendingBytes bounds).
  size_t PendingBytes() const { return Held_; }

private:
  struct TPending {
    uint64_t Sender = 0;
    uint32_t Count = 0;
    uint32_t MessageLength = 0;
    std::array<uint8_t, 8> TargetMac{};
    std::vector<std::vector<uint8_t>> Slices;  // by index; empty until it came
    uint32_t Received = 0;
    int64_t LastMs = 0;
    size_t Footprint = 0;
  };
  using TList = std::list<TPending>;
  static constexpr size_t PendingOverhead = 256;

  void Drop(TList::iterator it);
  void DropStale(int64_t nowMs);
  // Drops the requests heard from longest ago, never keep, until extra more
  // bytes fit; false when they cannot.
  bool MakeRoom(size_t extra, TList::iterator keep);

  size_t MaxPendingBytes_;
  size_t Held_ = 0;
  TList Pending_;  // heard from longest ago first
  std::unordered_map<uint64_t, TList::iterator> BySender_;
};
