#include <gtest/gtest.h>

#include <string>

#include "UDeviceColumns.h"

namespace {

TDeviceInfo Camera() {
  TDeviceInfo d;
  d.SerialNumber = -1200;
  d.Dhcp = true;
  d.MacAddress = "00-0A-1B-2C-3D-4E";
  d.IpAddress = "10.0.0.12";
  d.Netmask = "255.255.0.0";
  d.Gateway = "10.0.0.254";
  d.HostName = "gate\xE9";
  d.Description = "ANPR unit";
  return d;
}

TEST(DeviceColumns, EveryColumnShowsItsFieldAndTakesItBack) {
  const TDeviceInfo camera = Camera();
  const std::string expected[DeviceColumnCount] = {"-1200",       "",           "10.0.0.12",  "255.255.0.0",
                                                   "10.0.0.254",  "00-0A-1B-2C-3D-4E", "gate\xE9", "ANPR unit"};
  TDeviceInfo back;
  back.DeviceTime = 42.5;  // not a column: left as it is
  for (int c = 0; c < DeviceColumnCount; ++c) {
    const auto column = static_cast<TDeviceColumn>(c);
    SCOPED_TRACE(DeviceColumns[c].Header);
    EXPECT_EQ(DeviceCellText(camera, column), expected[c]);
    TakeDeviceCellText(back, column, DeviceCellText(camera, column));
  }
  EXPECT_EQ(back.SerialNumber, camera.SerialNumber);
  EXPECT_FALSE(back.Dhcp);  // a check box is no text
  EXPECT_EQ(back.MacAddress, camera.MacAddress);
  EXPECT_EQ(back.IpAddress, camera.IpAddress);
  EXPECT_EQ(back.Netmask, camera.Netmask);
  EXPECT_EQ(back.Gateway, camera.Gateway);
  EXPECT_EQ(back.HostName, camera.HostName);
  EXPECT_EQ(back.Description, camera.Description);
  EXPECT_EQ(back.DeviceTime, 42.5);
}

TEST(DeviceColumns, SerialNumberTextThatIsNoNumberReadsAsZero) {
  for (const char* text : {"", "12a", " 12", "99999999999", "x"}) {
    SCOPED_TRACE(text);
    TDeviceInfo d;
    d.SerialNumber = 7;
    TakeDeviceCellText(d, colSN, text);
    EXPECT_EQ(d.SerialNumber, 0);
  }
}

}  // namespace
