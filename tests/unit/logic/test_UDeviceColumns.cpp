/*
 * Checks the device list columns. They turn TDeviceInfo and TDeviceStatus into cell text, read
 * edited text back, give sort keys, store status records and save which columns are shown. The
 * expected texts are indexed by column value, and DeviceColumns[c] is read as column c's row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UDeviceColumns.h"
#include "UParamIds.h"

namespace {

// Fills every field that has a column. The negative serial and the 0xE9 host name byte are shown
// and read back unchanged.
TDeviceInfo Camera() {
  TDeviceInfo d;
  d.SerialNumber = -1200;
  d.Dhcp = true;
  d.MacAddress = "00-0A-1B-2C-3D-4E";
  d.IpAddress = "10.0.0.12";
  d.Netmask = "255.255.0.0";
  d.Gateway = "10.0.0.254";
  d.HostName = "gate\xE9";
  d.Description = "ANPR unit";
  return d;
}

TEST(DeviceColumns, EveryColumnShowsItsFieldAndTakesItBack) {
  const TDeviceInfo camera = Camera();
  TDeviceStatus status;
  status.FirmwareHigh = 402;
  status.FirmwareLow = 1187;
  status.BoardCode = 0x0D20;
  status.BoardRevision = 3;
  status.Temperature = -5;
  status.Uptime = 2 * 86400 + 3 * 3600 + 4 * 60 + 5;
  // FirmwareHigh splits into hundreds and remainder, so 402 shows as 4.2, followed by FirmwareLow.
  // The board code shows as four hex digits with its revision, and the temperature ends in the
  // degree byte 0xB0. 2*86400+3*3600+4*60+5 seconds shows as 2d 03:04:05. The second column, DHCP,
  // shows no text.
  const std::string expected[DeviceColumnCount] = {
      "-1200",     "",         "10.0.0.12",   "255.255.0.0", "10.0.0.254", "00-0A-1B-2C-3D-4E", "gate\xE9",
      "ANPR unit", "4.2.1187", "0D20 rev. 3", "-5 \xB0" "C", "2d 03:04:05"};
  TDeviceInfo back;
  back.DeviceTime = 42.5;  // not a column: left as it is
  for (int c = 0; c < DeviceColumnCount; ++c) {
    const auto column = static_cast<TDeviceColumn>(c);
    SCOPED_TRACE(DeviceColumns[c].Header);
    EXPECT_EQ(DeviceCellText(camera, status, column), expected[c]);
    // Each column writes only its own field, so afterwards back holds every text field of camera,
    // but not the check box.
    TakeDeviceCellText(back, column, DeviceCellText(camera, status, column));
  }
  EXPECT_EQ(back.SerialNumber, camera.SerialNumber);
  EXPECT_FALSE(back.Dhcp);  // a check box is no text
  EXPECT_EQ(back.MacAddress, camera.MacAddress);
  EXPECT_EQ(back.IpAddress, camera.IpAddress);
  EXPECT_EQ(back.Netmask, camera.Netmask);
  EXPECT_EQ(back.Gateway, camera.Gateway);
  EXPECT_EQ(back.HostName, camera.HostName);
  EXPECT_EQ(back.Description, camera.Description);
  EXPECT_EQ(back.DeviceTime, 42.5);
}

TEST(DeviceColumns, SerialNumberTextThatIsNoNumberReadsAsZero) {
  // A leading blank, trailing letters, an eleven-digit value or no digits at all sets the serial
  // to 0 instead of keeping 7.
  for (const char* text : {"", "12a", " 12", "99999999999", "x"}) {
    SCOPED_TRACE(text);
    TDeviceInfo d;
    d.SerialNumber = 7;
    TakeDeviceCellText(d, colSN, text);
    EXPECT_EQ(d.SerialNumber, 0);
  }
}

// What a reply did not carry shows as nothing and sorts first; uptime is
// shown as days and a clock, and sorts by seconds, not by its text.
TEST(DeviceColumns, StatusColumnsWithPartsMissing) {
  TDeviceStatus none;
  TDeviceStatus partial;
  partial.FirmwareHigh = 1003;  // 10.3, no build
  partial.BoardCode = 0xBEEF;   // no revision
  partial.Uptime = 59;
  TDeviceStatus later = partial;
  later.Uptime = 86400;
  struct Case {
    TDeviceColumn column;
    const char* empty;
    const char* partial;
  } cases[] = {
      {colFIRMWARE, "", "10.3"},
      {colBOARD, "", "BEEF"},
      {colTEMPERATURE, "", ""},
      {colUPTIME, "", "00:00:59"},
  };
  const TDeviceInfo device;
  // A status with no values shows nothing in each column, and its key is no greater than the
  // partial status's key, so missing values sort first. Temperature stays empty in both.
  for (const Case& c : cases) {
    SCOPED_TRACE(DeviceColumns[c.column].Header);
    EXPECT_EQ(DeviceCellText(device, none, c.column), c.empty);
    EXPECT_EQ(DeviceCellText(device, partial, c.column), c.partial);
    EXPECT_LE(DeviceCellKey(none, c.column), DeviceCellKey(partial, c.column));
  }
  // The day part appears only from a whole day up, which is why 59 seconds showed as 00:00:59.
  EXPECT_EQ(DeviceCellText(device, later, colUPTIME), "1d 00:00:00");
  EXPECT_LT(DeviceCellKey(partial, colUPTIME), DeviceCellKey(later, colUPTIME));
  // 4.10 is newer than 4.9.
  TDeviceStatus v49, v410;
  v49.FirmwareHigh = 409;
  v410.FirmwareHigh = 410;
  // The keys compare numbers, 409 below 410, where the texts 4.9 and 4.10 would sort the other way
  // round.
  EXPECT_LT(DeviceCellKey(v49, colFIRMWARE), DeviceCellKey(v410, colFIRMWARE));
}

// A status record takes its value only when it holds a whole word: a shorter
// one would read the next record's bytes.
TEST(DeviceColumns, StatusRecordsTakeWholeWordsOnly) {
  const uint8_t value[8] = {45, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD};
  struct Case {
    const char* name;
    uint32_t id, length, available;
    std::optional<int32_t> temperature;
  } cases[] = {
      {"whole word", PARAM_TEMPERATURE, 4, 8, 45},
      {"empty value", PARAM_TEMPERATURE, 0, 8, std::nullopt},
      {"past the end", PARAM_TEMPERATURE, 4, 2, std::nullopt},
      {"another record", PARAM_DNS, 4, 8, std::nullopt},
  };
  // Temperature is set only for a PARAM_TEMPERATURE record with a 4-byte value that Available
  // covers. A zero length, an Available of 2 or another id leaves it unset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZudirirParam p;
    p.Id = c.id;
    p.Length = c.length;
    p.Value = value;
    p.Available = c.available;
    TDeviceStatus status;
    StoreStatusParam(p, status);
    EXPECT_EQ(status.Temperature, c.temperature);
  }
}

TEST(DeviceColumns, ShownColumnsSetting) {
  std::vector<bool> defaults;
  for (const TDeviceColumnRow& c : DeviceColumns) defaults.push_back(c.Shown);
  std::vector<bool> snAndTemperature(DeviceColumnCount, false);
  snAndTemperature[colSN] = snAndTemperature[colTEMPERATURE] = true;
  struct Case {
    const char* name;
    std::string setting;
    std::vector<bool> shown;
  } cases[] = {
      {"missing", "", defaults},
      {"names in any case and order, blanks around", " temperature ,SN", snAndTemperature},
      {"unknown names passed over", "SN,Colour,Temperature,", snAndTemperature},
      {"nothing known", "Colour,,", defaults},
  };
  // Names match the headers regardless of case and surrounding blanks, and unknown or empty names
  // are skipped. A setting naming no known column gives the defaults, not an empty list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownColumnsFromSetting(c.setting), c.shown);
  }
  // Shown headers are written in column order, joined by commas. Writing all columns and reading
  // the text back gives all of them again.
  EXPECT_EQ(ShownColumnsSetting(defaults), "SN,IP address,MAC address,Hostname,Description");
  std::vector<bool> all(DeviceColumnCount, true);
  EXPECT_EQ(ShownColumnsFromSetting(ShownColumnsSetting(all)), all);
}

}  // namespace
