#pragma once
// Where Help > "User guide" finds the guide's page and which program shows it.
// The page travels with the program: beside it in the Windows folder, under
// share/doc/lumitools beside the bin folder it is installed in, and in the
// docs folder of a build tree (build/bin/Lumidor finds build/docs).

#include <functional>
#include <string>
#include <vector>

#include "UPingCommand.h"

inline constexpr const char* UserGuidePage = "user-guide.html";

// The places tried, in order, for a program in programFolder.
std::vector<std::string> UserGuideCandidates(const std::string& programFolder);

// The first candidate that exists, or empty.
std::string FindUserGuide(const std::string& programFolder, const std::function<bool(const std::string&)>& exists);

// The text shown when no candidate exists: it names the places looked at.
std::string UserGuideMissingText(const std::string& programFolder);

// How a page is shown on desktops without a shell "open" action: the program
// named first in $BROWSER (a list separated by ":", as the convention has
// it), else xdg-open; the page is its only argument, no shell involved.
TProgramCall BrowserCall(const std::string& browserVariable, const std::string& page);
