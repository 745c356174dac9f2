/*
 * Checks TCameraCounters. It keeps one row per peer with reads, saved pictures, failures and the
 * last read value, in the order each peer first appears, even when that first event is a failure.
 * TakeChanged reports a change once and then clears it. Peers beyond Limit share a single Others
 * row.
 */
#include <gtest/gtest.h>

#include <string>

#include "UCameraCounters.h"

TEST(CameraCounters, CountsPerCameraInOrderOfFirstPush) {
  TCameraCounters counters;
  EXPECT_FALSE(counters.TakeChanged());
  counters.Read("10.0.0.2", 1.5);
  counters.PictureSaved("10.0.0.2");
  counters.Failed("10.0.0.1");  // a failure before any read still names the camera
  counters.Read("10.0.0.1", 2.5);
  counters.Read("10.0.0.2", 3.5);
  EXPECT_TRUE(counters.TakeChanged());
  EXPECT_FALSE(counters.TakeChanged());
  const auto& rows = counters.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Peer, "10.0.0.2");
  EXPECT_EQ(rows[0].Reads, 2u);
  EXPECT_EQ(rows[0].PicturesSaved, 1u);
  EXPECT_EQ(rows[0].Failures, 0u);
  EXPECT_EQ(rows[0].LastRead, 3.5);
  EXPECT_EQ(rows[1].Peer, "10.0.0.1");
  EXPECT_EQ(rows[1].Reads, 1u);
  EXPECT_EQ(rows[1].Failures, 1u);
  counters.Clear();
  EXPECT_TRUE(counters.Rows().empty());
  EXPECT_TRUE(counters.TakeChanged());
}

TEST(CameraCounters, PeersBeyondTheLimitCountTogether) {
  TCameraCounters counters;
  // With Limit + 10 distinct peers, the first Limit get their own rows and the last 10 add their
  // reads to Others. A later read from peer0 still lands on its own row, raising its count to 2.
  for (size_t i = 0; i < TCameraCounters::Limit + 10; ++i) counters.Read("peer" + std::to_string(i), 1.0);
  counters.Read("peer0", 2.0);
  const auto& rows = counters.Rows();
  ASSERT_EQ(rows.size(), TCameraCounters::Limit + 1);
  EXPECT_EQ(rows.back().Peer, TCameraCounters::Others);
  EXPECT_EQ(rows.back().Reads, 10u);
  EXPECT_EQ(rows.front().Reads, 2u);
}
