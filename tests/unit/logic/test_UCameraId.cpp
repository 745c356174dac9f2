/*
 * Checks WrongCameraText. It returns an empty text when data read from one camera may be written
 * to another, and a refusal text otherwise. Serial number and MAC must both match, with the MAC
 * compared regardless of case. An empty target is refused, while data from no camera may go
 * anywhere.
 */
#include <gtest/gtest.h>

#include "UCameraId.h"

namespace {

const TCameraId A{620001, "02-0A-1B-00-00-01"};

TEST(CameraId, DataGoOnlyToTheCameraTheyCameFrom) {
  struct Case {
    const char* name;
    TCameraId source, target;
    bool refused;
  } cases[] = {
      {"same camera", A, A, false},
      {"MAC in other case", A, {620001, "02-0a-1b-00-00-01"}, false},
      {"other serial number", A, {620002, "02-0A-1B-00-00-01"}, true},
      {"other MAC address", A, {620001, "02-0A-1B-00-00-02"}, true},
      {"no camera selected", A, {}, true},
      {"read from no camera", {}, A, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!WrongCameraText("device.ini", c.source, c.target).empty(), c.refused);
  }
  EXPECT_EQ(WrongCameraText("device.ini", A, {620002, ""}),
            "Error: device.ini came from camera 620001 (02-0A-1B-00-00-01), not from camera 620002 (no MAC "
            "address); nothing was written");
}

}  // namespace
