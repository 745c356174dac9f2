/*
 * Applies the UDP rules of the header: whether a TargetMAC selects this camera, whether a
 * destination is a broadcast, where a reply goes, and a network's directed broadcast.
 */
#include "USimUdpRules.h"

bool TargetMacIsEveryDevice(const std::array<uint8_t, 8>& targetMac) {
  for (uint8_t b : targetMac)
    if (b != 0xFF) return false;
  return true;
}

bool TargetMacSelects(const std::array<uint8_t, 8>& targetMac, const TSimMac& own) {
  if (TargetMacIsEveryDevice(targetMac)) return true;
  // Byte i is compared with own[5 - i], so own's last octet comes first; bytes 6 and 7 are not
  // looked at once the address is not all 0xFF.
  for (size_t i = 0; i < 6; ++i)
    if (targetMac[i] != own[5 - i]) return false;
  return true;
}

TSimReplyRoute RouteReply(uint32_t cameraAddress, uint32_t cameraNetmask, uint32_t senderAddress,
                          uint16_t senderPort, uint32_t broadcastAddress) {
  if (SameSubnet(cameraAddress, senderAddress, cameraNetmask)) return {senderAddress, senderPort, false};
  return {broadcastAddress, senderPort, true};
}

bool IsBroadcastDestination(uint32_t destination, const std::vector<uint32_t>& directedBroadcasts) {
  if (destination == 0 || destination == 0xFFFFFFFF) return true;
  for (uint32_t b : directedBroadcasts)
    if (destination == b) return true;
  return false;
}

uint32_t DirectedBroadcast(uint32_t address, uint32_t netmask) { return (address & netmask) | ~netmask; }
