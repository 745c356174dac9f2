#include <gtest/gtest.h>

#include <string>

#include "UNumberedName.h"

TEST(NumberedName, CounterBeforeTheExtension) {
  const struct {
    const char* name;
    uint32_t n;
    const char* expected;
  } cases[] = {
      {"/p/20140506/CAM_20140506_123456_AB1_BW.jpg", 1, "/p/20140506/CAM_20140506_123456_AB1_BW.jpg"},
      {"/p/20140506/CAM_20140506_123456_AB1_BW.jpg", 2, "/p/20140506/CAM_20140506_123456_AB1_BW_2.jpg"},
      {"C:\\p\\CAM_BW.jpg", 12, "C:\\p\\CAM_BW_12.jpg"},
      {"/p/a.b/CAM", 3, "/p/a.b/CAM_3"},   // a dot in a folder is no extension
      {"C:\\a.b\\CAM", 3, "C:\\a.b\\CAM_3"},
      {"/p/.jpg", 2, "/p/.jpg_2"},         // nor a dot that starts the name
      {"CAM.x.jpg", 2, "CAM.x_2.jpg"},
      {"", 2, "_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(NumberedName(c.name, c.n), c.expected);
  }
}

TEST(NameCounters, StartsAfterTheLastTakenAndStaysBounded) {
  TNameCounters counters;
  EXPECT_EQ(counters.First("a.jpg"), 1u);
  counters.Taken("a.jpg", 1);
  counters.Taken("a.jpg", 2);
  EXPECT_EQ(counters.First("a.jpg"), 3u);
  EXPECT_EQ(counters.First("b.jpg"), 1u);
  for (size_t i = 0; i < TNameCounters::Limit; ++i) counters.Taken("n" + std::to_string(i), 1);
  // Over the limit everything is forgotten: numbers are looked for from 1.
  EXPECT_EQ(counters.First("a.jpg"), 1u);
}
