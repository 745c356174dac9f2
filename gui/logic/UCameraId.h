#pragma once
// Which camera a file, a setting or a report came from, so that the window
// never writes what it read from one camera into another. A camera is known
// by its serial number and MAC address as the device list shows them: two
// cameras may answer at the same IP address, but not with the same pair.

#include <cstdint>
#include <string>

#include "UTypes.h"

struct TCameraId {
  int32_t SerialNumber = 0;
  std::string MacAddress;
  // Unknown: the data were not read from a camera (typed, or defaults).
  bool Known() const { return SerialNumber != 0 || !MacAddress.empty(); }
};

TCameraId CameraIdOf(const TDeviceInfo& device);
// The same serial number and the same MAC address (its letters in any case).
bool SameCamera(const TCameraId& a, const TCameraId& b);
// "620001 (02-0A-1B-00-00-01)"
std::string CameraText(const TCameraId& camera);

// The refusal shown when what (a file name, "the plate locator settings"),
// read from source, is about to be written to target; empty when that is
// allowed: the same camera, or data that came from no camera.
std::string WrongCameraText(const std::string& what, const TCameraId& source, const TCameraId& target);
