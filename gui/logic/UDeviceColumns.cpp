// The device list's cells to and from a camera's record.

#include "UDeviceColumns.h"

#include <charconv>

std::string DeviceCellText(const TDeviceInfo& device, TDeviceColumn column) {
  const TDeviceColumnRow& c = DeviceColumns[static_cast<size_t>(column)];
  if (c.Text) return device.*c.Text;
  if (c.Number) return std::to_string(device.*c.Number);
  return std::string();
}

void TakeDeviceCellText(TDeviceInfo& device, TDeviceColumn column, const std::string& text) {
  const TDeviceColumnRow& c = DeviceColumns[static_cast<size_t>(column)];
  if (c.Text) {
    device.*c.Text = text;
  } else if (c.Number) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    device.*c.Number = error == std::errc() && at == end ? value : 0;
  }
}
