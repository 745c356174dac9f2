#pragma once
// The lines of the event server's message list, held compactly: a site
// leaves the server running for a day, and a million lines must neither slow
// appending nor take much memory.
//
// A line is a record of LineBytes (its time, the sender's and the type's
// index into a table of distinct texts, where its value lies and how big the
// value was as received) plus the value's own bytes, which are packed into
// blocks that never move. Addresses and parameter names repeat from line to
// line, so each distinct one is kept once. Appending never copies what is
// already held: the records grow in fixed chunks (a deque), the values in
// new blocks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TMessageLine {
  uint32_t TimeMs = 0;  // milliseconds since midnight, local time
  std::string_view From;
  std::string_view Type;
  std::string_view Value;  // the whole value, 8-bit text
  uint64_t ValueBytes = 0;  // its size as received
};

class TMessageLines {
public:
  // The blocks the values are packed into; a larger value gets a block of
  // its own.
  static constexpr size_t BlockBytes = 256 * 1024;

  TMessageLines() = default;
  TMessageLines(const TMessageLines&) = delete;
  TMessageLines& operator=(const TMessageLines&) = delete;

  void Add(uint32_t timeMs, std::string_view from, std::string_view type, std::string_view value,
           uint64_t valueBytes);
  size_t Size() const { return Lines_.size(); }
  bool Empty() const { return Lines_.empty(); }
  // Line i, 0 <= i < Size(); its texts live until Clear().
  TMessageLine At(size_t i) const;
  void Clear();

  // What each line costs besides its value's bytes.
  static constexpr size_t LineBytes = 32;
  // Memory held for the values (whole blocks) and for the distinct texts.
  size_t ValueMemory() const { return ValueMemory_; }
  size_t DistinctTexts() const { return Texts_.size(); }

private:
  struct TLine {
    const char* Value;
    uint32_t ValueLength;
    uint32_t ValueBytes;
    uint32_t TimeMs;
    uint32_t From;
    uint32_t Type;
  };
  static_assert(sizeof(TLine) <= LineBytes);

  uint32_t TextIndex(std::string_view text);
  const char* Store(std::string_view value);

  std::deque<TLine> Lines_;
  std::deque<std::string> Texts_;  // elements never move, so views into them stay valid
  std::unordered_map<std::string_view, uint32_t> TextIndex_;
  std::vector<std::unique_ptr<char[]>> Blocks_;
  size_t BlockUsed_ = BlockBytes;  // of the last shared block; full: none yet
  char* Block_ = nullptr;
  size_t ValueMemory_ = 0;
};

// "hh:nn:ss.zzz" of milliseconds since midnight.
std::string LineTimeText(uint32_t timeMs);
