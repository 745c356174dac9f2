// Address conflicts and unreachable addresses in the device list.

#include "UCameraMarks.h"

#include <unordered_map>

namespace {

// The four bytes are read in memory order as most significant first. A value stored in network
// order therefore gives the same number on any host: bytes 192, 168, 1, 10 give 0xC0A8010A.
uint32_t HostOrder(uint32_t networkOrder) {
  const auto* b = reinterpret_cast<const uint8_t*>(&networkOrder);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

bool InSubnet(uint32_t address, const TSubnet& subnet) {
  return (address & subnet.Netmask) == (subnet.Address & subnet.Netmask);
}

}  // namespace

bool ParseDottedIPv4(const std::string& text, uint32_t& address) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    const size_t start = i;
    uint32_t part = 0;
    // At most three digits are taken per part. In "1234.0.0.0", part 123 stops at '4', which then
    // fails the dot check.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
      part = part * 10 + static_cast<uint32_t>(text[i] - '0');
      ++i;
    }
    const size_t digits = i - start;
    // A lone "0" passes, but "010" fails because it has more than one digit and starts with '0'.
    if (digits == 0 || part > 255 || (digits > 1 && text[start] == '0')) return false;
    value = value << 8 | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  // Text after the fourth part, as in "1.2.3.4.", makes the whole text invalid.
  if (i != text.size()) return false;
  address = value;
  return true;
}

std::vector<TCameraMark> CameraMarks(const std::vector<TListedCamera>& cameras, const std::vector<TSubnet>& subnets) {
  std::vector<TCameraMark> marks(cameras.size());
  // The key of an address: its value when it is one, else its text.
  std::vector<std::string> keys(cameras.size());
  std::unordered_map<std::string, std::vector<size_t>> byAddress;
  for (size_t i = 0; i < cameras.size(); ++i) {
    const std::string& ip = cameras[i].IpAddress;
    if (ip.empty()) continue;
    uint32_t address = 0;
    const bool dotted = ParseDottedIPv4(ip, address);
    // The "a" and "t" prefixes keep a parsed address from matching a text that merely spells the
    // same number.
    keys[i] = dotted ? "a" + std::to_string(address) : "t" + ip;
    byAddress[keys[i]].push_back(i);
    if (subnets.empty()) continue;
    bool inside = false;
    // An address that is not dotted IPv4 is never inside, so with any subnet known it is marked
    // outside.
    for (const TSubnet& subnet : subnets) inside = inside || (dotted && InSubnet(address, subnet));
    marks[i].OutsideSubnets = !inside;
  }
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (keys[i].empty()) continue;
    // byAddress lists indexes in list order, so SharedWith follows the list and leaves the camera
    // itself out.
    for (const size_t other : byAddress[keys[i]]) {
      if (other != i) marks[i].SharedWith.push_back(cameras[other].Serial);
    }
  }
  return marks;
}

std::string CameraMarkTip(const TCameraMark& mark) {
  std::string tip;
  if (!mark.SharedWith.empty()) {
    tip = "IP address also used by SN ";
    for (size_t i = 0; i < mark.SharedWith.size(); ++i) tip += (i ? ", " : "") + mark.SharedWith[i];
  }
  if (mark.OutsideSubnets) {
    if (!tip.empty()) tip += '\n';
    tip += "Address outside every subnet of this PC: only Setup IP address (by MAC) reaches this camera";
  }
  return tip;
}

std::vector<TSubnet> SubnetsOf(const std::vector<TInterfaceEntry>& entries) {
  std::vector<TSubnet> subnets;
  for (const TInterfaceEntry& e : entries) {
    // Interfaces that are down give no subnet; address and netmask are turned to host order for
    // InSubnet.
    if (e.Up) subnets.push_back({HostOrder(e.Address), HostOrder(e.Netmask)});
  }
  return subnets;
}
