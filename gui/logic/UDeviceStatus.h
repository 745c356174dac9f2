#pragma once
// What a device information reply tells of a camera besides its identity and
// network: firmware, board, temperature and uptime. The device list shows
// these in columns of their own (hidden at first); nothing else uses them.

#include <cstdint>
#include <optional>
#include <string>

#include "UHandleZudirir.h"

struct TDeviceStatus {
  std::optional<int32_t> FirmwareHigh;  // major * 100 + minor
  std::optional<int32_t> FirmwareLow;   // build
  std::optional<int32_t> BoardCode;
  std::optional<int32_t> BoardRevision;
  std::optional<int32_t> Temperature;   // degrees Celsius
  std::optional<int32_t> Uptime;        // seconds
  bool operator==(const TDeviceStatus&) const = default;
};

// Takes param into status when it is one of the records above and holds a
// whole value word; any other record leaves status as it is.
void StoreStatusParam(const TZudirirParam& param, TDeviceStatus& status);

// The cells' texts; empty when the reply did not carry the value.
std::string FirmwareText(const TDeviceStatus& status);     // "4.2.1187"
std::string BoardText(const TDeviceStatus& status);        // "0D20 rev. 3"
std::string TemperatureText(const TDeviceStatus& status);  // "45 °C" (8-bit text)
std::string UptimeText(const TDeviceStatus& status);       // "2d 03:04:05", "00:00:59"
// What the columns sort by: the value as a number (the firmware as major,
// minor, build), or the lowest number when it is missing.
int64_t FirmwareKey(const TDeviceStatus& status);
int64_t BoardKey(const TDeviceStatus& status);
int64_t TemperatureKey(const TDeviceStatus& status);
int64_t UptimeKey(const TDeviceStatus& status);
