/*
 * Checks CSV output. CsvField quotes a value holding a comma, quote or line break and doubles its
 * quotes. It puts an apostrophe before text starting with =, +, - or @ unless that text reads as a
 * signed number. CsvDocument writes a UTF-8 byte order mark, then the header and each row ending
 * in CRLF.
 */
#include <gtest/gtest.h>

#include <string>

#include "UCsv.h"

TEST(Csv, FieldQuotingAndFormulas) {
  struct Case {
    const char* name;
    std::string value;
    std::string expected;
  } cases[] = {
      {"plain text", "ANPR camera, lane 1", "\"ANPR camera, lane 1\""},
      {"no special characters", "10.77.0.11", "10.77.0.11"},
      {"empty", "", ""},
      {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line breaks kept inside quotes", "a\r\nb", "\"a\r\nb\""},
      {"lone LF", "a\nb", "\"a\nb\""},
      {"UTF-8 passes through", "Stra\xC3\x9F" "e", "Stra\xC3\x9F" "e"},
      {"formula made text", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"plus", "+cmd", "'+cmd"},
      {"at", "@SUM(A1)", "'@SUM(A1)"},
      {"minus word", "-x", "'-x"},
      {"negative number stays", "-5", "-5"},
      {"signed decimal stays", "+3.25", "+3.25"},
      {"lone minus is text", "-", "'-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvField(c.value), c.expected);
  }
}

TEST(Csv, DocumentHasMarkHeaderAndCrLfRecords) {
  // The empty last row still gets its own CRLF line.
  const std::string text = CsvDocument({"SN", "IP address"}, {{"210001", "127.0.0.11"}, {"7", "a,b"}, {}});
  EXPECT_EQ(text, "\xEF\xBB\xBFSN,IP address\r\n210001,127.0.0.11\r\n7,\"a,b\"\r\n\r\n");
}
