#pragma once
// The device list's columns. One row of the table per column says how it
// looks (header, width, shown), how it sorts and which field of the camera's
// record it shows. The list, the dispatcher that writes a camera's row and the
// selection that takes a row back into CurrentDevice all read the table, so a
// new column is an enumerator and a row here (and its field in TDeviceInfo).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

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
  DeviceColumnCount
};

enum class TColumnSort {
  Number,  // as numbers: 800 before 1200
  Check,   // a check box: unticked first
  Text,    // as text, in the user's locale
};

struct TDeviceColumnRow {
  TDeviceColumn Column;
  const char* Header;
  int Width;
  bool Shown;
  TColumnSort Sort;
  // The record's field the column shows; exactly one is set. A flag shows as
  // a check box, a number and a text as the cell's text.
  std::string TDeviceInfo::*Text = nullptr;
  int32_t TDeviceInfo::*Number = nullptr;
  bool TDeviceInfo::*Flag = nullptr;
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
};

// Every column has its row, at its own index, with exactly one field.
constexpr bool DeviceColumnTableIsWhole() {
  if (std::size(DeviceColumns) != DeviceColumnCount) return false;
  for (size_t i = 0; i < std::size(DeviceColumns); ++i) {
    const TDeviceColumnRow& c = DeviceColumns[i];
    if (static_cast<size_t>(c.Column) != i) return false;
    if ((c.Text != nullptr) + (c.Number != nullptr) + (c.Flag != nullptr) != 1) return false;
    if ((c.Flag != nullptr) != (c.Sort == TColumnSort::Check)) return false;
  }
  return true;
}
static_assert(DeviceColumnTableIsWhole(), "the device list needs one row per column, in the columns' order");

// The text a column shows for a camera: a text field as it is, a number in
// decimal; empty for a check box column.
std::string DeviceCellText(const TDeviceInfo& device, TDeviceColumn column);
// Takes a cell's text back into the camera's record: a number column's text
// that is no number reads as 0. A check box column takes nothing from text.
void TakeDeviceCellText(TDeviceInfo& device, TDeviceColumn column, const std::string& text);
