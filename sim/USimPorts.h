#pragma once
// The ports dozusim's cameras listen on, and the line of its output that
// reports them once every socket is open:
//
//   ports: udp=41003 tcp=41000 http=41080
//
// Given port 0, dozusim takes a port of the system's choosing, so a test or a
// script that starts it learns from this line which ports it got instead of
// guessing free ones beforehand. Header only: the suites that start dozusim
// read the line without linking the simulator.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

struct TSimPorts {
  uint16_t Udp = 0;
  uint16_t Tcp = 0;
  uint16_t Http = 0;
};

inline constexpr std::string_view SimPortsKey = "ports: ";

inline std::string FormatPortsLine(const TSimPorts& ports) {
  return std::string(SimPortsKey) + "udp=" + std::to_string(ports.Udp) + " tcp=" + std::to_string(ports.Tcp) +
         " http=" + std::to_string(ports.Http);
}

// The ports of the first such line in output; false when it holds none, or
// the line is not whole.
inline bool FindPortsLine(std::string_view output, TSimPorts& ports) {
  const size_t at = output.find(SimPortsKey);
  if (at == std::string_view::npos) return false;
  std::string_view rest = output.substr(at + SimPortsKey.size());
  const auto take = [&rest](std::string_view name, uint16_t& port) {
    if (rest.substr(0, name.size()) != name) return false;
    rest.remove_prefix(name.size());
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || value == 0 || value > 65535) return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    port = static_cast<uint16_t>(value);
    return true;
  };
  TSimPorts found;
  if (!take("udp=", found.Udp) || !take(" tcp=", found.Tcp) || !take(" http=", found.Http)) return false;
  // The line must have ended, so a number still being written is not taken.
  if (rest.empty() || (rest[0] != '\n' && rest[0] != '\r')) return false;
  ports = found;
  return true;
}
