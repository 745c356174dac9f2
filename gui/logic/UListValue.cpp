// The message list's rule for long values.

#include "UListValue.h"

namespace {

// The longest control character name with its brackets ("<NUL>").
constexpr size_t LongestNamedChar = 5;

}  // namespace

std::string ShortenListValue(std::string_view value, uint64_t byteCount, size_t maxChars) {
  if (value.size() <= maxChars) return std::string(value);
  size_t cut = maxChars;
  // A "<" close before the cut without its ">" is a name cut in two: the
  // whole name goes rather than half of it.
  if (cut > 0) {
    const size_t open = value.rfind('<', cut - 1);
    if (open != std::string_view::npos && open + LongestNamedChar > cut && value.find('>', open) >= cut) cut = open;
  }
  return std::string(value.substr(0, cut)) + "... (" + std::to_string(byteCount) + " bytes)";
}
