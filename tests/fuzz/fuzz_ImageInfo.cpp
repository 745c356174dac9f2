// A picture's bytes as the window reads them: the information block into the
// record and the memo (the recognition settings with the scanner), the name
// a pushed picture is saved under, and the JPEG decoder with its size check.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "UImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> picture(data, size);
  TImageInfo info;
  std::vector<std::string> lines;
  const bool block = ReadImageInfo(picture, info, lines);
  if (!block && (!lines.empty() || info.SerialNumber != 0)) std::abort();

  TImageInfo shown;
  std::vector<std::string> memo;
  ShowImageInfoText(picture, shown, memo, false, true);
  if (memo != lines || shown.AllowEdit || !shown.AllowCapture) std::abort();

  // 2014-05-06 12:34:56 when the record has no date.
  const TDateTime now = 41765.524259259;
  const std::string name = ImageFileName(shown, "_BW", "pics", now);
  if (name.rfind("pics", 0) != 0 || name.size() < 11 || name.compare(name.size() - 7, 7, "_BW.jpg") != 0)
    std::abort();

  fuzz::DecodePicture(data, size);
  return 0;
}
