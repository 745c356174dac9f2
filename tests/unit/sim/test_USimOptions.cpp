// dozusim's settings: environment, command line, config file, and the
// cameras built from them.

#include <gtest/gtest.h>

#include "USimOptions.h"

namespace {

// Starts from DefaultOptions with an empty environment, so only the given arguments change the
// result. When ParseCommandLine's success differs from ok, the expectation fails the calling test
// and prints the error text. The options are returned even when a failure was expected.
TSimOptions Parse(const std::vector<std::string>& args, bool ok = true) {
  TSimOptions o = DefaultOptions({});
  std::string error;
  EXPECT_EQ(ParseCommandLine(args, o, error), ok) << error;
  return o;
}

// Wraps BuildCameraConfigs in the same way. When the caller passes a place for it, the error text
// is copied out, so a test can check which clash or camera was named.
std::vector<TSimCameraConfig> Build(const TSimOptions& o, bool ok = true, std::string* error = nullptr) {
  std::vector<TSimCameraConfig> cams;
  std::string e;
  EXPECT_EQ(BuildCameraConfigs(o, cams, e), ok) << e;
  if (error) *error = e;
  return cams;
}

TEST(SimOptions, DefaultsGiveThreeDistinctLoopbackCameras) {
  // DefaultOptions reads its overrides from the map it is given, so no process environment is
  // involved. Port values that parse replace the defaults, and the unparsable HTTP value leaves
  // port 80 in place.
  const TSimOptions o = DefaultOptions({{"ZUDIRIR_UDP_PORT", "41003"},
                                        {"ZUDIRIR_TCP_PORT", "41000"},
                                        {"ZUDIRIR_HTTP_PORT", "nonsense"},
                                        {"ZUDIRIR_BROADCAST", "127.255.255.255"}});
  EXPECT_EQ(o.UdpPort, 41003);
  EXPECT_EQ(o.TcpPort, 41000);
  EXPECT_EQ(o.HttpPort, 80);  // a malformed override is ignored
  EXPECT_EQ(FormatIPv4(o.Broadcast), "127.255.255.255");
  const auto cams = Build(o);
  ASSERT_EQ(cams.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FormatIPv4(cams[i].IpAddress), "127.0.0." + std::to_string(11 + i));
    EXPECT_EQ(FormatIPv4(cams[i].Netmask), "255.0.0.0");
    EXPECT_EQ(FormatIPv4(cams[i].Gateway), "127.0.0.1");
    EXPECT_EQ(cams[i].SerialNumber, 210001 + static_cast<int>(i));
    EXPECT_EQ(cams[i].HttpUser, "fieldtech");
    EXPECT_EQ(cams[i].HttpPassword, "fieldtech");
    EXPECT_LE(cams[i].HostName.size(), 15u);  // a NetBIOS name
  }
  // The first two cameras must differ in MAC, clock offset and search window, so these per-camera
  // values are not one copied default.
  EXPECT_NE(cams[0].Mac, cams[1].Mac);
  EXPECT_NE(cams[0].ClockOffsetSeconds, cams[1].ClockOffsetSeconds);
  EXPECT_NE(cams[0].PixelSearchWindow, cams[1].PixelSearchWindow);
}

TEST(SimOptions, CommandLine) {
  // Options are given as "--name value", as "--name=value" and in short form. --camera and --fault
  // repeat and name a camera before the colon, while "noreply@4096" names no camera and lands on
  // every camera, as the fault counts below show.
  TSimOptions o = Parse({"-n", "1000", "--spread=300", "--udp-port", "42003", "--first-ip", "10.77.0.11",
                         "--push", "127.0.0.1:32000", "--push-cameras", "1-3", "--push-text", "-q",
                         "--reboot-time", "0.5", "--camera", "2:hostname=GATE-NORTH", "--fault", "2:status=5@26011",
                         "--fault", "noreply@4096"});
  EXPECT_EQ(o.Cameras, 1000);
  EXPECT_EQ(o.SpreadMs, 300);
  EXPECT_EQ(o.UdpPort, 42003);
  EXPECT_EQ(o.Push.Host, "127.0.0.1");
  EXPECT_EQ(o.Push.Port, 32000);
  EXPECT_EQ(o.Push.CameraList, "1-3");
  EXPECT_TRUE(o.Push.Text);
  EXPECT_EQ(o.Verbosity, TSimVerbosity::Quiet);
  // --reboot-time is read in seconds and kept in milliseconds, so 0.5 becomes 500.
  EXPECT_EQ(o.RebootMs, 500);
  const auto cams = Build(o);
  ASSERT_EQ(cams.size(), 1000u);
  EXPECT_EQ(FormatIPv4(cams[0].Netmask), "255.255.255.0");
  EXPECT_EQ(FormatIPv4(cams[0].Gateway), "10.77.0.1");
  EXPECT_EQ(FormatIPv4(cams[999].IpAddress), "10.77.3.242");
  EXPECT_EQ(cams[1].HostName, "GATE-NORTH");
  // Camera 1 has only the fault that names no camera. Camera 2 also has the status fault aimed at
  // it, which makes 1 and 2.
  EXPECT_EQ(cams[0].Faults.size(), 1u);
  EXPECT_EQ(cams[1].Faults.size(), 2u);

  // Each of these must make ParseCommandLine return false: a missing or zero count, a port above
  // 65535, a three-part address, a push target without a port, a stray word, an unknown option, an
  // unknown camera key and an unknown fault.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--cameras"}, {"--cameras", "0"}, {"--udp-port", "70000"},
                                             {"--first-ip", "1.2.3"}, {"--push", "nohost"}, {"stray"},
                                             {"--no-such-option", "1"}, {"--camera", "2:colour=red"},
                                             {"--fault", "2:bogus"}}) {
    SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
    Parse(bad, false);
  }
  // -h sets Help and still counts as a successful parse.
  EXPECT_TRUE(Parse({"-h"}).Help);
  // Port 0 asks the system for free ports; the tools' variables never name it.
  const TSimOptions chosen = Parse({"--udp-port", "0", "--tcp-port=0", "--http-port", "0"});
  EXPECT_EQ(chosen.UdpPort, 0);
  EXPECT_EQ(chosen.TcpPort, 0);
  EXPECT_EQ(chosen.HttpPort, 0);
  // An environment value of 0 is ignored like a malformed one, so the default UDP port 1003 stays.
  // Only the command line can ask for port 0.
  EXPECT_EQ(DefaultOptions({{"ZUDIRIR_UDP_PORT", "0"}}).UdpPort, 1003);
}

TEST(SimOptions, CameraSettingsAndClashes) {
  std::string error;
  // Only three cameras exist by default, so a setting for camera 4 makes building fail, and the
  // error names that camera.
  Build(Parse({"--camera", "4:ip=127.0.0.99"}), false, &error);
  EXPECT_NE(error.find("camera 4"), std::string::npos) << error;
  // Giving camera 2 camera 1's default address makes two cameras share it. Serial and MAC clashes
  // below are refused the same way, each with its own word in the error.
  Build(Parse({"--camera", "2:ip=127.0.0.11"}), false, &error);
  EXPECT_NE(error.find("share address 127.0.0.11"), std::string::npos) << error;
  Build(Parse({"--camera", "3:serial=210001"}), false, &error);
  EXPECT_NE(error.find("serial"), std::string::npos) << error;
  Build(Parse({"--camera", "1:mac=02:0a:1b:00:00:02"}), false, &error);
  EXPECT_NE(error.find("MAC"), std::string::npos) << error;
  // A fault aimed at a camera that does not exist also fails to build. Its error text is not
  // checked.
  Build(Parse({"--fault", "5:noreply"}), false, &error);

  // A camera with an address outside its listening subnet.
  const auto cams = Build(Parse({"--camera", "3:ip=10.0.0.5", "--camera", "3:bind=127.0.0.13", "--camera",
                                 "3:netmask=255.255.255.0", "--camera", "1:firmware=5.0.12", "--camera",
                                 "1:clock_offset=-30"}));
  // Camera 3 reports an address outside its listening subnet, while ListenAddress returns the bind
  // setting. What a camera states and where it listens can therefore differ.
  EXPECT_EQ(FormatIPv4(cams[2].IpAddress), "10.0.0.5");
  EXPECT_EQ(FormatIPv4(cams[2].ListenAddress()), "127.0.0.13");
  EXPECT_EQ(cams[0].FirmwareText(), "5.0.12");
  // Camera 1 is index 0 in the built list, and a negative clock offset is kept as given.
  EXPECT_EQ(cams[0].ClockOffsetSeconds, -30.0);
}

TEST(SimOptions, ConfigFileAndCommandLineWinning) {
  TSimOptions o = DefaultOptions({});
  std::string error;
  // Lines starting with ';' are comments. [dozusim] holds the general keys and [camera N] holds
  // one camera's keys. One fault line can list several faults separated by spaces.
  ASSERT_TRUE(LoadConfigText("; rig\n[dozusim]\ncameras=2\nudp-port=43003\nfault=http401 2:delay=20\n"
                             "[camera 2]\nhostname=EXIT\nfault=noreply@4096 status=3@26011\n",
                             o, error))
      << error;
  std::string noError;
  // The command line is parsed after the file into the same options, so its UDP port replaces the
  // file's while the file's camera count stays.
  ASSERT_TRUE(ParseCommandLine({"--udp-port", "44003"}, o, noError));
  EXPECT_EQ(o.Cameras, 2);
  EXPECT_EQ(o.UdpPort, 44003);
  const auto cams = Build(o);
  EXPECT_EQ(cams[1].HostName, "EXIT");
  EXPECT_EQ(cams[0].Faults.size(), 1u);
  // Camera 1 gets only the general http401 fault. Camera 2 gets that one, the general "2:delay"
  // fault and the two from its own section, four in all.
  EXPECT_EQ(cams[1].Faults.size(), 4u);

  // Refused: an unknown section, a camera section without a number, an unknown key in either kind
  // of section, and a line with no '='.
  for (const char* bad : {"[other]\na=1\n", "[camera x]\nip=1.2.3.4\n", "[dozusim]\nnonsense=1\n",
                          "[camera 1]\ncolour=red\n", "[dozusim]\njust a line\n"}) {
    SCOPED_TRACE(bad);
    // Each case loads into fresh options, so one case's partial load cannot leak into the next.
    TSimOptions p = DefaultOptions({});
    EXPECT_FALSE(LoadConfigText(bad, p, error));
  }
}

TEST(SimOptions, CameraLists) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {{"all", {1, 2, 3, 4, 5}}, {"2", {2}}, {"1-3", {1, 2, 3}}, {"4,1-2,2", {1, 2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> n;
    std::string error;
    ASSERT_TRUE(ParseCameraList(c.text, 5, n, error)) << error;
    EXPECT_EQ(n, c.numbers);
  }
  // Refused: empty text, numbers outside 1 to 5, a reversed range and non-numeric parts.
  for (const char* bad : {"", "0", "6", "3-2", "x", "1-x"}) {
    SCOPED_TRACE(bad);
    std::vector<int> n;
    std::string error;
    EXPECT_FALSE(ParseCameraList(bad, 5, n, error));
  }
}

}  // namespace
