/*
 * Checks how dates and times reach the camera. SentTimeWords takes the three TIME words out of a
 * set-time request, the packing test shows their layout, and the other tests cover how the date
 * picker's text is read and joined with the time picker's value.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "UDatePickers.h"
#include "UMessages.h"

namespace {

// The three TIME words "Write" sends for a value, as the request carries them
// after the record's identifier and length.
std::array<uint32_t, 3> SentTimeWords(TDateTime value) {
  const TZudirirMsg msg = BuildSetDateTime(value);
  return {msg.Payload.at(2), msg.Payload.at(3), msg.Payload.at(4)};
}

TEST(DatePickers, ClockPackedIntoThreeWords) {
  struct Case {
    TDateTimeParts when;
    uint32_t w1, w2, w3;
  } cases[] = {
      {{2015, 3, 7, 9, 5, 3, 250}, 0x07DF0307, 0x00050009, 0x00FA0003},
      {{1899, 12, 30, 0, 0, 0, 0}, 0x076B0C1E, 0, 0},
      {{2099, 12, 31, 23, 59, 59, 999}, 0x08330C1F, 0x003B0017, 0x03E7003B},
  };
  // For 2015-03-07 09:05:03.250 the words are 0x07DF0307 (year 2015 high, then month 3 and day 7),
  // 0x00050009 (minute 5 high, hour 9 low) and 0x00FA0003 (millisecond 250 high, second 3 low).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when.Year);
    const auto w = SentTimeWords(EncodeDateTime(c.when));
    EXPECT_EQ(w[0], c.w1);
    EXPECT_EQ(w[1], c.w2);
    EXPECT_EQ(w[2], c.w3);
  }
}

TEST(DatePickers, DatePickerReadsItsText) {
  const TDateTime now = EncodeDateTime({2015, 3, 7, 9, 5, 3, 250});
  struct Case {
    std::string text;
    TDateTime expected;
  } cases[] = {
      {"", EncodeDateTime({2015, 3, 7})},
      {"0", EncodeDateTime({2015, 3, 7})},
      {"2014-05-06", EncodeDateTime({2014, 5, 6})},
      {"0000-00-00", 0.0},
      {"2015-02-29", 0.0},
      {"06.05.2014", 0.0},
      {"00", 0.0},
  };
  // An empty or "0" text gives today's date from now without its time. A malformed or impossible
  // date, "0000-00-00" included, gives 0.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(DatePickerValue(c.text, now), c.expected);
  }
}

TEST(DatePickers, WriteTakesTheDayOfTheDateAndTheTimeOfDayOfTheTime) {
  const TDateTime time = EncodeDateTime({2001, 1, 1, 12, 30, 0});
  // The initial "0000-00-00" sends 1899-12-30 with the picker's time.
  const auto w = SentTimeWords(CombineDateAndTime(DatePickerValue("0000-00-00", 0), time));
  // Value 0.0 is 1899-12-30, sent as 0x076B0C1E. The second word 0x001E000C is minute 30 and hour
  // 12, taken from the time picker.
  EXPECT_EQ(w[0], 0x076B0C1Eu);
  EXPECT_EQ(w[1], 0x001E000Cu);
  EXPECT_EQ(w[2], 0u);
  // Only the date part of the first value counts, so 23:00 on 2015-03-07 becomes 12:30 that day.
  EXPECT_DOUBLE_EQ(CombineDateAndTime(EncodeDateTime({2015, 3, 7, 23, 0, 0}), time),
                   EncodeDateTime({2015, 3, 7, 12, 30, 0}));
  // Before the epoch the fraction counts away from zero.
  EXPECT_EQ(FormatDateTimeText(CombineDateAndTime(EncodeDateTime({1899, 12, 29}), time)), "1899-12-29 12:30:00");
}

}  // namespace
