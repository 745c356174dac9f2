// The texts cameras send as whole payloads and the configuration files the
// window edits: the error report, a file's contents and the file list with
// the "Read file" choices, "device.ini" with new network settings and
// "ocrp_cfg.ini" with the plate locator read back and rewritten. The same
// bytes go to every reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UDeviceFiles.h"
#include "UErrorReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> report = ErrorReportLines(data, size);
  if (report.size() < 9 || (report.size() - 9) % 8 != 0) std::abort();

  const TLines contents = FileContentsLines(data, size);
  const TLines listing = FileListLines(data, size);
  const TLines lines = ReplyTextLines(data, size);
  if (listing != lines) std::abort();
  // Lines written back to a camera read back the same.
  const std::string written = WriteFileText(lines);
  if (ReplyTextLines(reinterpret_cast<const uint8_t*>(written.data()), written.size()) != lines) std::abort();

  const std::string last = contents.empty() ? std::string() : contents.front();
  const TReadFileChoices choices = ReadFileChoices(listing, last);
  if (choices.Index < -1 || choices.Index >= static_cast<int>(choices.Names.size())) std::abort();

  TDeviceInfo record;
  record.HostName = "GATE";
  record.IpAddress = "10.0.0.5";
  record.Netmask = "255.255.255.0";
  record.Gateway = "10.0.0.1";
  record.Dhcp = (size & 1) != 0;
  NetworkSettingsLines(lines, record);

  const TPlateLocator locator = ReadPlateLocator(lines);
  record.SearchWindow = locator.SearchWindow;
  record.CharSizeLimits = locator.CharSizeLimits;
  // Settings written into the file read back as written.
  const TLines rewritten = OcrSettingsLines(lines, record);
  const TPlateLocator again = ReadPlateLocator(rewritten);
  if (again.CharSizeLimits.MinWidth != locator.CharSizeLimits.MinWidth ||
      again.CharSizeLimits.MaxHeight != locator.CharSizeLimits.MaxHeight ||
      again.SearchWindow.Percent != locator.SearchWindow.Percent ||
      again.SearchWindow.MaxX != locator.SearchWindow.MaxX)
    std::abort();
  return 0;
}
