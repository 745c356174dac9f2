#pragma once
// Where the test tool keeps its settings file. Beside the program when the
// program may write there (Windows, a build tree, an unpacked folder); in the
// user's configuration folder when it is installed into a system folder or
// one it cannot write: a program in /usr/bin keeps
// ~/.config/lumitools/Lumidor.ini ($XDG_CONFIG_HOME/lumitools/ when set).

#include <string>

struct TSettingsPlaceFacts {
  std::string ProgramFile;            // the running program's full path
  bool ProgramFolderWritable = true;  // may this user create files beside it
  std::string ConfigHome;             // $XDG_CONFIG_HOME, empty when unset
  std::string Home;                   // $HOME, empty when unset
  bool Windows = false;               // Windows keeps the file beside the program always
};

// The settings file's full name. A system folder is /usr, /opt, /bin or
// /sbin, or one below them: even root keeps no file there. Without a usable
// configuration folder (no absolute $XDG_CONFIG_HOME or $HOME) the file
// stays beside the program.
std::string SettingsFilePlace(const TSettingsPlaceFacts& facts);

// The same for this process: reads the environment and tries the folder.
std::string ProgramSettingsFile(const std::string& programFile);
