#pragma once
// The words of a device command's failure: the errcode of "Error: ..." boxes
// and the camera and command named beside a network error's own message.

#include <cstdint>
#include <string>

// The errcode a command shows when no reply came at all: the TCP exchange's
// result without a reply header, used for the UDP commands too, so that one
// number means "no answer" in every message.
inline constexpr uint32_t NoReplyErrcode = 0xFFFFFF;

// "Error: failed to " + what + " (errcode=5)"; the code of no answer is
// followed by the words: "(errcode=16777215, no answer)".
std::string FailureText(const std::string& what, uint32_t errcode);

// The camera a request went to as the user knows it: its address, the MAC
// address of a request broadcast to one camera, or "all cameras".
std::string CameraLabel(const std::string& host, const std::string& mac);
// A network or decoder error's message with the camera and the command, as
// in "Read timed out. (camera 10.77.0.11, get image)".
std::string WithCameraContext(const std::string& message, const std::string& camera, const std::string& command);
