/*
 * Builds a camera's identity from its record, compares two identities, and words them for
 * messages, including the refusal to write data read from one camera into another.
 */
#include "UCameraId.h"

#include <cctype>

TCameraId CameraIdOf(const TDeviceInfo& device) { return {device.SerialNumber, device.MacAddress}; }

bool SameCamera(const TCameraId& a, const TCameraId& b) {
  // Serial numbers must be equal. MAC letters are compared ignoring case, so "02-0a-1b" matches
  // "02-0A-1B".
  if (a.SerialNumber != b.SerialNumber || a.MacAddress.size() != b.MacAddress.size()) return false;
  for (size_t i = 0; i < a.MacAddress.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a.MacAddress[i])) !=
        std::toupper(static_cast<unsigned char>(b.MacAddress[i])))
      return false;
  }
  return true;
}

std::string CameraText(const TCameraId& camera) {
  return std::to_string(camera.SerialNumber) + " (" + (camera.MacAddress.empty() ? "no MAC address" : camera.MacAddress) +
         ")";
}

std::string WrongCameraText(const std::string& what, const TCameraId& source, const TCameraId& target) {
  // An unknown source, such as typed data or defaults, may go to any camera.
  if (!source.Known() || SameCamera(source, target)) return std::string();
  return "Error: " + what + " came from camera " + CameraText(source) + ", not from camera " + CameraText(target) +
         "; nothing was written";
}
