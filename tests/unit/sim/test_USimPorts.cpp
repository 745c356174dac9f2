// The line by which dozusim reports the ports it listens on, as the suites
// that start it read it from its output.

#include <gtest/gtest.h>

#include "USimPorts.h"

namespace {

TEST(SimPorts, LineReadBackFromTheLog) {
  const TSimPorts ports{41003, 41000, 41080};
  EXPECT_EQ(FormatPortsLine(ports), "ports: udp=41003 tcp=41000 http=41080");
  const std::string log = "12:00:00.000 dozusim 1.0.0: 3 cameras\n12:00:00.001 " + FormatPortsLine(ports) +
                          "\n12:00:00.001 ready\n";
  TSimPorts read;
  ASSERT_TRUE(FindPortsLine(log, read));
  EXPECT_EQ(read.Udp, 41003);
  EXPECT_EQ(read.Tcp, 41000);
  EXPECT_EQ(read.Http, 41080);

  struct Case {
    const char* name;
    const char* text;
  } refused[] = {
      {"no line", "12:00:00.001 ready\n"},
      {"line still being written", "ports: udp=41003 tcp=41000 http=410"},
      {"port 0", "ports: udp=0 tcp=41000 http=41080\n"},
      {"beyond 65535", "ports: udp=70000 tcp=41000 http=41080\n"},
      {"a port missing", "ports: udp=41003 http=41080\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    TSimPorts untouched{1, 2, 3};
    EXPECT_FALSE(FindPortsLine(c.text, untouched));
    EXPECT_EQ(untouched.Udp, 1);
  }
}

}  // namespace
