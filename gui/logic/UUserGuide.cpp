/*
 * Finds the user guide page by trying a fixed list of places relative to the program folder, and
 * lists those places when none exists. Also picks the command that opens a page, from a browser
 * variable or else xdg-open. The existence test is passed in by the caller, so the search here
 * touches no files.
 */
#include "UUserGuide.h"

#include <algorithm>

#include "UPaths.h"

namespace {

std::string Join(const std::string& folder, std::initializer_list<const char*> parts) {
  std::string path = folder;
  for (const char* part : parts) {
    // A delimiter is added only when the path does not already end with one, and an empty folder
    // gets none. So "/opt/x" with "..", "docs" gives "/opt/x", "..", "docs" joined by the native
    // delimiter.
    if (!path.empty() && path.back() != '/' && path.back() != NativePathDelimiter) path += NativePathDelimiter;
    path += part;
  }
  return path;
}

}  // namespace

std::vector<std::string> UserGuideCandidates(const std::string& programFolder) {
  return {
      Join(programFolder, {UserGuidePage}),
      Join(programFolder, {"..", "share", "doc", "lumitools", UserGuidePage}),
      Join(programFolder, {"..", "docs", UserGuidePage}),
  };
}

std::string FindUserGuide(const std::string& programFolder, const std::function<bool(const std::string&)>& exists) {
  // The first candidate that exists wins, in the order listed; none gives an empty string.
  for (const std::string& candidate : UserGuideCandidates(programFolder))
    if (exists(candidate)) return candidate;
  return {};
}

std::string UserGuideMissingText(const std::string& programFolder) {
  std::string text = "Error: the user guide was not found. Looked for:";
  for (const std::string& candidate : UserGuideCandidates(programFolder)) text += "\n" + candidate;
  return text;
}

TProgramCall BrowserCall(const std::string& browserVariable, const std::string& page) {
  size_t start = 0;
  // The variable is a colon-separated list, and its first non-empty entry runs with the page as
  // its one argument. The "<=" also checks the entry after the last colon. For example, "::b:c"
  // gives "b", while an empty variable or one of only colons falls back to xdg-open.
  while (start <= browserVariable.size()) {
    const size_t end = std::min(browserVariable.find(':', start), browserVariable.size());
    if (end > start) return {browserVariable.substr(start, end - start), {page}};
    start = end + 1;
  }
  return {"xdg-open", {page}};
}
