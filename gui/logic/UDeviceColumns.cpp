// The device list's cells to and from a camera's record.

#include "UDeviceColumns.h"

#include <charconv>

// A text field is returned as it is and a number in decimal. A status column is worded by
// UDeviceStatus. A flag column reaches the switch with None and gives an empty text.
std::string DeviceCellText(const TDeviceInfo& device, const TDeviceStatus& status, TDeviceColumn column) {
  const TDeviceColumnRow& c = DeviceColumns[static_cast<size_t>(column)];
  if (c.Text) return device.*c.Text;
  if (c.Number) return std::to_string(device.*c.Number);
  switch (c.Status) {
    case TStatusField::Firmware: return FirmwareText(status);
    case TStatusField::Board: return BoardText(status);
    case TStatusField::Temperature: return TemperatureText(status);
    case TStatusField::Uptime: return UptimeText(status);
    case TStatusField::None: break;
  }
  return std::string();
}

// Only status columns have a key; every other column sorts by its text, number or check box.
int64_t DeviceCellKey(const TDeviceStatus& status, TDeviceColumn column) {
  switch (DeviceColumns[static_cast<size_t>(column)].Status) {
    case TStatusField::Firmware: return FirmwareKey(status);
    case TStatusField::Board: return BoardKey(status);
    case TStatusField::Temperature: return TemperatureKey(status);
    case TStatusField::Uptime: return UptimeKey(status);
    case TStatusField::None: break;
  }
  return 0;
}

void TakeDeviceCellText(TDeviceInfo& device, TDeviceColumn column, const std::string& text) {
  const TDeviceColumnRow& c = DeviceColumns[static_cast<size_t>(column)];
  if (c.Text) {
    device.*c.Text = text;
  } else if (c.Number) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must parse: "", " 12", "12a" and "+5" all store 0. A flag or status column is
    // left unchanged.
    device.*c.Number = error == std::errc() && at == end ? value : 0;
  }
}

namespace {

// Only spaces and tabs are trimmed; a text of nothing else becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, so "ip ADDRESS" matches "IP address".
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string ShownColumnsSetting(const std::vector<bool>& shown) {
  std::string setting;
  // Entries beyond the column count are ignored. Showing SN and IP address gives "SN,IP address".
  for (size_t c = 0; c < DeviceColumnCount && c < shown.size(); ++c) {
    if (!shown[c]) continue;
    if (!setting.empty()) setting += ',';
    setting += DeviceColumns[c].Header;
  }
  return setting;
}

std::vector<bool> ShownColumnsFromSetting(const std::string& setting) {
  std::vector<bool> shown(DeviceColumnCount, false);
  bool any = false;
  size_t start = 0;
  // The <= also reads the empty piece after a trailing comma; an empty setting yields one empty
  // name that matches no header.
  while (start <= setting.size()) {
    size_t end = setting.find(',', start);
    if (end == std::string::npos) end = setting.size();
    const std::string name = Trimmed(setting.substr(start, end - start));
    for (size_t c = 0; c < DeviceColumnCount; ++c) {
      if (SameName(name, DeviceColumns[c].Header)) {
        shown[c] = true;
        any = true;
      }
    }
    start = end + 1;
  }
  // When no known header is named, the table's own Shown choices apply.
  if (!any) {
    for (size_t c = 0; c < DeviceColumnCount; ++c) shown[c] = DeviceColumns[c].Shown;
  }
  return shown;
}
