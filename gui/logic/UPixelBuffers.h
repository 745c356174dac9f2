#pragma once
// Pixel buffers handed out again once given back. A site's cameras bring a
// few megabytes of pixels a read, dozens of reads a second, in a handful of
// sizes; taking fresh memory for each costs the system a page fault every 4
// KiB, and handing it back leaves holes. A buffer given back is kept for the
// next picture of its size, up to Keep of them; beyond, the oldest kept is
// freed. Safe from any thread: pictures are decoded on one and let go of on
// another.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class TPixelBuffers {
public:
  explicit TPixelBuffers(size_t keep) : Keep_(keep) {}
  TPixelBuffers(const TPixelBuffers&) = delete;
  TPixelBuffers& operator=(const TPixelBuffers&) = delete;

  // A kept buffer of exactly bytes, or a new one; its contents are whatever
  // they were.
  std::unique_ptr<uint8_t[]> Take(size_t bytes);
  // buffer, of bytes, kept for a later Take; never throws (when it cannot be
  // kept it is freed).
  void Give(std::unique_ptr<uint8_t[]> buffer, size_t bytes) noexcept;
  // Frees every buffer kept.
  void Release() noexcept;
  size_t Kept() const;
  size_t KeptBytes() const;

private:
  struct TKept {
    size_t Bytes;
    std::unique_ptr<uint8_t[]> Buffer;
  };
  const size_t Keep_;
  mutable std::mutex Lock_;
  std::deque<TKept> Kept_;  // oldest first
};
