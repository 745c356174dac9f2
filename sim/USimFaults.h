#pragma once
// Fault switches: per camera and per message number, a camera can be told to
// misbehave in the ways the tools must survive. Written on the command line
// and in the config file as KIND[=VALUE][@MSG], for example "status=5@26011",
// "noreply@4096", "losefrag", "httpslow=4000".
//
// Every kind is one row of SimFaultTable below: its name, its value,
// its line of --help, its note in the log and how several switches of it add
// up. The parser (command line and config file), --help and the log read that
// row; what a kind does is done in one place, where the camera acts on it:
// the reply bytes below (status, oversize, truncate, losefrag), the TCP
// session and the UDP answer of USimServer (noreply, delay, tcpclose,
// tcphang) and the backup download (http401, httpslow).
//
// Adding a kind: its enumerator and its row here, and the code that acts on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "UZudirir.h"

enum class TSimFaultKind {
  Status,        // the reply carries this non-zero Status
  NoReply,       // the request is read and not answered
  Delay,         // the reply leaves this many milliseconds late
  LoseFragment,  // one UDP fragment of the reply is not sent (Value: its index, -1 the last)
  Oversize,      // the reply is padded to this many payload bytes (more than a tool can hold)
  Truncate,      // only this many bytes of the reply leave (-1: half of it); TCP then closes
  TcpClose,      // the TCP connection is closed without a reply
  TcpHang,       // the TCP connection is accepted and never answered
  Http401,       // the backup download always answers 401
  HttpSlow,      // the backup download answers this many milliseconds late
};
inline constexpr size_t SimFaultKindCount = static_cast<size_t>(TSimFaultKind::HttpSlow) + 1;

// Whether a switch is written with a value.
enum class TSimFaultValue { None, Optional, Required };
// How two switches of one kind that hit the same message combine.
enum class TSimFaultCombine { Last, Sum };
// What a switch acts on: a reply to a request (UDP or TCP), or the backup download.
enum class TSimFaultArea { Reply, Http };

// One row of the table.
struct TSimFaultInfo {
  TSimFaultKind Kind;
  const char* Name;    // as written, lower case
  TSimFaultValue Value;
  const char* ValueSyntax;  // as --help writes the value: "[=N]", "=MS", ""
  int64_t Default;     // the value when none is written
  int64_t Min, Max;    // values accepted
  TSimFaultCombine Combine;
  TSimFaultArea Area;
  const char* Help;    // the rest of its --help line
  // The log's note for a switch with this value ("delay 700 ms").
  std::string (*Note)(int64_t value);
};

inline constexpr uint32_t OversizePayload = 1048576;  // one more header than a tool's buffer holds

namespace SimFaultRows {
using K = TSimFaultKind;
using V = TSimFaultValue;
using C = TSimFaultCombine;
using A = TSimFaultArea;
inline constexpr int64_t Big = std::numeric_limits<int64_t>::max();

// clang-format off
inline constexpr TSimFaultInfo Table[] = {
  // kind         name        value        syntax  default          min, max           combine  area
  {K::Status,       "status",   V::Optional, "[=N]",  1,               1, 0xFFFFFFFFLL,   C::Last, A::Reply,
   "the reply carries Status N (default 1)",
   [](int64_t v) { return "status " + std::to_string(v); }},
  {K::NoReply,      "noreply",  V::None,     "",      0,               0, 0,              C::Last, A::Reply,
   "the request is not answered",
   [](int64_t) { return std::string("no reply"); }},
  {K::Delay,        "delay",    V::Required, "=MS",   0,               0, Big,            C::Sum,  A::Reply,
   "the reply leaves MS milliseconds late",
   [](int64_t v) { return "delay " + std::to_string(v) + " ms"; }},
  // A negative index stands for the last fragment.
  {K::LoseFragment, "losefrag", V::Optional, "[=I]",  -1,              -Big - 1, Big,     C::Last, A::Reply,
   "UDP fragment I of the reply is not sent (default: the last)",
   [](int64_t v) { return v < 0 ? std::string("last fragment lost") : "fragment " + std::to_string(v) + " lost"; }},
  {K::Oversize,     "oversize", V::Optional, "[=N]",  OversizePayload, 0, Big,            C::Last, A::Reply,
   "the reply is padded to N payload bytes (default 1048576)",
   [](int64_t v) { return "padded to " + std::to_string(v) + " payload bytes"; }},
  // A negative length stands for half of the reply.
  {K::Truncate,     "truncate", V::Optional, "[=N]",  -1,              0, Big,            C::Last, A::Reply,
   "only N bytes of the reply leave (default: half); TCP then closes",
   [](int64_t) { return std::string("truncated"); }},
  {K::TcpClose,     "tcpclose", V::None,     "",      0,               0, 0,              C::Last, A::Reply,
   "the TCP connection is closed without a reply",
   [](int64_t) { return std::string("closed without reply"); }},
  {K::TcpHang,      "tcphang",  V::None,     "",      0,               0, 0,              C::Last, A::Reply,
   "the TCP connection is accepted and never answered",
   [](int64_t) { return std::string("never answers"); }},
  {K::Http401,      "http401",  V::None,     "",      0,               0, 0,              C::Last, A::Http,
   "the backup download always answers 401",
   [](int64_t) { return std::string("always 401"); }},
  {K::HttpSlow,     "httpslow", V::Optional, "[=MS]", 5000,            0, Big,            C::Sum,  A::Http,
   "the backup download answers MS milliseconds late (default 5000)",
   [](int64_t v) { return "answers " + std::to_string(v) + " ms late"; }},
};
// clang-format on

constexpr bool RowsFollowTheKinds() {
  if (std::size(Table) != SimFaultKindCount) return false;
  for (size_t i = 0; i < std::size(Table); ++i)
    if (static_cast<size_t>(Table[i].Kind) != i) return false;
  return true;
}
static_assert(RowsFollowTheKinds(), "one row per fault kind, in the order of TSimFaultKind");
}  // namespace SimFaultRows

// The table: one row per kind, in the order of TSimFaultKind.
inline constexpr std::span<const TSimFaultInfo> SimFaultTable = SimFaultRows::Table;
inline const TSimFaultInfo& SimFaultInfo(TSimFaultKind kind) { return SimFaultTable[static_cast<size_t>(kind)]; }

struct TSimFault {
  TSimFaultKind Kind = TSimFaultKind::NoReply;
  uint32_t Msg = 0;   // message number it applies to; 0 for every message
  int64_t Value = 0;
};

bool ParseFault(std::string_view text, TSimFault& fault, std::string& error);
// The switch as it would be written ("delay=700@4096").
std::string DescribeFault(const TSimFault& fault);
// The help text listing every switch, one line each.
std::string FaultHelp();

// What the switches that apply to one message say, combined: per kind,
// whether a switch is on and its value.
class TSimFaultPlan {
public:
  bool Has(TSimFaultKind kind) const { return Values_[Index(kind)].has_value(); }
  // The combined value; 0 when the kind is off.
  int64_t Value(TSimFaultKind kind) const { return Values_[Index(kind)].value_or(0); }
  bool Any() const;
  // Adds one switch, combined with those before as its row says.
  void Add(const TSimFault& fault);
  // " [fault: status 5, delay 700 ms]" for the log, or "" when none is on.
  std::string Note() const;

private:
  static size_t Index(TSimFaultKind kind) { return static_cast<size_t>(kind); }
  std::array<std::optional<int64_t>, SimFaultKindCount> Values_{};
};

// The reply switches that apply to one message.
TSimFaultPlan PlanFaults(const std::vector<TSimFault>& faults, uint32_t msgNumber);
// The reply switches given for every message: what a camera does before it
// has read which message comes.
TSimFaultPlan PlanFaultsBeforeRequest(const std::vector<TSimFault>& faults);
// The backup download's switches; the download carries no message number,
// so a switch's @MSG is not looked at.
TSimFaultPlan PlanHttpFaults(const std::vector<TSimFault>& faults);

// The Status a reply leaves with.
uint32_t FaultedStatus(const TSimFaultPlan& plan, uint32_t status);
// The reply's wire bytes with the Status and oversize switches applied, cut
// short by the truncate switch.
std::vector<uint8_t> FaultedWire(TZudirirMsg reply, const TSimFaultPlan& plan);
// The UDP datagrams of wire bytes, without the fragment the plan loses.
std::vector<std::vector<uint8_t>> FaultedDatagrams(const std::vector<uint8_t>& wire,
                                                   const uint8_t targetMac[8],
                                                   const TSimFaultPlan& plan);
