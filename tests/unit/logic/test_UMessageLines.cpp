#include <gtest/gtest.h>

#include <string>

#include "UMessageLines.h"

TEST(MessageLines, KeepsEveryLineAsAdded) {
  TMessageLines lines;
  const std::string big(200000, 'x');     // shares a block with small ones
  const std::string huge(1u << 20, 'y');  // a block of its own
  lines.Add(1000, "10.0.0.1", "PLATE", "AB123CD", 7);
  lines.Add(2000, "10.0.0.2", "STRING", big, big.size());
  lines.Add(3000, "10.0.0.1", "IMAGE_BW", "", 0);
  lines.Add(4000, "10.0.0.1", "55555", "04030201", 4);
  lines.Add(5000, "10.0.0.2", "STRING", huge, huge.size());
  lines.Add(6000, "", "", "", 0);
  ASSERT_EQ(lines.Size(), 6u);
  const struct {
    uint32_t time;
    const char* from;
    const char* type;
    std::string value;
    uint64_t bytes;
  } expected[] = {{1000, "10.0.0.1", "PLATE", "AB123CD", 7},  {2000, "10.0.0.2", "STRING", big, big.size()},
                  {3000, "10.0.0.1", "IMAGE_BW", "", 0},      {4000, "10.0.0.1", "55555", "04030201", 4},
                  {5000, "10.0.0.2", "STRING", huge, huge.size()}, {6000, "", "", "", 0}};
  for (size_t i = 0; i < lines.Size(); ++i) {
    SCOPED_TRACE(i);
    const TMessageLine line = lines.At(i);
    EXPECT_EQ(line.TimeMs, expected[i].time);
    EXPECT_EQ(line.From, expected[i].from);
    EXPECT_EQ(line.Type, expected[i].type);
    EXPECT_EQ(line.Value, expected[i].value);
    EXPECT_EQ(line.ValueBytes, expected[i].bytes);
  }
  // Addresses and names are held once each.
  EXPECT_EQ(lines.DistinctTexts(), 7u);
  lines.Clear();
  EXPECT_TRUE(lines.Empty());
  EXPECT_EQ(lines.ValueMemory(), 0u);
  lines.Add(7, "a", "b", "c", 1);
  EXPECT_EQ(lines.At(0).Value, "c");
}

// Values already held never move while more are added, and a million short
// lines cost their record and their bytes, not more.
TEST(MessageLines, MillionLinesStayPutAndCompact) {
  TMessageLines lines;
  lines.Add(0, "10.0.0.1", "PLATE", "FIRST", 5);
  const char* first = lines.At(0).Value.data();
  constexpr size_t Count = 1000000;
  for (size_t i = 1; i < Count; ++i) {
    const std::string value = std::to_string(i);
    lines.Add(static_cast<uint32_t>(i), i % 2 ? "10.0.0.1" : "10.0.0.2", "TRANSIT_ID", value, value.size());
  }
  EXPECT_EQ(lines.At(0).Value.data(), first);
  EXPECT_EQ(lines.At(0).Value, "FIRST");
  EXPECT_EQ(lines.At(Count - 1).Value, std::to_string(Count - 1));
  EXPECT_EQ(lines.At(123456).From, "10.0.0.2");
  // About 6 bytes of value per line here, packed in blocks.
  EXPECT_LT(lines.ValueMemory(), Count * 6 + 2 * TMessageLines::BlockBytes);
}

TEST(LineTimeText, Formats) {
  const struct {
    uint32_t ms;
    const char* text;
  } cases[] = {{0, "00:00:00.000"}, {1, "00:00:00.001"}, {45296789, "12:34:56.789"}, {86399999, "23:59:59.999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LineTimeText(c.ms), c.text);
  }
}
