// The identifier table and the naming of one record.

#include "UParamNames.h"

#include <cctype>
#include <iterator>

namespace {

// One row per identifier of the catalogue, in its order.
#define ZUDIRIR_PARAM_ROW(constant, number, name, kind, scope) {constant, name, TParamKind::kind, TParamScope::scope},
// Each catalogue row expands to {Id, Name, Kind, Scope}. The Id comes from the row's own constant,
// so the table and the constants cannot hold different numbers.
constexpr TParamName Table[] = {ZUDIRIR_PARAM_IDS(ZUDIRIR_PARAM_ROW)};
#undef ZUDIRIR_PARAM_ROW

// Every pair is compared at compile time; a repeated number fails the static_assert below and
// stops the build.
constexpr bool IdsAreUnique() {
  for (size_t i = 0; i < std::size(Table); ++i)
    for (size_t j = i + 1; j < std::size(Table); ++j)
      if (Table[i].Id == Table[j].Id) return false;
  return true;
}
static_assert(IdsAreUnique(), "an identifier appears twice in the catalogue");

}  // namespace

std::span<const TParamName> ParamNameTable() { return Table; }

const TParamName* FindParamName(uint32_t id, TParamTool tool) {
  // This is a linear search, and since ids are unique the first match is the only one. A TestTool
  // row requested by the console returns nullptr, so the console treats it as unlisted.
  for (const TParamName& row : Table) {
    if (row.Id != id) continue;
    if (row.Scope == TParamScope::TestTool && tool == TParamTool::Console) return nullptr;
    return &row;
  }
  return nullptr;
}

bool IsSerialNumberId(uint32_t id) {
  return id == PARAM_LEGACY_SERIAL_NUMBER || id == PARAM_SERIAL_NUMBER || id == PARAM_TRANSIT_SERIAL_NUMBER;
}

bool IsDescriptionId(uint32_t id) { return id == PARAM_LEGACY_DESCRIPTION || id == PARAM_DESCRIPTION; }

std::string RewriteDescription(const std::string& input) {
  std::string text = input;
  const size_t at = text.find(" RovevOvu");
  // erase stops at the end of the text when fewer characters follow.
  if (at != std::string::npos) text.erase(at, 24);  // the space, the word and 15 more characters
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Matching is done in upper case, and the replacement is always "ANPR". The four matched
    // characters are skipped, so output is never rescanned: "xdozu" gives "xANPR".
    if (i + 4 <= text.size() && std::toupper(static_cast<unsigned char>(text[i])) == 'D' &&
        std::toupper(static_cast<unsigned char>(text[i + 1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(text[i + 2])) == 'Z' &&
        std::toupper(static_cast<unsigned char>(text[i + 3])) == 'U') {
      out += "ANPR";
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

TNamedParam NameParam(const TZudirirParam& p, TParamTool tool) {
  TNamedParam named;
  const TParamName* row = FindParamName(p.Id, tool);
  if (row == nullptr) {
    // The id is cast to signed, so ids of 2^31 and above show as negative; the value is shown as
    // hex through ParamData.
    named.Name = std::to_string(static_cast<int32_t>(p.Id));  // "%d"
    named.Value = ParamData(p);
    return named;
  }
  named.Known = true;
  named.Kind = row->Kind;
  // A serial number of 0 names nothing: the record stays nameless and empty.
  if (IsSerialNumberId(p.Id) && p.Word(0) == 0) return named;
  named.Name = row->Name;
  switch (row->Kind) {
    case TParamKind::String: named.Value = ParamString(p); break;
    case TParamKind::Integer: named.Value = ParamInteger(p); break;
    case TParamKind::IPAddress: named.Value = ParamIPAddress(p); break;
    case TParamKind::MACAddress: named.Value = ParamMACAddress(p); break;
    case TParamKind::Point: named.Value = ParamPoint(p); break;
    case TParamKind::Data: named.Value = ParamData(p); break;
    // Fields that form no valid date or time throw EConvertError out of NameParam.
    case TParamKind::DateTime: named.Value = ParamDateTime(p, named.DateTime); break;
    case TParamKind::Image: break;  // shown by the caller, not as text
  }
  // This runs after decoding, on the decoded text, whichever decoder produced it.
  if (IsDescriptionId(p.Id)) named.Value = RewriteDescription(named.Value);
  return named;
}
