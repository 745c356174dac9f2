/*
 * Checks SettingsFilePlace, which chooses the settings file path from facts about the program.
 * These facts are its path, whether its folder is writable, the XDG_CONFIG_HOME value, the home
 * folder, and a final flag that marks Windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "USettingsPlace.h"

namespace {

TEST(SettingsPlace, BesideTheProgramOrInTheConfigurationFolder) {
  struct Case {
    const char* name;
    TSettingsPlaceFacts facts;
    std::string expected;
  } cases[] = {
      {"build tree", {"/work/lumi/build/bin/Lumidor", true, "", "/home/ana"}, "/work/lumi/build/bin/Lumidor.ini"},
      {"unpacked folder of one's own", {"/home/ana/tools/Lumidor", true, "", "/home/ana"}, "/home/ana/tools/Lumidor.ini"},
      {"installed", {"/usr/bin/Lumidor", false, "", "/home/ana"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"installed, run by root", {"/usr/bin/Lumidor", true, "", "/root"}, "/root/.config/lumitools/Lumidor.ini"},
      {"/usr/local", {"/usr/local/bin/Lumidor", true, "", "/home/ana"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"/opt", {"/opt/lumitools/bin/Lumidor", true, "", "/home/ana"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"/bin", {"/bin/Lumidor", true, "", "/home/ana"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"/usrlocal is no system folder", {"/usrlocal/Lumidor", true, "", "/home/ana"}, "/usrlocal/Lumidor.ini"},
      {"shared folder not writable", {"/srv/tools/Lumidor", false, "", "/home/ana"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"XDG_CONFIG_HOME wins", {"/usr/bin/Lumidor", false, "/home/ana/cfg/", "/home/ana"}, "/home/ana/cfg/lumitools/Lumidor.ini"},
      {"relative XDG_CONFIG_HOME ignored", {"/usr/bin/Lumidor", false, "cfg", "/home/ana/"}, "/home/ana/.config/lumitools/Lumidor.ini"},
      {"renamed program keeps its name", {"/usr/bin/lumidor-test", false, "", "/home/ana"}, "/home/ana/.config/lumitools/lumidor-test.ini"},
      {"no home: beside, as before", {"/usr/bin/Lumidor", false, "", ""}, "/usr/bin/Lumidor.ini"},
      {"relative home: beside", {"/usr/bin/Lumidor", false, "", "ana"}, "/usr/bin/Lumidor.ini"},
      {"Windows: beside, writable or not", {"C:\\Program Files\\Lumi\\Lumidor.exe", false, "", "C:\\Users\\ana", true},
       "C:\\Program Files\\Lumi\\Lumidor.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file goes beside the program when that folder is writable and lies outside /usr,
    // /usr/local, /opt and /bin. Those folders are matched by whole path component, so /usrlocal
    // does not count. Otherwise the file goes under a fixed subfolder of XDG_CONFIG_HOME if that
    // value is absolute, or else of home/.config. Without an absolute home, and always on Windows,
    // it stays beside the program. The program's own name is kept and only its extension is
    // replaced.
    EXPECT_EQ(SettingsFilePlace(c.facts), c.expected);
  }
}

}  // namespace
