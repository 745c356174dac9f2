// The camera state columns of the device list.

#include "UDeviceStatus.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

#include "UParamIds.h"

namespace {

// The lowest int64_t, so a row without the value sorts at or before every row that has one when
// the column is in ascending order.
constexpr int64_t Missing = std::numeric_limits<int64_t>::min();

// Two digits, as clocks show them.
std::string TwoDigits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The switch picks which optional member the record fills; any id it does not list returns at once
// and leaves status untouched.
void StoreStatusParam(const TZudirirParam& param, TDeviceStatus& status) {
  std::optional<int32_t> TDeviceStatus::*field = nullptr;
  switch (param.Id) {
    case PARAM_FIRMWARE_VERSION_HIGH: field = &TDeviceStatus::FirmwareHigh; break;
    case PARAM_FIRMWARE_VERSION_LOW: field = &TDeviceStatus::FirmwareLow; break;
    case PARAM_BOARD_CODE: field = &TDeviceStatus::BoardCode; break;
    case PARAM_BOARD_REVISION: field = &TDeviceStatus::BoardRevision; break;
    case PARAM_TEMPERATURE: field = &TDeviceStatus::Temperature; break;
    case PARAM_CPU_UPTIME: field = &TDeviceStatus::Uptime; break;
    default: return;
  }
  // A shorter value would borrow its word from the next record.
  if (param.HeldLength() < 4) return;
  // The unsigned wire word is kept bit for bit as int32_t; UptimeText and UptimeKey read it back
  // as unsigned.
  status.*field = static_cast<int32_t>(param.Word(0));
}

std::string FirmwareText(const TDeviceStatus& s) {
  if (!s.FirmwareHigh) return std::string();
  // FirmwareHigh packs major and minor as major * 100 + minor: 402 gives "4.2", and with
  // FirmwareLow 1187 the text is "4.2.1187".
  const int32_t major = *s.FirmwareHigh / 100;
  const int32_t minor = *s.FirmwareHigh % 100;
  const std::string version = std::to_string(major) + "." + std::to_string(minor);
  return s.FirmwareLow ? version + "." + std::to_string(*s.FirmwareLow) : version;
}

std::string BoardText(const TDeviceStatus& s) {
  if (!s.BoardCode) return std::string();
  char code[16];
  // At least four uppercase hex digits, zero-padded: 3360 gives "0D20". A negative code prints its
  // 32-bit pattern, so -1 gives "FFFFFFFF", which the 16-byte buffer holds.
  std::snprintf(code, sizeof code, "%04" PRIX32, static_cast<uint32_t>(*s.BoardCode));
  return s.BoardRevision ? std::string(code) + " rev. " + std::to_string(*s.BoardRevision) : std::string(code);
}

std::string TemperatureText(const TDeviceStatus& s) {
  // "\xB0" is the degree sign in the tools' 8-bit code page.
  return s.Temperature ? std::to_string(*s.Temperature) + " \xB0" "C" : std::string();
}

std::string UptimeText(const TDeviceStatus& s) {
  if (!s.Uptime) return std::string();
  // The word is unsigned on the wire; a camera up for 68 years is not expected.
  const auto seconds = static_cast<int64_t>(static_cast<uint32_t>(*s.Uptime));
  // 183845 seconds is 2 days (172800) plus 11045 seconds, which is 3 h 4 min 5 s, so the text is
  // "2d 03:04:05". Under a day, the "d" part is left out.
  const int64_t days = seconds / 86400;
  const std::string time = TwoDigits(seconds % 86400 / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" +
                           TwoDigits(seconds % 60);
  return days > 0 ? std::to_string(days) + "d " + time : time;
}

int64_t FirmwareKey(const TDeviceStatus& s) {
  if (!s.FirmwareHigh) return Missing;
  // The major and minor number fills the upper 32 bits and the build fills the lower 32, read
  // unsigned. A missing build counts as 0, so "4.2" sorts just before "4.2.1".
  return int64_t{*s.FirmwareHigh} * (int64_t{1} << 32) + (s.FirmwareLow ? static_cast<uint32_t>(*s.FirmwareLow) : 0);
}

int64_t BoardKey(const TDeviceStatus& s) {
  if (!s.BoardCode) return Missing;
  return int64_t{static_cast<uint32_t>(*s.BoardCode)} * (int64_t{1} << 32) +
         (s.BoardRevision ? static_cast<uint32_t>(*s.BoardRevision) : 0);
}

int64_t TemperatureKey(const TDeviceStatus& s) { return s.Temperature ? *s.Temperature : Missing; }

// The key reads the word unsigned, as UptimeText does, so a word above 2^31 sorts as a long uptime
// rather than a negative one.
int64_t UptimeKey(const TDeviceStatus& s) { return s.Uptime ? static_cast<uint32_t>(*s.Uptime) : Missing; }
