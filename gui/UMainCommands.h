#pragma once
// What the main window's device commands share: the device they act on and
// the code they show when a UDP request got no reply at all.

#include <cstdint>
#include <string>

#include "UCameraId.h"
#include "UCommandErrors.h"
#include "UDeviceGrid.h"
#include "UQtBridge.h"
#include "UZudirir.h"

struct TSelectedDevice {
  std::string Host;    // the "IP address" cell
  std::string Serial;  // the "SN" cell
  TCameraId Camera;    // the serial number and the "MAC address" cell
};

// The one selected row of the device list; false when none is selected (the
// list allows one at most). A command takes all it needs of the camera here,
// before it asks anything, so that a camera connecting to the event server
// while a question is open does not change where the command goes.
inline bool SelectedDevice(const TDeviceGrid& grid, TSelectedDevice& device) {
  const int row = grid.SelectedRow();
  if (row < 0) return false;
  device.Host = QStringToAnsi(grid.Cell(colIPADDR, row));
  device.Serial = QStringToAnsi(grid.Cell(colSN, row));
  device.Camera = {grid.Cell(colSN, row).toInt(), QStringToAnsi(grid.Cell(colMACADDR, row))};
  return true;
}

// The Status of the reply an exchange delivered through its reply reference
// (null: none arrived).
inline uint32_t DeliveredStatus(const uint8_t* reply) {
  return reply ? ReadWordLE(reply + 16) : NoReplyErrcode;
}
