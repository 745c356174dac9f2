/*
 * Checks that StoreDeviceParam, given a record named by NameParam for TParamTool::TestTool,
 * changes exactly the device field its record id calls for and nothing else. Each case starts from
 * a device whose fields are all set, so a record that stores nothing shows as no change. A last
 * test checks that later DHCP records of either id overwrite the flag in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "UDeviceRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The device fields as one comparable value.
auto Fields(const TDeviceInfo& d) {
  // A tuple lets one EXPECT_EQ compare all nine fields at once, so a record that also touches a
  // second field fails the check.
  return std::make_tuple(d.SerialNumber, d.Dhcp, d.MacAddress, d.IpAddress, d.Netmask, d.Gateway, d.HostName,
                         d.Description, d.DeviceTime);
}

// Names the record as the window does, then stores it.
void Store(uint32_t id, const Bytes& value, TDeviceInfo& device) {
  TZudirirParam p;
  p.Id = id;
  p.Length = static_cast<uint32_t>(value.size());
  // Value points into the caller's vector, which outlives the call because it is passed by
  // reference.
  p.Value = value.data();
  // The whole value counts as available, so StoreDeviceParam sees every byte of the record.
  p.Available = p.Length;
  StoreDeviceParam(p, NameParam(p, TParamTool::TestTool), device);
}

Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  // Rounds up to a multiple of 4 with at least one zero byte: "CAM7" (4 bytes) gives (4 + 4) & ~3
  // = 8, so four zeros follow; "ab" gives 6 & ~3 = 4, so two zeros follow.
  b.resize((b.size() + 4) & ~size_t{3}, 0);
  return b;
}

// A device seen before: every field set, so a record that stores nothing
// shows as no change.
TDeviceInfo Earlier() {
  TDeviceInfo d;
  d.SerialNumber = 99;
  d.Dhcp = false;
  d.MacAddress = "00-00-00-00-00-99";
  d.IpAddress = "10.0.0.99";
  d.Netmask = "255.0.0.0";
  d.Gateway = "10.0.0.1";
  d.HostName = "OLD";
  d.Description = "old";
  d.DeviceTime = 1000.5;
  return d;
}

TEST(DeviceRecord, EachRecordFillsItsField) {
  const Bytes time = {7, 3, 0xDE, 0x07, 9, 0, 5, 0, 0, 0, 0, 0};  // 2014-03-07 09:05:00
  // The expected text uses the first six bytes from last to first, so 0x4E comes last as "4E".
  const Bytes mac = {0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x00, 0, 0};
  struct Case {
    const char* name;
    uint32_t id;
    Bytes value;
    void (*expect)(TDeviceInfo&);  // the change from Earlier(); none for "stores nothing"
  } cases[] = {
      {"serial 0", PARAM_LEGACY_SERIAL_NUMBER, {0xD2, 0x04, 0, 0}, [](TDeviceInfo& d) { d.SerialNumber = 1234; }},
      {"serial 12000", PARAM_SERIAL_NUMBER, {0xD2, 0x04, 0, 0}, [](TDeviceInfo& d) { d.SerialNumber = 1234; }},
      {"serial 14017 above 2^31 is negative", PARAM_TRANSIT_SERIAL_NUMBER, {0xFE, 0xFF, 0xFF, 0xFF},
       [](TDeviceInfo& d) { d.SerialNumber = -2; }},
      {"serial value 0 stores nothing", PARAM_SERIAL_NUMBER, {0, 0, 0, 0}, nullptr},
      {"serial 14017 value 0 stores nothing", PARAM_TRANSIT_SERIAL_NUMBER, {0, 0, 0, 0}, nullptr},
      {"mac 10000", PARAM_LEGACY_MAC_ADDRESS, mac, [](TDeviceInfo& d) { d.MacAddress = "00-0A-1B-2C-3D-4E"; }},
      {"mac 12001", PARAM_MAC_ADDRESS, mac, [](TDeviceInfo& d) { d.MacAddress = "00-0A-1B-2C-3D-4E"; }},
      {"ip 10001", PARAM_LEGACY_IP_ADDRESS, {0x0A, 0x01, 0xA8, 0xC0}, [](TDeviceInfo& d) { d.IpAddress = "192.168.1.10"; }},
      {"ip 12002", PARAM_IP_ADDRESS, {0x0A, 0x01, 0xA8, 0xC0}, [](TDeviceInfo& d) { d.IpAddress = "192.168.1.10"; }},
      {"netmask 10002", PARAM_LEGACY_NETMASK, {0, 0xFF, 0xFF, 0xFF}, [](TDeviceInfo& d) { d.Netmask = "255.255.255.0"; }},
      {"netmask 12003", PARAM_NETMASK, {0, 0xFF, 0xFF, 0xFF}, [](TDeviceInfo& d) { d.Netmask = "255.255.255.0"; }},
      {"gateway 10003", PARAM_LEGACY_GATEWAY, {0xFE, 1, 0xA8, 0xC0}, [](TDeviceInfo& d) { d.Gateway = "192.168.1.254"; }},
      {"gateway 12004", PARAM_GATEWAY, {0xFE, 1, 0xA8, 0xC0}, [](TDeviceInfo& d) { d.Gateway = "192.168.1.254"; }},
      {"dhcp 10006 value 2", PARAM_LEGACY_DHCP, {2, 0, 0, 0}, [](TDeviceInfo& d) { d.Dhcp = true; }},
      {"dhcp 12007 high word only", PARAM_DHCP, {0, 0, 1, 0}, [](TDeviceInfo& d) { d.Dhcp = true; }},
      {"hostname 10008", PARAM_LEGACY_NETBIOSNAME, Text("CAM7"), [](TDeviceInfo& d) { d.HostName = "CAM7"; }},
      {"hostname 12008", PARAM_NETBIOSNAME, Text("CAM7"), [](TDeviceInfo& d) { d.HostName = "CAM7"; }},
      {"14002 NETBIOSNAME stores nothing", PARAM_TRANSIT_NETBIOSNAME, Text("CAM7"), nullptr},
      {"description 10010 rewritten", PARAM_LEGACY_DESCRIPTION, Text("x RovevOvu123456789012345y"),
       [](TDeviceInfo& d) { d.Description = "xy"; }},
      {"description 12010 rewritten", PARAM_DESCRIPTION, Text("dozu unit"), [](TDeviceInfo& d) { d.Description = "ANPR unit"; }},
      {"time 12026", PARAM_TIME, time,
       [](TDeviceInfo& d) { d.DeviceTime = EncodeDateTime({2014, 3, 7, 9, 5, 0, 0}); }},
      {"14001 TIME (text) stores nothing", PARAM_TRANSIT_TIME, Text("12:00"), nullptr},
      {"2001 IMAGE_TIME stores nothing", PARAM_IMAGE_TIME, time, nullptr},
      {"dns 12005 stores nothing", PARAM_DNS, {8, 8, 8, 8}, nullptr},
      {"unlisted 55555 stores nothing", 55555, {1, 2, 3, 4}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDeviceInfo device = Earlier();
    TDeviceInfo expected = Earlier();
    // A null expect leaves expected equal to Earlier(), so the record must change no field at all.
    if (c.expect) c.expect(expected);
    Store(c.id, c.value, device);
    EXPECT_EQ(Fields(device), Fields(expected));
  }
}

// A default device is used, and the flag is checked only after each record is stored.
TEST(DeviceRecord, DhcpFollowsEveryRecordBothWays) {
  TDeviceInfo device;
  Store(PARAM_DHCP, {2, 0, 0, 0}, device);
  EXPECT_TRUE(device.Dhcp);
  // The legacy id with value 0 clears a flag set by the other id, so the latest record wins
  // whichever id it uses.
  Store(PARAM_LEGACY_DHCP, {0, 0, 0, 0}, device);
  EXPECT_FALSE(device.Dhcp);
}

}  // namespace
