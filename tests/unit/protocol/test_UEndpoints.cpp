/*
 * Checks that ports, the broadcast address and exchange times are read from environment variables.
 * Each falls back to its default when the variable is unset, out of range, or not a whole number.
 * The fixture saves and clears every variable before each test and restores it afterwards, so
 * values set in one test reach neither other tests nor the process running them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>

#include "UZudirir.h"

namespace {

#ifdef _WIN32
// An empty value removes the variable on Windows.
void setenv(const char* name, const char* value, int) { _putenv_s(name, value); }
void unsetenv(const char* name) { _putenv_s(name, ""); }
#endif

// Restores the variables whatever a case set.
class EndpointsFromEnvironment : public ::testing::Test {
protected:
  static constexpr const char* Names[] = {"ZUDIRIR_UDP_PORT",  "ZUDIRIR_TCP_PORT",    "ZUDIRIR_HTTP_PORT",
                                          "ZUDIRIR_BROADCAST", "ZUDIRIR_UDP_POLL_MS", "ZUDIRIR_TCP_TIMEOUT_MS"};
  void SetUp() override {
    for (const char* n : Names) {
      const char* v = std::getenv(n);
      // An absent variable is stored as nullopt so that TearDown can remove it instead of setting
      // it to an empty value.
      Saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(Names); ++i) {
      if (Saved_[i]) setenv(Names[i], Saved_[i]->c_str(), 1);
      else unsetenv(Names[i]);
    }
  }
  std::vector<std::optional<std::string>> Saved_;
};

TEST_F(EndpointsFromEnvironment, DefaultsWhenUnset) {
  const TZudirirEndpoints e = TZudirirEndpoints::FromEnvironment();
  EXPECT_EQ(e.UdpPort, 1003);
  EXPECT_EQ(e.TcpPort, 31000);
  EXPECT_EQ(e.HttpPort, 80);
  EXPECT_EQ(e.Broadcast, "255.255.255.255");
}

TEST_F(EndpointsFromEnvironment, OverridesAndBadValues) {
  setenv("ZUDIRIR_UDP_PORT", "41003", 1);
  setenv("ZUDIRIR_TCP_PORT", "70000", 1);  // out of range: default kept
  setenv("ZUDIRIR_HTTP_PORT", "80x", 1);   // not a number: default kept
  setenv("ZUDIRIR_BROADCAST", "127.255.255.255", 1);
  const TZudirirEndpoints e = TZudirirEndpoints::FromEnvironment();
  EXPECT_EQ(e.UdpPort, 41003);
  EXPECT_EQ(e.TcpPort, 31000);
  EXPECT_EQ(e.HttpPort, 80);
  EXPECT_EQ(e.Broadcast, "127.255.255.255");
}

TEST_F(EndpointsFromEnvironment, ExchangeTimes) {
  using std::chrono::milliseconds;
  struct Case {
    const char *poll, *timeOut;
    milliseconds expectedPoll, expectedTimeOut;
  } cases[] = {
      {nullptr, nullptr, milliseconds(100), milliseconds(3000)},   // the cameras' values
      {"10", "500", milliseconds(10), milliseconds(500)},          // a test rig's
      {"0", "60001", milliseconds(100), milliseconds(3000)},       // out of range
      {"25ms", "-5", milliseconds(100), milliseconds(3000)},       // not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poll ? c.poll : "unset");
    // Variables stay set from one case to the next. The unset case comes first and every later
    // case sets both variables, so none of them inherits another case's value.
    if (c.poll) setenv("ZUDIRIR_UDP_POLL_MS", c.poll, 1);
    if (c.timeOut) setenv("ZUDIRIR_TCP_TIMEOUT_MS", c.timeOut, 1);
    EXPECT_EQ(TFormZudirir::TExchangeTimes::FromEnvironment().UdpPoll, c.expectedPoll);
    // A newly constructed component takes its read timeout from the environment as it is at
    // construction time.
    EXPECT_EQ(TFormZudirir().Times.TcpRead, c.expectedTimeOut);  // what a new component takes
  }
}

}  // namespace
