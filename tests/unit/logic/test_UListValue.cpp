/*
 * Checks that ShortenListValue keeps values up to the limit as they are. Longer values are cut to
 * the limit and get "... (N bytes)" appended, where N is the received count passed in. A bracketed
 * name such as <CR> is either kept whole or dropped when the cut would split it.
 */
#include <gtest/gtest.h>

#include <string>

#include "UListValue.h"

TEST(ShortenListValue, Cases) {
  struct Case {
    const char* name;
    std::string value;
    uint64_t bytes;
    size_t max;
    std::string expected;
  } cases[] = {
      {"short value as it is", "AB123CD", 7, 10, "AB123CD"},
      {"exactly the limit", "0123456789", 10, 10, "0123456789"},
      {"empty", "", 0, 10, ""},
      {"one over the limit", "0123456789A", 11, 10, "0123456789... (11 bytes)"},
      {"size is the received count", "x<CR><LF>yyyyyyyy", 11, 10, "x<CR><LF>y... (11 bytes)"},
      {"name cut after its bracket", "0123456<CR>", 8, 8, "0123456... (8 bytes)"},
      {"name cut inside", "012345<NUL>", 7, 8, "012345... (7 bytes)"},
      {"name cut before its closing bracket", "0123<NUL>abc", 8, 8, "0123... (8 bytes)"},
      {"name ending just before the cut stays", "012<NUL>abcd", 8, 8, "012<NUL>... (8 bytes)"},
      {"a lone < further back is text", "0<23456789", 10, 8, "0<234567... (10 bytes)"},
      {"nothing shown at all", "abc", 3, 0, "... (3 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The suffix reports the bytes argument, not value.size(): "x<CR><LF>yyyyyyyy" is 17
    // characters but shows "(11 bytes)".
    EXPECT_EQ(ShortenListValue(c.value, c.bytes, c.max), c.expected);
  }
}

TEST(ShortenListValue, LongLineKeepsTheListLimit) {
  const std::string big(16u << 20, 'a');
  // The two-argument call uses the default limit ListValueMaxChars; 16 << 20 = 16777216 bytes
  // appears in the suffix.
  const std::string shown = ShortenListValue(big, big.size());
  EXPECT_EQ(shown, std::string(ListValueMaxChars, 'a') + "... (16777216 bytes)");
}
