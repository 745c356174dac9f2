#pragma once
// What the main window says of the site as a whole: how a search gets on in
// the status bar, and the question, progress and summary of setting the PC's
// time on every listed camera.

#include <string>
#include <vector>

// "Searching... 12 cameras" while the search listens.
std::string SearchingText(int cameras);
// At the end: "12 cameras found", or "No camera answered (searched from
// 10.0.0.5)"; localAddress empty: "all interfaces".
std::string SearchEndText(int cameras, const std::string& localAddress);

// A camera as the site clock names it: "SN 210003 (10.0.0.13)".
std::string SiteCameraName(const std::string& serial, const std::string& host);
std::string SiteClockQuestion(int cameras);
// "Camera 3 of 50: SN 210003 (10.0.0.13)".
std::string SiteClockProgressText(int number, int cameras, const std::string& camera);

// Why a camera whose address other listed cameras share is not set: a
// request by that address reaches only one of them, no telling which.
std::string SharedAddressReason(const std::vector<std::string>& otherSerials);

struct TSiteClockFailure {
  std::string Camera;  // SiteCameraName
  std::string Reason;  // the message the single camera's command shows
};

struct TSiteClockRun {
  int Cameras = 0;  // listed when the user said yes
  int Tried = 0;    // requests sent before the end or Cancel
  bool Cancelled = false;
  std::vector<TSiteClockFailure> Failures;
  bool AllSet() const { return !Cancelled && Failures.empty() && Tried == Cameras; }
};

// The closing summary: how many clocks were set, whether the user cancelled,
// and each camera that failed with its reason, one line each.
std::string SiteClockSummary(const TSiteClockRun& run);
