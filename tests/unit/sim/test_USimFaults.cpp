// Fault switches: how they are written, which messages they hit, and what
// they do to a reply's bytes.

#include <gtest/gtest.h>

#include "UHandleZudirir.h"
#include "USimFaults.h"

namespace {

TEST(SimFaults, UntouchedReplyLeavesAsOneDatagram) {
  // The reply to a reboot: the 24-byte header alone, in a 56-byte datagram
  // that names the camera's MAC (02-0A-1B-00-00-01) last octet first.
  TZudirirMsg reply;
  // The message number is 4098 and the next argument is 0xFFFFFFFF; the expected bytes below show
  // both in the header.
  TFormZudirir::InitMsg(reply, 4098, 0xFFFFFFFF);
  const uint8_t mac[8] = {0x01, 0x00, 0x00, 0x1B, 0x0A, 0x02, 0x00, 0x00};
  // An empty plan, so nothing is changed and the reply leaves untouched.
  const auto d = FaultedDatagrams(FaultedWire(reply, {}), mac, {});
  ASSERT_EQ(d.size(), 1u);
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0, 0, 0, 0, 0, 56, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // count, index, lengths, reserved
      0x01, 0x00, 0x00, 0x1B, 0x0A, 0x02, 0x00, 0x00,                            // TargetMAC
      0x18, 0, 0, 0, 0x02, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  // The 32-byte fragment header, whose last 8 bytes are the MAC, plus the 24-byte message makes
  // 56, the value in the datagram's third word.
  EXPECT_EQ(d[0], expected);
}

// An omitted value takes a default: status 1, losefrag -1, oversize 1048576, httpslow 5000. An
// omitted @ gives Msg 0. A message may be a number, a hex number, or a name with or without MSG_
// in any case.
TEST(SimFaults, ParsesSwitchesAndRefusesMistakes) {
  struct Good {
    const char* text;
    TSimFaultKind kind;
    int64_t value;
    uint32_t msg;
  } good[] = {
      {"status=5@26011", TSimFaultKind::Status, 5, 26011},
      {"status", TSimFaultKind::Status, 1, 0},
      {"noreply@MSG_DEVICE_INFO", TSimFaultKind::NoReply, 0, 4096},
      {"NoReply@device_info", TSimFaultKind::NoReply, 0, 4096},
      {"delay=800@0x1000", TSimFaultKind::Delay, 800, 4096},
      {"losefrag", TSimFaultKind::LoseFragment, -1, 0},
      {"losefrag=0@4100", TSimFaultKind::LoseFragment, 0, 4100},
      {"oversize", TSimFaultKind::Oversize, 1048576, 0},
      {"truncate=30", TSimFaultKind::Truncate, 30, 0},
      {"tcpclose@25166", TSimFaultKind::TcpClose, 0, 25166},
      {"tcphang", TSimFaultKind::TcpHang, 0, 0},
      {"http401", TSimFaultKind::Http401, 0, 0},
      {"httpslow", TSimFaultKind::HttpSlow, 5000, 0},
  };
  for (const Good& g : good) {
    SCOPED_TRACE(g.text);
    TSimFault f;
    std::string error;
    ASSERT_TRUE(ParseFault(g.text, f, error)) << error;
    EXPECT_EQ(f.Kind, g.kind);
    EXPECT_EQ(f.Value, g.value);
    EXPECT_EQ(f.Msg, g.msg);
  }
  // Refused are an empty text, an unknown switch, status 0, a value that is not a number, a
  // missing required value, a negative delay, a value on a switch that takes none, an empty or
  // unknown message, and tcphang with a value.
  for (const char* bad : {"", "slow", "status=0", "status=x", "delay", "delay=-5", "noreply=3", "noreply@",
                          "noreply@MSG_NOTHING", "tcphang=1"}) {
    SCOPED_TRACE(bad);
    TSimFault f;
    std::string error;
    EXPECT_FALSE(ParseFault(bad, f, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SimFaults, SwitchesApplyToTheirMessageOnly) {
  std::vector<TSimFault> faults;
  std::string error;
  for (const char* t : {"status=7@26011", "delay=100", "delay=50@4096", "losefrag@4100"}) {
    TSimFault f;
    ASSERT_TRUE(ParseFault(t, f, error));
    faults.push_back(f);
  }
  // delay=100 has no @ and so applies to 26011 as well, while losefrag is kept for 4100.
  const TSimFaultPlan clock = PlanFaults(faults, 26011);
  EXPECT_TRUE(clock.Has(TSimFaultKind::Status));
  // The switch's status, 7, takes the place of the reply's 0.
  EXPECT_EQ(FaultedStatus(clock, 0), 7u);
  EXPECT_EQ(clock.Value(TSimFaultKind::Delay), 100);
  EXPECT_FALSE(clock.Has(TSimFaultKind::LoseFragment));
  const TSimFaultPlan search = PlanFaults(faults, 4096);
  EXPECT_FALSE(search.Has(TSimFaultKind::Status));
  // The plain delay=100 and delay=50@4096 add up to 150.
  EXPECT_EQ(search.Value(TSimFaultKind::Delay), 150);
  EXPECT_TRUE(PlanFaults(faults, 4100).Has(TSimFaultKind::LoseFragment));
}

TEST(SimFaults, EveryKindReadsBackAsWrittenAndIsInTheHelp) {
  // The leading newline lets the first entry match "\n  " like the others.
  const std::string help = "\n" + FaultHelp();
  for (const TSimFaultInfo& k : SimFaultTable) {
    SCOPED_TRACE(k.Name);
    EXPECT_NE(help.find(std::string("\n  ") + k.Name), std::string::npos);
    std::vector<std::string> texts = {k.Name + std::string("@4096")};
    // The value tried is the kind's Min when that is above 7, and 7 otherwise.
    if (k.Value != TSimFaultValue::None) texts.push_back(k.Name + std::string("=") + std::to_string(k.Min > 7 ? k.Min : 7));
    // A kind that requires a value cannot be written as a bare name@4096, so that text is removed.
    if (k.Value == TSimFaultValue::Required) texts.erase(texts.begin());
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      TSimFault first, again;
      std::string error;
      ASSERT_TRUE(ParseFault(text, first, error)) << error;
      // DescribeFault's text must parse back to the same kind, value and message.
      ASSERT_TRUE(ParseFault(DescribeFault(first), again, error)) << DescribeFault(first) << ": " << error;
      EXPECT_EQ(again.Kind, k.Kind);
      EXPECT_EQ(again.Value, first.Value);
      EXPECT_EQ(again.Msg, first.Msg);
    }
  }
}

TEST(SimFaults, WhereSwitchesActAndHowTheLogNotesThem) {
  std::vector<TSimFault> faults;
  std::string error;
  for (const char* t : {"tcphang@26011", "http401@4096", "httpslow=100", "httpslow=50", "noreply", "delay=700@4096"}) {
    TSimFault f;
    ASSERT_TRUE(ParseFault(t, f, error)) << t;
    faults.push_back(f);
  }
  // Before a request is read, only the switches for every message count.
  const TSimFaultPlan before = PlanFaultsBeforeRequest(faults);
  // tcphang is tied to 26011, and before the request is read its message is unknown.
  EXPECT_FALSE(before.Has(TSimFaultKind::TcpHang));
  EXPECT_TRUE(before.Has(TSimFaultKind::NoReply));
  // The download has no message number: its switches count whatever their @MSG.
  const TSimFaultPlan http = PlanHttpFaults(faults);
  EXPECT_TRUE(http.Has(TSimFaultKind::Http401));
  // Both httpslow switches apply to the download, so 100 + 50 = 150.
  EXPECT_EQ(http.Value(TSimFaultKind::HttpSlow), 150);
  EXPECT_FALSE(http.Has(TSimFaultKind::NoReply));
  // A reply knows nothing of the download's switches.
  const TSimFaultPlan search = PlanFaults(faults, 4096);
  EXPECT_FALSE(search.Has(TSimFaultKind::Http401));
  // The note lists the active switches in brackets after a leading space; an empty plan gives an
  // empty note.
  EXPECT_EQ(search.Note(), " [fault: no reply, delay 700 ms]");
  EXPECT_EQ(TSimFaultPlan().Note(), "");
}

TSimFaultPlan Plan(const char* text) {
  TSimFault f;
  std::string error;
  EXPECT_TRUE(ParseFault(text, f, error)) << error;
  // Every switch is planned for message 4100, the reply built below.
  return PlanFaults({f}, 4100);
}

TEST(SimFaults, RepliesAreChangedAsTheSwitchSays) {
  TZudirirMsg reply;
  TFormZudirir::InitMsg(reply, 4100, 0);
  // Header 24 bytes plus 1000 words of 4 bytes each comes to 4024.
  for (uint32_t i = 0; i < 1000; ++i) TFormZudirir::AddWord(reply, i);  // 4024 bytes: three fragments
  const uint8_t mac[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  std::vector<uint8_t> w = FaultedWire(reply, Plan("status=9"));
  EXPECT_EQ(ReadWordLE(w.data() + MsgOffset::Status), 9u);
  // status changes one header word and leaves the size alone.
  EXPECT_EQ(w.size(), 4024u);

  // Padded beyond what a tool's reply buffer holds, with real bytes.
  w = FaultedWire(reply, Plan("oversize"));
  EXPECT_EQ(ReadWordLE(w.data() + MsgOffset::PayloadSize), 1048576u);
  EXPECT_EQ(w.size(), 24u + 1048576u);
  // A 1048576-byte payload is refused by the rule, like the 0xFFF00 case in the handler tests.
  EXPECT_EQ(AcceptReply(w.data(), static_cast<uint32_t>(w.size())), TReplyAcceptance::Ignored);

  // Cut short: the header still announces the whole payload.
  w = FaultedWire(reply, Plan("truncate"));
  // By default truncate keeps half of the 4024 bytes: 2012.
  EXPECT_EQ(w.size(), 2012u);
  EXPECT_EQ(ReadWordLE(w.data() + MsgOffset::PayloadSize), 4000u);
  EXPECT_EQ(AcceptReply(w.data(), static_cast<uint32_t>(w.size())), TReplyAcceptance::Incomplete);
  EXPECT_EQ(FaultedWire(reply, Plan("truncate=10")).size(), 10u);

  const std::vector<uint8_t> whole = FaultedWire(reply, Plan("delay=1"));
  // delay leaves the datagrams alone, so the reply is still split three ways.
  auto d = FaultedDatagrams(whole, mac, Plan("delay=1"));
  ASSERT_EQ(d.size(), 3u);
  d = FaultedDatagrams(whole, mac, Plan("losefrag"));
  ASSERT_EQ(d.size(), 2u);
  // losefrag with no value drops the last fragment, index 2, so the second datagram left is index
  // 1.
  EXPECT_EQ(ReadWordLE(d[1].data() + FragmentOffset::FragmentIndex), 1u);  // the last one is missing
  d = FaultedDatagrams(whole, mac, Plan("losefrag=0"));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(ReadWordLE(d[0].data() + FragmentOffset::FragmentIndex), 1u);
  // Index 5 is beyond the three fragments, so none is lost.
  EXPECT_EQ(FaultedDatagrams(whole, mac, Plan("losefrag=5")).size(), 3u);
}

}  // namespace
