/*
 * Checks the texts for failed commands. FailureText prints the code as a signed number, so
 * 0xFFFFFFFF shows as -1, and adds "no answer" for NoReplyErrcode. WithCameraContext appends the
 * camera label and command in parentheses, and the label falls back from address to MAC to all
 * cameras.
 */
#include <gtest/gtest.h>

#include "UCommandErrors.h"

namespace {

TEST(CommandErrors, NoAnswerIsSaidInWords) {
  EXPECT_EQ(FailureText("reboot device", 5), "Error: failed to reboot device (errcode=5)");
  EXPECT_EQ(FailureText("get errors", NoReplyErrcode), "Error: failed to get errors (errcode=16777215, no answer)");
  EXPECT_EQ(FailureText("get image", 0xFFFFFFFF), "Error: failed to get image (errcode=-1)");
}

TEST(CommandErrors, NetworkErrorsNameCameraAndCommand) {
  EXPECT_EQ(WithCameraContext("Read timed out.", CameraLabel("10.77.0.11", ""), "get image"),
            "Read timed out. (camera 10.77.0.11, get image)");
  EXPECT_EQ(WithCameraContext("Host not found", CameraLabel("", "02-0A-1B-00-00-01"), "write file"),
            "Host not found (camera 02-0A-1B-00-00-01, write file)");
  EXPECT_EQ(WithCameraContext("Connection refused", CameraLabel("", ""), "search devices"),
            "Connection refused (all cameras, search devices)");
}

}  // namespace
