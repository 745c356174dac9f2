/*
 * Checks how the HTML user guide is found and opened. FindUserGuide tries the paths from
 * UserGuideCandidates in order through an injected existence check, UserGuideMissingText names all
 * of them when none exists, and BrowserCall picks the program that opens the file. Paths use the
 * native separator, so the same cases run on every platform.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UPaths.h"
#include "UUserGuide.h"

namespace {

std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = NativePathDelimiter;
  return path;
}

TEST(UserGuide, FoundBesideTheProgramInstalledOrInTheBuildTree) {
  // Candidates are the program's folder, then ../share/doc under it, then ../docs, and the first
  // one present wins.
  const std::string beside = Native("/opt/lumi/user-guide.html");
  const std::string installed = Native("/opt/lumi/../share/doc/lumitools/user-guide.html");
  const std::string buildTree = Native("/opt/lumi/../docs/user-guide.html");
  struct Case {
    const char* name;
    std::set<std::string> present;
    std::string found;
  } cases[] = {
      {"unpacked folder", {beside}, beside},
      {"installed", {installed}, installed},
      {"build tree", {buildTree}, buildTree},
      {"the folder of the program first", {beside, installed, buildTree}, beside},
      {"installed before a docs folder", {installed, buildTree}, installed},
      {"nowhere", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    // Each path asked is recorded so the test can confirm that the lookup goes through this check
    // and not through the disk.
    const auto exists = [&](const std::string& path) {
      asked.push_back(path);
      return c.present.count(path) > 0;
    };
    EXPECT_EQ(FindUserGuide(Native("/opt/lumi"), exists), c.found);
    EXPECT_FALSE(asked.empty());
  }
  // A folder given with its trailing separator makes the same paths.
  EXPECT_EQ(UserGuideCandidates(Native("/opt/lumi/")), UserGuideCandidates(Native("/opt/lumi")));
}

TEST(UserGuide, MissingTextNamesEveryPlaceLookedAt) {
  const std::string text = UserGuideMissingText(Native("/opt/lumi"));
  // rfind with start position 0 matches only at the beginning, so this checks that the text starts
  // with the prefix.
  EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
  for (const std::string& candidate : UserGuideCandidates(Native("/opt/lumi")))
    EXPECT_NE(text.find(candidate), std::string::npos) << candidate;
}

TEST(UserGuide, BrowserFromTheVariableOrXdgOpen) {
  struct Case {
    std::string variable;
    std::string program;
  } cases[] = {
      {"", "xdg-open"},
      {"firefox", "firefox"},
      {"/usr/local/bin/my browser", "/usr/local/bin/my browser"},
      {"firefox:chromium", "firefox"},
      {":firefox", "firefox"},
      {"::", "xdg-open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // The variable is split at colons and its first non-empty entry is used, with xdg-open when
    // there is none. The file path is passed as a single argument even though it contains a space.
    const TProgramCall call = BrowserCall(c.variable, "/tmp/a b/user-guide.html");
    EXPECT_EQ(call.Program, c.program);
    EXPECT_EQ(call.Arguments, std::vector<std::string>{"/tmp/a b/user-guide.html"});
  }
}

}  // namespace
