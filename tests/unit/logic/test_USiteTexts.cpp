/*
 * Checks the texts shown to the user for a camera search and for setting the date and time on
 * every camera of a site, including the singular and plural wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "USiteTexts.h"

namespace {

TEST(SiteTexts, SearchFeedback) {
  EXPECT_EQ(SearchingText(0), "Searching... 0 cameras");
  EXPECT_EQ(SearchingText(1), "Searching... 1 camera");
  EXPECT_EQ(SearchingText(37), "Searching... 37 cameras");
  // The address only shows up when nothing answered. An empty address is reported as a search from
  // all interfaces.
  EXPECT_EQ(SearchEndText(50, ""), "50 cameras found");
  EXPECT_EQ(SearchEndText(1, "10.0.0.5"), "1 camera found");
  EXPECT_EQ(SearchEndText(0, ""), "No camera answered (searched from all interfaces)");
  EXPECT_EQ(SearchEndText(0, "10.0.0.5"), "No camera answered (searched from 10.0.0.5)");
}

TEST(SiteTexts, SiteClockSummary) {
  const TSiteClockFailure refused{"SN 3 (10.0.0.3)", "Error: failed to set date/time (errcode=7)"};
  const TSiteClockFailure silent{"SN 9 (10.0.0.9)", "Connection refused. (camera 10.0.0.9, set date/time)"};
  struct Case {
    const char* name;
    // The run fields are: cameras listed, cameras tried, whether the run was cancelled, and the
    // failures. The changed count is tried minus failures, and the not-tried count is listed minus
    // tried. For example, 10 tried with 1 failure gives 9 of 50 changed and 40 not tried.
    TSiteClockRun run;
    std::string summary;
  } cases[] = {
      {"all set", {50, 50, false, {}}, "Date and time have been changed on all 50 cameras."},
      {"the only camera", {1, 1, false, {}}, "Date and time have been changed on the camera."},
      {"two failed",
       {50, 50, false, {refused, silent}},
       "Date and time have been changed on 48 of 50 cameras.\n\nFailed:\n"
       "SN 3 (10.0.0.3): Error: failed to set date/time (errcode=7)\n"
       "SN 9 (10.0.0.9): Connection refused. (camera 10.0.0.9, set date/time)"},
      {"cancelled", {50, 10, true, {refused}},
       "Date and time have been changed on 9 of 50 cameras.\nCancelled: 40 cameras not tried.\n\nFailed:\n"
       "SN 3 (10.0.0.3): Error: failed to set date/time (errcode=7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no failures and exactly one camera, the summary omits the count. Failures follow after
    // a blank line, one per line, in the form name: reason.
    EXPECT_EQ(SiteClockSummary(c.run), c.summary);
  }
  // The serials are joined with a comma and a space, in the order given.
  EXPECT_EQ(SharedAddressReason({"210002", "210007"}),
            "not set, IP address also used by SN 210002, 210007 (give each camera its own address with Setup IP "
            "address)");
  EXPECT_EQ(SiteClockQuestion(50), "Set the PC's date and time on all 50 listed cameras?");
  EXPECT_EQ(SiteClockProgressText(3, 50, SiteCameraName("210003", "10.0.0.3")), "Camera 3 of 50: SN 210003 (10.0.0.3)");
}

}  // namespace
