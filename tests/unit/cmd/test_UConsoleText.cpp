#include <gtest/gtest.h>

#include "UConsoleText.h"

namespace {

#ifdef _WIN32

// The 8-bit texts in the code pages a Windows console is commonly set to.
TEST(ConsoleText, InTheConsoleCodePage) {
  struct Case {
    const char* name;
    unsigned codePage;
    std::string ansi;
    std::string expected;
  } cases[] = {
      {"ASCII is the same everywhere", 850, "12000; SERIAL_NUMBER; 1234", "12000; SERIAL_NUMBER; 1234"},
      {"Western European DOS", 850, "Stra\xDF" "e \xE9t\xE9 \xC4", "Stra\xE1" "e \x82t\x82 \x8E"},
      {"US DOS lacks the euro sign", 437, "\x80 5", "? 5"},
      {"the tools' own page", 1252, "\xE9\x80\xFF", "\xE9\x80\xFF"},
      {"UTF-8 console", 65001, "\xE9\x80", "\xC3\xA9\xE2\x82\xAC"},
      {"empty", 850, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToCodePage(c.ansi, c.codePage), c.expected);
  }
}

TEST(ConsoleText, FileOrPipeGetsTheTextAsItIs) {
  // The test's standard output is a pipe or a file, never a console.
  EXPECT_EQ(ForConsole("\xE9\x80"), "\xE9\x80");
}

#else

TEST(ConsoleText, Utf8OnPosixConsoles) { EXPECT_EQ(ForConsole("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC"); }

#endif

}  // namespace
