// Texts of the search feedback and of the site clock.

#include "USiteTexts.h"

namespace {

// Only exactly 1 takes the singular; 0 reads "0 cameras".
std::string Cameras(int n) { return std::to_string(n) + (n == 1 ? " camera" : " cameras"); }

}  // namespace

std::string SearchingText(int cameras) { return "Searching... " + Cameras(cameras); }

std::string SearchEndText(int cameras, const std::string& localAddress) {
  if (cameras > 0) return Cameras(cameras) + " found";
  // An empty local address means the search went out on all interfaces.
  return "No camera answered (searched from " + (localAddress.empty() ? std::string("all interfaces") : localAddress) +
         ")";
}

std::string SiteCameraName(const std::string& serial, const std::string& host) {
  return "SN " + serial + " (" + host + ")";
}

std::string SiteClockQuestion(int cameras) {
  // Any count but 1, zero included, takes the "all N" form.
  if (cameras == 1) return "Set the PC's date and time on the listed camera?";
  return "Set the PC's date and time on all " + std::to_string(cameras) + " listed cameras?";
}

std::string SiteClockProgressText(int number, int cameras, const std::string& camera) {
  return "Camera " + std::to_string(number) + " of " + std::to_string(cameras) + ": " + camera;
}

std::string SharedAddressReason(const std::vector<std::string>& otherSerials) {
  std::string reason = "not set, IP address also used by SN ";
  // "SN " is written once and the serials follow separated by commas: {"210003", "210007"} gives
  // "...used by SN 210003, 210007 (give...".
  for (size_t i = 0; i < otherSerials.size(); ++i) reason += (i ? ", " : "") + otherSerials[i];
  return reason + " (give each camera its own address with Setup IP address)";
}

std::string SiteClockSummary(const TSiteClockRun& run) {
  // The cameras set are those tried minus those that failed. For example, 50 cameras, 20 tried, 2
  // failures and Cancel give "18 of 50 cameras." then "Cancelled: 30 cameras not tried.".
  const int set = run.Tried - static_cast<int>(run.Failures.size());
  std::string text = "Date and time have been changed on ";
  // The "all" or "the camera" wording needs AllSet: not cancelled, no failures, and every listed
  // camera tried.
  text += run.AllSet() ? (run.Cameras == 1 ? "the camera." : "all " + Cameras(run.Cameras) + ".")
                       : std::to_string(set) + " of " + Cameras(run.Cameras) + ".";
  if (run.Cancelled) text += "\nCancelled: " + Cameras(run.Cameras - run.Tried) + " not tried.";
  if (!run.Failures.empty()) {
    text += "\n\nFailed:";
    for (const TSiteClockFailure& f : run.Failures) text += "\n" + f.Camera + ": " + f.Reason;
  }
  return text;
}
