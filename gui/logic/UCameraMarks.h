#pragma once
// Marks of the device list for sites with many cameras: a camera whose IP
// address another listed camera also reports (an address conflict), and a
// camera whose address lies outside every subnet of the PC, which requests by
// address cannot reach; only the MAC-addressed broadcasts of "Setup IP
// address" do.

#include <cstdint>
#include <string>
#include <vector>

#include "UNIC.h"

// One subnet of the PC; host byte order.
struct TSubnet {
  uint32_t Address = 0;
  uint32_t Netmask = 0;
};

// A listed camera as the marks see it: its row's SN and IP address texts.
struct TListedCamera {
  std::string Serial;
  std::string IpAddress;
};

struct TCameraMark {
  // The SN texts of the other listed cameras with the same address, in list order.
  std::vector<std::string> SharedWith;
  bool OutsideSubnets = false;
  bool Any() const { return OutsideSubnets || !SharedWith.empty(); }
  bool operator==(const TCameraMark&) const = default;
};

// One mark per camera, in the cameras' order. Addresses are compared as
// addresses when both are dotted IPv4 ("010.0.0.1" is not one), else as
// texts; an empty address is compared with none and marks nothing. With no
// subnet known (the interfaces could not be listed) no camera is marked as
// outside, since nothing can be told; an address that is not dotted IPv4
// lies outside every subnet.
std::vector<TCameraMark> CameraMarks(const std::vector<TListedCamera>& cameras, const std::vector<TSubnet>& subnets);

// The tooltip of a marked row: "IP address also used by SN 210002, 210003"
// and/or the note on reaching it; empty for no mark.
std::string CameraMarkTip(const TCameraMark& mark);

// The subnets of the interfaces that are up, loopback included (a camera
// there is reached too).
std::vector<TSubnet> SubnetsOf(const std::vector<TInterfaceEntry>& entries);

// A dotted IPv4 address of four decimal parts 0..255 without leading zeros;
// false for anything else.
bool ParseDottedIPv4(const std::string& text, uint32_t& address);
