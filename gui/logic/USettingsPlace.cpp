// Where the settings file lives.

#include "USettingsPlace.h"

#include <cstdlib>

#include "USettings.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr const char* ConfigFolderName = "lumitools";

bool IsSystemFolder(const std::string& folder) {
  // Comparing with the root itself or the root plus "/" counts "/usr/local/bin" as a system folder
  // but not "/usrdata".
  for (const std::string root : {"/usr", "/opt", "/bin", "/sbin"}) {
    if (folder == root || folder.starts_with(root + "/")) return true;
  }
  return false;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// $XDG_CONFIG_HOME, else ~/.config; relative values are ignored, as the XDG
// rules ask. Empty when there is none.
std::string ConfigFolder(const TSettingsPlaceFacts& facts) {
  if (facts.ConfigHome.starts_with('/')) return WithoutTrailingSlashes(facts.ConfigHome);
  if (facts.Home.starts_with('/')) return WithoutTrailingSlashes(facts.Home) + "/.config";
  return std::string();
}

}  // namespace

std::string SettingsFilePlace(const TSettingsPlaceFacts& facts) {
  const std::string beside = SettingsFileName(facts.ProgramFile);
  if (facts.Windows) return beside;
  const size_t slash = facts.ProgramFile.rfind('/');
  // A bare name with no slash has no folder to judge, so its file stays beside it.
  if (slash == std::string::npos) return beside;
  // A slash at position 0 means the program sits in the root, whose folder is "/".
  const std::string folder = slash == 0 ? std::string("/") : facts.ProgramFile.substr(0, slash);
  // A writable folder outside the system roots keeps the file beside the program; any other case
  // tries the configuration folder.
  if (facts.ProgramFolderWritable && !IsSystemFolder(folder)) return beside;
  const std::string config = ConfigFolder(facts);
  if (config.empty()) return beside;
  // Only the program's own file name is renamed. For example, "/usr/bin/Lumidor" with HOME
  // "/home/u" and no XDG value gives "/home/u/.config/lumitools/Lumidor.ini".
  return config + "/" + ConfigFolderName + "/" + SettingsFileName(facts.ProgramFile.substr(slash + 1));
}

std::string ProgramSettingsFile(const std::string& programFile) {
#ifdef _WIN32
  return SettingsFileName(programFile);
#else
  TSettingsPlaceFacts facts;
  facts.ProgramFile = programFile;
  const size_t slash = programFile.rfind('/');
  // The folder keeps its trailing slash for access(). A bare name is tested as the current folder.
  const std::string folder = slash == std::string::npos ? std::string(".") : programFile.substr(0, slash + 1);
  facts.ProgramFolderWritable = ::access(folder.c_str(), W_OK) == 0;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // An unset variable becomes empty, which ConfigFolder treats as no folder, as it does any
  // relative value.
  facts.ConfigHome = configHome ? configHome : "";
  facts.Home = home ? home : "";
  return SettingsFilePlace(facts);
#endif
}
