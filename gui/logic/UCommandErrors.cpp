/*
 * Words a device command's failure and names the camera and command beside a network error's
 * message.
 */
#include "UCommandErrors.h"

std::string FailureText(const std::string& what, uint32_t errcode) {
  // The errcode is printed signed, so 0xFFFFFFFF shows as -1, while NoReplyErrcode still shows as
  // 16777215.
  std::string text = "Error: failed to " + what + " (errcode=" + std::to_string(static_cast<int32_t>(errcode));
  if (errcode == NoReplyErrcode) text += ", no answer";
  return text + ")";
}

std::string CameraLabel(const std::string& host, const std::string& mac) {
  if (!host.empty()) return host;
  if (!mac.empty()) return mac;
  return "all cameras";
}

std::string WithCameraContext(const std::string& message, const std::string& camera, const std::string& command) {
  // "all cameras" stands alone; any other label gets the word "camera" before it.
  const std::string who = camera == "all cameras" ? camera : "camera " + camera;
  return message + " (" + who + ", " + command + ")";
}
