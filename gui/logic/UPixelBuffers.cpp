/*
 * Recycles pixel buffers by exact size under one mutex. Take removes a matching kept buffer or
 * allocates outside the lock. Give appends at the back and evicts the front once Keep_ is reached;
 * when Keep_ is 0, nothing is kept. Freed buffers go into locals declared before the lock_guard,
 * so they are destroyed after it unlocks.
 */
#include "UPixelBuffers.h"

#include <utility>

std::unique_ptr<uint8_t[]> TPixelBuffers::Take(size_t bytes) {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    // The newest first: the likeliest to be in the cache still.
    for (auto it = Kept_.rbegin(); it != Kept_.rend(); ++it) {
      if (it->Bytes != bytes) continue;
      std::unique_ptr<uint8_t[]> buffer = std::move(it->Buffer);
      // std::next(it).base() is the forward iterator to the element that the reverse iterator it
      // points at.
      Kept_.erase(std::next(it).base());
      return buffer;
    }
  }
  return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
}

void TPixelBuffers::Give(std::unique_ptr<uint8_t[]> buffer, size_t bytes) noexcept {
  if (!buffer || Keep_ == 0) return;
  std::unique_ptr<uint8_t[]> dropped;  // freed outside the lock
  std::lock_guard<std::mutex> hold(Lock_);
  try {
    if (Kept_.size() >= Keep_) {
      dropped = std::move(Kept_.front().Buffer);
      Kept_.pop_front();
    }
    Kept_.push_back(TKept{bytes, std::move(buffer)});
  } catch (...) {
    // Not kept: freed with buffer.
  }
}

void TPixelBuffers::Release() noexcept {
  std::deque<TKept> released;  // freed outside the lock
  std::lock_guard<std::mutex> hold(Lock_);
  released.swap(Kept_);
}

size_t TPixelBuffers::Kept() const {
  std::lock_guard<std::mutex> hold(Lock_);
  return Kept_.size();
}

size_t TPixelBuffers::KeptBytes() const {
  std::lock_guard<std::mutex> hold(Lock_);
  size_t total = 0;
  for (const TKept& kept : Kept_) total += kept.Bytes;
  return total;
}
