#pragma once
// The device list's columns. One row of the table per column says how it
// looks (header, width, shown), how it sorts and which field of the camera's
// record it shows. The list, the dispatcher that writes a camera's row and the
// selection that takes a row back into CurrentDevice all read the table, so a
// new column is an enumerator and a row here (and its field in TDeviceInfo,
// or in TDeviceStatus for what only the list shows).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include <vector>

#include "UDeviceStatus.h"
#include "UTypes.h"

enum TDeviceColumn {
  colSN,
  colDHCP,
  colIPADDR,
  colNETMASK,
  colGATEWAY,
  colMACADDR,
  colHOSTNAME,
  colDESCRIPTION,
  colFIRMWARE,
  colBOARD,
  colTEMPERATURE,
  colUPTIME,
  DeviceColumnCount
};

enum class TColumnSort {
  Number,  // as numbers: 800 before 1200
  Check,   // a check box: unticked first
  Text,    // as text, in the user's locale
  Key,     // by the number StatusKey gives
};

// What a status column shows of the camera's state.
enum class TStatusField { None, Firmware, Board, Temperature, Uptime };

struct TDeviceColumnRow {
  TDeviceColumn Column;
  const char* Header;
  int Width;
  bool Shown;
  TColumnSort Sort;
  // The record's field the column shows; exactly one is set. A flag shows as
  // a check box, a number and a text as the cell's text. A status column
  // shows its field of the camera's state as UDeviceStatus words it, and
  // sorts by its number.
  std::string TDeviceInfo::*Text = nullptr;
  int32_t TDeviceInfo::*Number = nullptr;
  bool TDeviceInfo::*Flag = nullptr;
  TStatusField Status = TStatusField::None;
};

inline constexpr TDeviceColumnRow DeviceColumns[] = {
    {colSN, "SN", 70, true, TColumnSort::Number, nullptr, &TDeviceInfo::SerialNumber},
    {colDHCP, "DHCP", 60, false, TColumnSort::Check, nullptr, nullptr, &TDeviceInfo::Dhcp},
    {colIPADDR, "IP address", 100, true, TColumnSort::Text, &TDeviceInfo::IpAddress},
    {colNETMASK, "Netmask", 100, false, TColumnSort::Text, &TDeviceInfo::Netmask},
    {colGATEWAY, "Gateway", 100, false, TColumnSort::Text, &TDeviceInfo::Gateway},
    {colMACADDR, "MAC address", 140, true, TColumnSort::Text, &TDeviceInfo::MacAddress},
    {colHOSTNAME, "Hostname", 180, true, TColumnSort::Text, &TDeviceInfo::HostName},
    {colDESCRIPTION, "Description", 300, true, TColumnSort::Text, &TDeviceInfo::Description},
    {colFIRMWARE, "Firmware", 80, false, TColumnSort::Key, nullptr, nullptr, nullptr, TStatusField::Firmware},
    {colBOARD, "Board", 90, false, TColumnSort::Key, nullptr, nullptr, nullptr, TStatusField::Board},
    {colTEMPERATURE, "Temperature", 80, false, TColumnSort::Key, nullptr, nullptr, nullptr, TStatusField::Temperature},
    {colUPTIME, "Uptime", 90, false, TColumnSort::Key, nullptr, nullptr, nullptr, TStatusField::Uptime},
};

// Every column has its row, at its own index, with exactly one field.
constexpr bool DeviceColumnTableIsWhole() {
  if (std::size(DeviceColumns) != DeviceColumnCount) return false;
  for (size_t i = 0; i < std::size(DeviceColumns); ++i) {
    const TDeviceColumnRow& c = DeviceColumns[i];
    if (static_cast<size_t>(c.Column) != i) return false;
    const bool status = c.Status != TStatusField::None;
    if ((c.Text != nullptr) + (c.Number != nullptr) + (c.Flag != nullptr) + status != 1) return false;
    if ((c.Flag != nullptr) != (c.Sort == TColumnSort::Check)) return false;
    if (status != (c.Sort == TColumnSort::Key)) return false;
  }
  return true;
}
static_assert(DeviceColumnTableIsWhole(), "the device list needs one row per column, in the columns' order");

// The text a column shows for a camera: a text field as it is, a number in
// decimal, a status column what the camera's state shows; empty for a check
// box column.
std::string DeviceCellText(const TDeviceInfo& device, const TDeviceStatus& status, TDeviceColumn column);
// What a status column sorts by (0 for the other columns).
int64_t DeviceCellKey(const TDeviceStatus& status, TDeviceColumn column);
// Takes a cell's text back into the camera's record: a number column's text
// that is no number reads as 0. A check box column takes nothing from text.
void TakeDeviceCellText(TDeviceInfo& device, TDeviceColumn column, const std::string& text);

// The columns shown, as the settings file keeps them: their headers, joined
// by ",".
std::string ShownColumnsSetting(const std::vector<bool>& shown);
// The columns a setting shows: those whose headers it names (in any case;
// unknown names are passed over). A setting that names none shows the
// table's choice.
std::vector<bool> ShownColumnsFromSetting(const std::string& setting);
