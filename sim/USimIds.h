#pragma once
// Numbers the simulated cameras answer to and the completion codes they give.
// Message numbers and record identifiers are the tools' catalogues
// (UMessages, UParamIds).

#include <cstdint>
#include <string>

#include "UMessages.h"

// "MSG_DEVICE_INFO(4096)" for a catalogue number, "message 1234" for any other.
std::string SimMsgName(uint32_t msgNumber);

// Completion codes a simulated camera puts in Status.
namespace SimStatus {
inline constexpr uint32_t Ok = 0;
inline constexpr uint32_t Unsupported = 1;  // message number the camera does not serve
inline constexpr uint32_t BadRequest = 2;   // payload missing or malformed
inline constexpr uint32_t NoSuchFile = 3;   // file read of a name the camera does not hold
inline constexpr uint32_t BadValue = 4;     // an invalid date, channel or file name
}  // namespace SimStatus
