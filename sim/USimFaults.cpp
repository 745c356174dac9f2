/*
 * Parses fault switches written as KIND[=VALUE][@MSG], writes them back as text, and merges the
 * ones that apply into a per-kind TSimFaultPlan. ParseFault resolves the @MSG part by name or
 * number, then finds the kind in SimFaultTable and checks its value against that row. The Plan
 * functions filter a switch list by area and message number and merge matching switches through
 * TSimFaultPlan::Add. FaultedWire and FaultedDatagrams apply the plan's status, oversize, truncate
 * and losefrag to a reply's bytes.
 */
#include "USimFaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>

#include "USimIds.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads decimal, or hex after "0x", and the whole text must be consumed: "0x10" gives 16, "12ab"
// is rejected. "0x" alone fails, because it is read as decimal.
bool ParseNumber(std::string_view text, int64_t& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

struct TMsgName {
  const char* Name;
  uint32_t Number;
};
// Lets @MSG name a message; a name matches with or without its "msg_" prefix.
constexpr TMsgName MsgNames[] = {
    {"msg_device_info", MSG_DEVICE_INFO},     {"msg_reboot", MSG_REBOOT},
    {"msg_read_file", MSG_READ_FILE},         {"msg_get_errors", MSG_GET_ERRORS},
    {"msg_erase_errors", MSG_ERASE_ERRORS},   {"msg_write_file", MSG_WRITE_FILE},
    {"msg_list_files", MSG_LIST_FILES},       {"msg_get_image", MSG_GET_IMAGE},
    {"msg_set_date_time", MSG_SET_DATE_TIME}, {"msg_get_date_time", MSG_GET_DATE_TIME},
    {"msg_transit", MSG_TRANSIT},
};

}  // namespace

bool ParseFault(std::string_view text, TSimFault& fault, std::string& error) {
  TSimFault f;
  std::string_view body = text;
  if (const size_t at = body.find('@'); at != std::string_view::npos) {
    // The message part is lower-cased, so MSG_GET_DATE_TIME and get_date_time both match.
    const std::string msg = Lower(body.substr(at + 1));
    body = body.substr(0, at);
    int64_t number = 0;
    bool found = false;
    for (const TMsgName& m : MsgNames)
      if (msg == m.Name || msg == std::string(m.Name).substr(4)) {
        f.Msg = m.Number;
        found = true;
      }
    if (!found) {
      // Message 0 means every message, so only 1..0xFFFFFFFF is accepted as an explicit number.
      if (!ParseNumber(msg, number) || number <= 0 || number > 0xFFFFFFFFLL) {
        error = "unknown message '" + std::string(text.substr(at + 1)) + "' in fault '" + std::string(text) + "'";
        return false;
      }
      f.Msg = static_cast<uint32_t>(number);
    }
  }
  std::string_view name = body;
  std::string_view value;
  bool hasValue = false;
  if (const size_t eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    hasValue = true;
  }
  const std::string lname = Lower(name);
  // Names match case-insensitively. Value starts at the row's default, so a bare "status" carries
  // 1.
  for (const TSimFaultInfo& k : SimFaultTable) {
    if (lname != k.Name) continue;
    f.Kind = k.Kind;
    f.Value = k.Default;
    if (hasValue && k.Value == TSimFaultValue::None) {
      error = "fault '" + lname + "' takes no value";
      return false;
    }
    if (!hasValue && k.Value == TSimFaultValue::Required) {
      error = "fault '" + lname + "' needs a value (" + lname + k.ValueSyntax + ")";
      return false;
    }
    // Any text after '=' must parse and fall within the row's range; "losefrag=-1" passes, since
    // that row accepts negatives.
    if (hasValue && (!ParseNumber(value, f.Value) || f.Value < k.Min || f.Value > k.Max)) {
      error = "bad value '" + std::string(value) + "' in fault '" + std::string(text) + "'";
      // The range is only spelled out when it is narrower than 0 to the int64 maximum.
      if (k.Min > 0 || k.Max < std::numeric_limits<int64_t>::max())
        error += " (" + std::to_string(k.Min) + " to " + std::to_string(k.Max) + ")";
      return false;
    }
    fault = f;
    return true;
  }
  // Reached only when no row has this name.
  error = "unknown fault '" + std::string(name) + "'";
  return false;
}

// The message is written back as a number even if a name was given.
std::string DescribeFault(const TSimFault& f) {
  const TSimFaultInfo& k = SimFaultInfo(f.Kind);
  std::string s = k.Name;
  // A negative value stands for the default's meaning (the last fragment,
  // half of the reply) and is not written.
  if (k.Value != TSimFaultValue::None && f.Value >= 0) s += "=" + std::to_string(f.Value);
  if (f.Msg) s += "@" + std::to_string(f.Msg);
  return s;
}

std::string FaultHelp() {
  std::string text;
  for (const TSimFaultInfo& k : SimFaultTable) {
    std::string head = std::string("  ") + k.Name + k.ValueSyntax;
    // Pads the name and syntax to 18 columns, always leaving at least one space before the help
    // text.
    head.resize(std::max<size_t>(head.size() + 1, 18), ' ');
    text += head + k.Help + "\n";
  }
  return text +
         "Add @MSG (a number such as 26011, or a name such as MSG_GET_DATE_TIME) to limit a\n"
         "switch to one message.\n";
}

bool TSimFaultPlan::Any() const {
  return std::any_of(Values_.begin(), Values_.end(), [](const std::optional<int64_t>& v) { return v.has_value(); });
}

// Sum rows add up ("delay=300" plus "delay=400" gives 700); for every other row, the last switch
// wins.
void TSimFaultPlan::Add(const TSimFault& fault) {
  std::optional<int64_t>& v = Values_[Index(fault.Kind)];
  if (v && SimFaultInfo(fault.Kind).Combine == TSimFaultCombine::Sum)
    *v += fault.Value;
  else
    v = fault.Value;
}

// Notes appear in table order, whatever order the switches were given in.
std::string TSimFaultPlan::Note() const {
  std::string s;
  for (const TSimFaultInfo& k : SimFaultTable)
    if (Has(k.Kind)) s += (s.empty() ? "" : ", ") + k.Note(Value(k.Kind));
  return s.empty() ? s : " [fault: " + s + "]";
}

namespace {

template <class Takes>
TSimFaultPlan Plan(const std::vector<TSimFault>& faults, TSimFaultArea area, Takes takes) {
  TSimFaultPlan p;
  for (const TSimFault& f : faults)
    if (SimFaultInfo(f.Kind).Area == area && takes(f)) p.Add(f);
  return p;
}

}  // namespace

TSimFaultPlan PlanFaults(const std::vector<TSimFault>& faults, uint32_t msgNumber) {
  // Switches without @MSG (Msg 0) apply to every message.
  return Plan(faults, TSimFaultArea::Reply, [&](const TSimFault& f) { return f.Msg == 0 || f.Msg == msgNumber; });
}

TSimFaultPlan PlanFaultsBeforeRequest(const std::vector<TSimFault>& faults) {
  return Plan(faults, TSimFaultArea::Reply, [](const TSimFault& f) { return f.Msg == 0; });
}

TSimFaultPlan PlanHttpFaults(const std::vector<TSimFault>& faults) {
  // The download has no message number, so every Http switch is taken.
  return Plan(faults, TSimFaultArea::Http, [](const TSimFault&) { return true; });
}

uint32_t FaultedStatus(const TSimFaultPlan& plan, uint32_t status) {
  return plan.Has(TSimFaultKind::Status) ? static_cast<uint32_t>(plan.Value(TSimFaultKind::Status)) : status;
}

// The reply is taken by value, so the padding never touches the caller's message. An unset kind
// reads as 0, so oversize only ever grows a payload.
std::vector<uint8_t> FaultedWire(TZudirirMsg reply, const TSimFaultPlan& plan) {
  reply.Status = FaultedStatus(plan, reply.Status);
  const int64_t oversizeTo = plan.Value(TSimFaultKind::Oversize);
  if (oversizeTo > 0 && static_cast<uint64_t>(oversizeTo) > reply.PayloadSize) {
    // The size is capped at 16 MiB and rounded down to a multiple of 4, because Payload holds
    // 4-byte words: 1000001 becomes 1000000 bytes, or 250000 words.
    const uint32_t size = static_cast<uint32_t>(std::min<int64_t>(oversizeTo, int64_t{16} << 20)) & ~3u;
    reply.Payload.resize(size / 4, 0);
    reply.PayloadSize = size;
  }
  std::vector<uint8_t> wire = SerializeMsg(reply);
  if (plan.Has(TSimFaultKind::Truncate)) {
    const int64_t to = plan.Value(TSimFaultKind::Truncate);
    // A negative length means half: a 100-byte wire keeps 50. At least one byte is always kept,
    // and a length at or past the end leaves the wire whole.
    const size_t keep = to >= 0 ? static_cast<size_t>(to) : wire.size() / 2;
    if (keep < wire.size()) wire.resize(std::max<size_t>(keep, 1));
  }
  return wire;
}

std::vector<std::vector<uint8_t>> FaultedDatagrams(const std::vector<uint8_t>& wire,
                                                   const uint8_t targetMac[8],
                                                   const TSimFaultPlan& plan) {
  std::vector<std::vector<uint8_t>> datagrams = FragmentMessage(wire, targetMac);
  if (plan.Has(TSimFaultKind::LoseFragment) && !datagrams.empty()) {
    const int64_t lost = plan.Value(TSimFaultKind::LoseFragment);
    // Any negative value picks the last fragment (of 3 datagrams, index 2); an index past the end
    // drops nothing.
    const int64_t index = lost < 0 ? static_cast<int64_t>(datagrams.size()) - 1 : lost;
    if (index < static_cast<int64_t>(datagrams.size())) datagrams.erase(datagrams.begin() + index);
  }
  return datagrams;
}
