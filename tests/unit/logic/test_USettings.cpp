/*
 * Tests how the settings file is named, parsed, written back and stored on disk. The pure
 * functions come first: SettingsFileName derives the path from the program path, ParseSettings
 * turns file lines into a TSettings with defaults filled in, and RenderSettings merges a TSettings
 * into the existing lines. The SettingsFile fixture then runs LoadSettings and SaveSettings
 * against a real file in a temporary folder made for each test. It checks the exact bytes written,
 * including the platform's line ends, and that loading what was saved gives back the same values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UErrors.h"
#include "USettings.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Only a final extension is replaced. The dot in a folder name such as lumi.d is left alone, and a
// backslash counts as a path separator too.
TEST(Settings, FileNameIsTheProgramsWithIni) {
  struct Case {
    std::string program, settings;
  } cases[] = {
      {"/opt/lumi/Lumidor", "/opt/lumi/Lumidor.ini"},
      {"/opt/lumi.d/Lumidor", "/opt/lumi.d/Lumidor.ini"},
      {"/opt/lumi/Lumidor.exe", "/opt/lumi/Lumidor.ini"},
      {"C:\\Tools\\Lumidor.exe", "C:\\Tools\\Lumidor.ini"},
      {"Lumidor", "Lumidor.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsFileName(c.program), c.settings) << c.program;
}

TEST(Settings, PortAndPathWithDefaults) {
  struct Case {
    const char* name;
    Lines file;
    // Expected values list the port, the save path and the columns, in that order. 32000 is the
    // port whenever the key is missing or is not a whole number.
    TSettings expected;
  } cases[] = {
      {"no file", {}, {32000, "", ""}},
      {"hexadecimal with 0x", {"[options]", "port=0x7D01"}, {32001, "", ""}},
      {"hexadecimal with $", {"[Options]", "PORT = $7D02", "path = C:\\pics "}, {32002, "C:\\pics", ""}},
      {"not a number", {"[options]", "port=thirty", "path=/srv/pics"}, {32000, "/srv/pics", ""}},
      {"fraction is not a number", {"[options]", "port=80.5"}, {32000, "", ""}},
      {"sign", {"[options]", "port=+8080"}, {8080, "", ""}},
      {"other section does not count", {"[other]", "port=1", "[options]"}, {32000, "", ""}},
      {"later key wins", {"[options]", "port=1", "port=2"}, {2, "", ""}},
      {"columns shown", {"[options]", "columns=SN,Uptime"}, {32000, "", "SN,Uptime"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Section and key names match regardless of case, and values are trimmed. Both the 0x and $
    // prefixes mean hexadecimal, so 0x7D01 is 32001. A leading + is accepted, only [options]
    // counts, and the last duplicate key wins.
    EXPECT_EQ(ParseSettings(c.file), c.expected);
  }
}

TEST(Settings, RenderKeepsEverythingElse) {
  EXPECT_EQ(RenderSettings({}, {}), (Lines{"[options]", "port=32000", "path=", ""}));
  // Keys already present are rewritten in place under lower-case names (Path=old becomes
  // path=/pics). Unknown keys stay, missing keys are appended, a blank line separates the section
  // from the one before, and columns is written only when not empty.
  EXPECT_EQ(RenderSettings({"[view]", "zoom=2", "[options]", "Path=old", "extra=1"}, {4000, "/pics", ""}),
            (Lines{"[view]", "zoom=2", "", "[options]", "path=/pics", "extra=1", "port=4000", ""}));
  // The columns are written once chosen, in place of what was there.
  EXPECT_EQ(RenderSettings({"[options]", "columns=SN"}, {1, "", "SN,Board"}),
            (Lines{"[options]", "columns=SN,Board", "port=1", "path=", ""}));
}

// The settings file ends its lines as text files do on the platform: CR LF on Windows.
std::string WithFileLineEnds(std::string text) {
#ifdef _WIN32
  // Inserting the CR before each LF and then searching again from at + 2 steps past both the new
  // CR and the LF just handled. This gives each LF exactly one CR.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, 1, '\r');
#endif
  return text;
}

class SettingsFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test name so that tests do not share a
    // folder. Anything left there from an earlier run is removed before the folder is created.
    dir = fs::temp_directory_path() / ("lumi_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "Lumidor.ini").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Read() const {
    // Binary mode keeps CR bytes as written, so the comparisons see the real line ends.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir;
  std::string file;
};

// A missing file loads as the defaults, and saving them writes the same lines RenderSettings gives
// for an empty file.
TEST_F(SettingsFile, FirstStartThenCloseWritesTheDefaults) {
  const TSettings s = LoadSettings(file);
  EXPECT_EQ(s, TSettings{});
  SaveSettings(file, s);
  EXPECT_EQ(Read(), WithFileLineEnds("[options]\nport=32000\npath=\n\n"));
  EXPECT_EQ(LoadSettings(file), s);
}

TEST_F(SettingsFile, SaveKeepsOtherSectionsAndRoundTrips) {
  // The hand-written file uses CR LF on every platform, and loading must accept it. The save
  // writes platform line ends, writes the port in decimal, drops the comment line that comes
  // before any section, and keeps the non-ASCII path byte unchanged.
  std::ofstream(file, std::ios::binary) << "; written by hand\r\n[options]\r\nport=0x7D01\r\nlang=de\r\n[recent]\r\nfile=a.jpg\r\n";
  TSettings s = LoadSettings(file);
  EXPECT_EQ(s.Port, 32001);
  s.SaveFolder = "/srv/pics \xE4";
  SaveSettings(file, s);
  EXPECT_EQ(Read(), WithFileLineEnds("[options]\nport=32001\nlang=de\npath=/srv/pics \xE4\n\n[recent]\nfile=a.jpg\n\n"));
  EXPECT_EQ(LoadSettings(file), s);
}

TEST_F(SettingsFile, UnwritableFileRaises) {
  // The parent folder does not exist, so saving raises EFileError instead of creating it.
  EXPECT_THROW(SaveSettings((dir / "missing" / "Lumidor.ini").string(), TSettings{}), EFileError);
}

}  // namespace
