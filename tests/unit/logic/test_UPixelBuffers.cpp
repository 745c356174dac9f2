#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "UPixelBuffers.h"

namespace {

TEST(PixelBuffers, GivenBackIsTakenAgainBySizeUpToTheKeep) {
  TPixelBuffers buffers(2);
  auto grey = buffers.Take(1000);
  auto colour = buffers.Take(3000);
  uint8_t* const greyAt = grey.get();
  uint8_t* const colourAt = colour.get();
  buffers.Give(std::move(grey), 1000);
  buffers.Give(std::move(colour), 3000);
  EXPECT_EQ(buffers.KeptBytes(), 4000u);
  // Each size gets its own buffer back; another size a new one.
  auto other = buffers.Take(2000);
  EXPECT_NE(other.get(), greyAt);
  EXPECT_NE(other.get(), colourAt);
  EXPECT_EQ(buffers.Take(3000).get(), colourAt);
  EXPECT_EQ(buffers.Take(1000).get(), greyAt);
  EXPECT_EQ(buffers.Kept(), 0u);

  // Beyond the keep, the oldest kept goes.
  for (const size_t bytes : {size_t{100}, size_t{200}, size_t{300}}) buffers.Give(buffers.Take(bytes), bytes);
  EXPECT_EQ(buffers.Kept(), 2u);
  EXPECT_EQ(buffers.KeptBytes(), 500u);
  buffers.Give(nullptr, 400);
  EXPECT_EQ(buffers.Kept(), 2u);
  buffers.Release();
  EXPECT_EQ(buffers.Kept(), 0u);
  EXPECT_EQ(buffers.KeptBytes(), 0u);
}

// Taken on decoding threads, given back on another: every buffer in use
// belongs to one user only, and the keep holds.
TEST(PixelBuffers, TakenAndGivenFromManyThreads) {
  TPixelBuffers buffers(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&buffers, t] {
      for (int i = 0; i < 2000; ++i) {
        const size_t bytes = 64 + static_cast<size_t>((i + t) % 3) * 64;
        auto buffer = buffers.Take(bytes);
        for (size_t b = 0; b < bytes; ++b) buffer[b] = static_cast<uint8_t>(t);
        for (size_t b = 0; b < bytes; ++b) ASSERT_EQ(buffer[b], static_cast<uint8_t>(t));
        buffers.Give(std::move(buffer), bytes);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(buffers.Kept(), 4u);
}

}  // namespace
