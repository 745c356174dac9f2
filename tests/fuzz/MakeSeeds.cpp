// Writes the seed corpus of every fuzz target from real messages: requests
// from the tools' builders, replies and pushed messages from a dozusim
// camera (with pictures made small), the camera's own files.
//   fuzz_make_seeds FOLDER   (scripts/fuzz seeds: FOLDER is tests/fuzz/corpus)
// Files it does not make (hand-written seeds, regression seeds of findings)
// are left alone.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "UHandleZudirir.h"
#include "UMessages.h"
#include "UZudirir.h"
#include "USimCapture.h"
#include "USimFiles.h"
#include "UParamIds.h"
#include "USimImageInfo.h"
#include "USimPicture.h"
#include "USimRecords.h"
#include "USimRequest.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path Root;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = Root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::cout << (folder / name).string() << " " << bytes.size() << " bytes\n";
}
void Write(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, Bytes(text.begin(), text.end()));
}

TSimNow Moment() { return {EncodeDateTime({2014, 5, 6, 12, 34, 56, 789}), 5000}; }

TSimCamera Camera(bool legacy = false, bool pixels = false) {
  TSimCameraConfig config = DefaultCameraConfig(0, 210001, 0x7F00000B, 0xFF000000, 0x7F000001);
  config.LegacyIds = legacy;
  config.PixelSearchWindow = pixels;
  config.ErrorEntries = 2;
  return TSimCamera(config, DefaultFiles(FileIdentityOf(config)), 0);
}

Bytes Answer(TSimCamera& camera, const TZudirirMsg& request) {
  const Bytes wire = SerializeMsg(request);
  return SerializeMsg(HandleRequest(camera, wire.data(), wire.size(), TSimTransport::Udp, Moment()).Message);
}

// A picture as a camera makes it, 16 x 8 pixels, with its information block.
Bytes SmallPicture(const TSimCamera& camera, bool colour) {
  TSimRaster raster;
  raster.Width = 16;
  raster.Height = 8;
  raster.Channels = colour ? 3 : 1;
  raster.Pixels.assign(static_cast<size_t>(16 * 8 * raster.Channels), 128);
  TSimImageInfo i;
  i.FirmwareVer = camera.Config.FirmwareText();
  i.NetbiosName = camera.Config.HostName;
  i.SerialNumber = camera.Config.SerialNumber;
  i.Date = "2014-05-06";
  i.Time = "12-34-56-789";
  i.Plate = "AB123CD";
  i.NRead = 7;
  i.OcrScore = 87;
  i.JpegQuality = SimJpegQuality;
  i.ClassString = "CAR";
  i.OcrCfg = OcrCfgText(camera.Files.at("ocrp_cfg.ini"));
  i.PlateMinX = 4;
  i.PlateMinY = 2;
  i.PlateMaxX = 12;
  i.PlateMaxY = 6;
  i.Width = 16;
  i.Height = 8;
  i.Channel = colour ? 1 : 0;
  return InsertInfoBlock(EncodeJpeg(raster, SimJpegQuality), BuildImageInfoText(i));
}

// A pushed transit with both pictures made small.
Bytes SmallTransit(TSimCamera& camera) {
  const Bytes full = SerializeMsg(BuildTransit(camera, Moment()));
  TZudirirMsg m;
  TFormZudirir::InitMsg(m, MSG_TRANSIT, 0);
  m.SourceChannel = 0;
  WalkParams(full.data(), static_cast<uint32_t>(full.size()), [&](const TZudirirParam& p) {
    if (p.Id == PARAM_TRANSIT_IMAGE_BW || p.Id == PARAM_TRANSIT_IMAGE_COL) {
      const Bytes picture = SmallPicture(camera, p.Id == PARAM_TRANSIT_IMAGE_COL);
      AddBytesRecord(m, p.Id, picture.data(), picture.size());
    } else {
      AddBytesRecord(m, p.Id, p.Value, p.HeldLength());
    }
  });
  return SerializeMsg(m);
}

Bytes PictureReply(const TSimCamera& camera) {
  TZudirirMsg m;
  TFormZudirir::InitMsg(m, MSG_GET_IMAGE, 0);
  m.SourceChannel = 0;
  const Bytes picture = SmallPicture(camera, false);
  AddBytesRecord(m, PARAM_IMAGE, picture.data(), picture.size());
  AddDateTimeRecord(m, PARAM_IMAGE_TIME, {2014, 5, 6, 12, 34, 56, 789});
  AddIntRecord(m, PARAM_JPEG_QUALITY, SimJpegQuality);
  return SerializeMsg(m);
}

Bytes Payload(const Bytes& message) { return Bytes(message.begin() + MsgHeaderSize, message.end()); }

// Datagrams as records of FuzzInput.h, senders interleaved fragment by
// fragment.
Bytes Interleaved(const std::vector<Bytes>& messages, uint8_t tagBits = 0) {
  const uint8_t every[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<std::vector<Bytes>> fragments;
  for (const Bytes& m : messages) fragments.push_back(FragmentMessage(m, every));
  Bytes out;
  for (size_t i = 0;; ++i) {
    bool any = false;
    for (size_t s = 0; s < fragments.size(); ++s) {
      if (i >= fragments[s].size()) continue;
      fuzz::AppendRecord(out, static_cast<uint8_t>(s | tagBits), fragments[s][i]);
      any = true;
    }
    if (!any) break;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_make_seeds FOLDER\n";
    return 2;
  }
  Root = argv[1];
  TSimCamera camera = Camera();
  TSimCamera legacy = Camera(true, true);

  // Replies and pushed messages, as both tools read them.
  const Bytes deviceInfo = Answer(camera, BuildDeviceInfo());
  const Bytes listing = Answer(camera, BuildListFiles());
  const Bytes deviceIni = Answer(camera, BuildReadFile("device.ini"));
  const Bytes ocrCfg = Answer(legacy, BuildReadFile("ocrp_cfg.ini"));
  const Bytes errors = Answer(camera, BuildGetErrors());
  Write("Reply", "device_info", deviceInfo);
  Write("Reply", "device_info_legacy_ids", Answer(legacy, BuildDeviceInfo()));
  Write("Reply", "date_time", Answer(camera, BuildGetDateTime()));
  Write("Reply", "set_date_time", Answer(camera, BuildSetDateTime(Moment().Wall)));
  Write("Reply", "list_files", listing);
  Write("Reply", "read_file", deviceIni);
  Write("Reply", "get_errors", errors);
  Write("Reply", "erase_errors", Answer(camera, BuildEraseErrors()));
  Write("Reply", "unknown_message", Answer(camera, [] {
          TZudirirMsg m;
          TFormZudirir::InitMsg(m, 4242, 0);
          return m;
        }()));
  Write("Reply", "picture", PictureReply(camera));
  const Bytes transit = SmallTransit(camera);
  Write("Reply", "transit", transit);

  // Fragments of replies from three cameras, interleaved.
  std::string text;
  for (int i = 0; i < 120; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i * i) + "\r\n";
  TSimCamera second = Camera(true);
  Answer(second, BuildWriteFile("notes.ini", text));
  const Bytes bigFile = Answer(second, BuildReadFile("notes.ini"));
  Write("Reassembly", "three_senders", Interleaved({bigFile, transit, deviceInfo}));
  {
    // A reply whose middle fragment is lost, then the sender's next reply.
    Bytes lost;
    const Bytes again = Interleaved({transit});
    const uint8_t every[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<Bytes> pieces = FragmentMessage(bigFile, every);
    fuzz::AppendRecord(lost, 0, pieces[0]);
    fuzz::AppendRecord(lost, 1, FragmentMessage(deviceIni, every)[0]);
    fuzz::AppendRecord(lost, 0, pieces.back());
    lost.insert(lost.end(), again.begin(), again.end());
    Write("Reassembly", "lost_fragment", lost);
  }

  // The event server: two cameras, a message in pieces, a text line, a
  // half message timed out, a close.
  {
    Bytes ops;
    const auto op = [&](uint8_t step, uint8_t conn, const Bytes& bytes) {
      fuzz::AppendRecord(ops, static_cast<uint8_t>(step | (conn << 2)), bytes);
    };
    op(0, 1, {});
    op(1, 1, Bytes(transit.begin(), transit.begin() + 100));
    op(0, 2, {});
    const std::string line = "DOZU-210001 2014-05-06 12-34-56-789 transit 7\r\n";
    op(1, 2, Bytes(line.begin(), line.end()));
    op(1, 1, Bytes(transit.begin() + 100, transit.end()));
    op(1, 2, Bytes(deviceInfo.begin(), deviceInfo.begin() + 30));
    op(3, 0, Bytes(130, 0));  // 2080 ms pass
    op(1, 2, deviceInfo);
    op(2, 1, {});
    Write("ServerCollector", "two_cameras", ops);
  }

  // Pictures and their information block, in both forms of the settings.
  Write("ImageInfo", "picture_percent", SmallPicture(camera, false));
  Write("ImageInfo", "picture_pixels_colour", SmallPicture(legacy, true));

  // The texts of record-less replies and the camera's files.
  Write("DeviceTexts", "error_report", Payload(errors));
  Write("DeviceTexts", "file_list", Payload(listing));
  Write("DeviceTexts", "device_ini", camera.Files.at("device.ini"));
  Write("DeviceTexts", "ocrp_cfg_percent", camera.Files.at("ocrp_cfg.ini"));
  Write("DeviceTexts", "ocrp_cfg_pixels", legacy.Files.at("ocrp_cfg.ini"));
  Write("DeviceTexts", "read_file_reply", Payload(ocrCfg));

  // Lumicon's command lines, arguments separated by zero bytes.
  const auto args = [](std::initializer_list<std::string> list) {
    std::string s;
    for (const std::string& a : list) s += (s.empty() ? "" : std::string(1, '\0')) + a;
    return s;
  };
  Write("LumiconCommandLine", "search_one", args({"-ip:127.0.0.11"}));
  Write("LumiconCommandLine", "tcp_clock", args({"-tcp:26011", "/IP:10.0.0.5"}));
  Write("LumiconCommandLine", "hex_numbers", args({"-udp:0x1000", "-udp:$1016", "-udp: -12", "-udp:abc"}));
  Write("LumiconCommandLine", "usage_first", args({"x", "-", "-?", "-ip:1.2.3.4"}));

  // Requests reaching a camera: datagrams from several senders, a file
  // write of three fragments among them; then a request over TCP.
  Write("SimRequest", "udp_requests",
        Interleaved({SerializeMsg(BuildWriteFile("notes.ini", text)), SerializeMsg(BuildReadFile("device.ini")),
                     SerializeMsg(BuildGetErrors())}));
  Write("SimRequest", "udp_search_and_list",
        Interleaved({SerializeMsg(BuildDeviceInfo()), SerializeMsg(BuildListFiles())}));
  {
    const std::string ini =
        "[Network ETH_IMX_0]\r\nIP=127.0.0.52\r\nNetMask=255.0.0.0\r\nGateway=127.0.0.1\r\nDHCP=0\r\n\r\n"
        "[Device Parameters]\r\nNetBiosName=GATE-NORTH\r\n";
    Bytes seed = Interleaved({SerializeMsg(BuildWriteFile("device.ini", ini))});
    const Bytes reboot = Interleaved({SerializeMsg(BuildReboot())});
    seed.insert(seed.end(), reboot.begin(), reboot.end());
    fuzz::AppendRecord(seed, 0x80, SerializeMsg(BuildSetDateTime(Moment().Wall)));
    fuzz::AppendRecord(seed, 0x80, SerializeMsg(BuildGetDateTime()));
    Write("SimRequest", "network_setup_and_clock", seed);
  }
  return 0;
}
