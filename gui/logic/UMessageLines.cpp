// The message list's compact store.

#include "UMessageLines.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Each map key is a view into the Texts_ element just added. The deque never moves its elements,
// so the key stays valid until Clear empties both containers together.
uint32_t TMessageLines::TextIndex(std::string_view text) {
  const auto found = TextIndex_.find(text);
  if (found != TextIndex_.end()) return found->second;
  const auto index = static_cast<uint32_t>(Texts_.size());
  Texts_.emplace_back(text);
  TextIndex_.emplace(std::string_view(Texts_.back()), index);
  return index;
}

// An empty value is kept as nullptr, which At shows as an empty view. Values over 64 KiB get an
// exact block of their own. Smaller ones are packed into the shared block, and a new shared block
// starts when the rest will not fit: 200 KiB used leaves 56 KiB, so a 60 KiB value opens a new
// block and the tail stays unused.
const char* TMessageLines::Store(std::string_view value) {
  if (value.empty()) return nullptr;
  // A big value gets its own block; the shared one keeps filling.
  if (value.size() > BlockBytes / 4) {
    Blocks_.push_back(std::make_unique<char[]>(value.size()));
    ValueMemory_ += value.size();
    std::memcpy(Blocks_.back().get(), value.data(), value.size());
    return Blocks_.back().get();
  }
  if (BlockBytes - BlockUsed_ < value.size()) {
    Blocks_.push_back(std::make_unique<char[]>(BlockBytes));
    ValueMemory_ += BlockBytes;
    Block_ = Blocks_.back().get();
    BlockUsed_ = 0;
  }
  char* at = Block_ + BlockUsed_;
  std::memcpy(at, value.data(), value.size());
  BlockUsed_ += value.size();
  return at;
}

void TMessageLines::Add(uint32_t timeMs, std::string_view from, std::string_view type, std::string_view value,
                        uint64_t valueBytes) {
  // A value is at most a received buffer's worth of text; longer is cut
  // rather than wrapped.
  constexpr size_t MaxValue = std::numeric_limits<uint32_t>::max();
  // Cut to the uint32_t range so that ValueLength holds the stored length exactly; ValueBytes is
  // capped at the same value.
  if (value.size() > MaxValue) value = value.substr(0, MaxValue);
  TLine line{};
  line.Value = Store(value);
  line.ValueLength = static_cast<uint32_t>(value.size());
  line.ValueBytes = static_cast<uint32_t>(std::min<uint64_t>(valueBytes, MaxValue));
  line.TimeMs = timeMs;
  line.From = TextIndex(from);
  line.Type = TextIndex(type);
  Lines_.push_back(line);
}

TMessageLine TMessageLines::At(size_t i) const {
  const TLine& line = Lines_[i];
  TMessageLine out;
  out.TimeMs = line.TimeMs;
  out.From = Texts_[line.From];
  out.Type = Texts_[line.Type];
  out.Value = std::string_view(line.Value ? line.Value : "", line.ValueLength);
  out.ValueBytes = line.ValueBytes;
  return out;
}

// Swapping with empty deques gives back their chunks. BlockUsed_ = BlockBytes brings back the "no
// shared block" state, so the next small Store opens a block instead of writing through the null
// Block_.
void TMessageLines::Clear() {
  std::deque<TLine>().swap(Lines_);
  TextIndex_.clear();
  std::deque<std::string>().swap(Texts_);
  Blocks_.clear();
  Block_ = nullptr;
  BlockUsed_ = BlockBytes;
  ValueMemory_ = 0;
}

std::string LineTimeText(uint32_t timeMs) {
  // Hours wrap at 24: 3723004 ms gives 1 h, 2 min, 3 s and 4 ms, which is "01:02:03.004".
  const uint32_t ms = timeMs % 1000, s = timeMs / 1000 % 60, m = timeMs / 60000 % 60, h = timeMs / 3600000 % 24;
  char text[16];
  const auto two = [](char* at, uint32_t v) {
    at[0] = static_cast<char>('0' + v / 10);
    at[1] = static_cast<char>('0' + v % 10);
  };
  two(text, h);
  text[2] = ':';
  two(text + 3, m);
  text[5] = ':';
  two(text + 6, s);
  text[8] = '.';
  text[9] = static_cast<char>('0' + ms / 100);
  text[10] = static_cast<char>('0' + ms / 10 % 10);
  text[11] = static_cast<char>('0' + ms % 10);
  // Only 12 characters are written and there is no terminator, so the string takes an explicit
  // length.
  return std::string(text, 12);
}
