/*
 * Serves one whole request for a simulated camera and builds its reply. HandleRequest checks the
 * header and bounds the payload by the bytes actually held. It starts a reply from the request's
 * message number and source channel, then dispatches on the message number. Each handler adds
 * records or raw words, may set the reply's status and writes a one-line summary. Handlers read
 * the payload through ReadText, FindRecord and ReadWordLE at offsets checked against PayloadSize.
 */
#include "USimRequest.h"

#include <algorithm>
#include <cstring>

#include "USimCapture.h"
#include "USimIds.h"
#include "USimRecords.h"

namespace {

struct TRequest {
  uint32_t MsgNumber = 0;
  uint32_t SourceChannel = 0;
  uint32_t TargetChannel = 0;
  const uint8_t* Payload = nullptr;
  uint32_t PayloadSize = 0;  // bounded by the bytes held
  bool Short = false;        // the header announced more payload than arrived
};

TZudirirMsg StartReply(const TRequest& rq) {
  TZudirirMsg m;
  TFormZudirir::InitMsg(m, rq.MsgNumber, rq.SourceChannel);
  return m;
}

// A zero-terminated text at offset of the payload; false when no zero byte
// ends it inside the payload. next is set to the word after its zero bytes.
bool ReadText(const TRequest& rq, uint32_t offset, std::string& text, uint32_t& next) {
  if (offset >= rq.PayloadSize) return false;
  const uint8_t* start = rq.Payload + offset;
  const uint8_t* end = rq.Payload + rq.PayloadSize;
  const uint8_t* zero = std::find(start, end, uint8_t{0});
  if (zero == end) return false;
  text.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(zero - start));
  // next skips the text and at least one zero byte, rounded up to a whole word: 3 bytes of text
  // give offset+4, 4 bytes give offset+8.
  next = offset + (static_cast<uint32_t>(text.size()) + 4) / 4 * 4;
  return true;
}

// The value of the first record with this identifier, walking the payload
// as the tools' records are laid out.
bool FindRecord(const TRequest& rq, uint32_t id, const uint8_t*& value, uint32_t& length) {
  // Records are an identifier word, a length word and the value filled to a whole word. A match is
  // returned even when its value is cut short, with length limited to the bytes held. A
  // non-matching record that claims more than remains ends the walk.
  uint32_t at = 0;
  // A value's filling may carry the last step past the payload's end.
  while (at <= rq.PayloadSize && rq.PayloadSize - at >= 8) {
    const uint32_t rid = ReadWordLE(rq.Payload + at + ParamOffset::Id);
    const uint32_t len = ReadWordLE(rq.Payload + at + ParamOffset::Length);
    const uint32_t held = rq.PayloadSize - at - ParamOffset::Value;
    if (rid == id) {
      value = rq.Payload + at + ParamOffset::Value;
      length = std::min(len, held);
      return true;
    }
    if (len > held) return false;
    at += 8 + (len + 3) / 4 * 4;
  }
  return false;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void DeviceInfo(TSimCamera& cam, const TSimNow& now, TZudirirMsg& m, std::string& summary) {
  const TSimCameraConfig& c = cam.Config;
  // Older firmware sends identity and network in the 10000 range.
  const bool old = c.LegacyIds;
  AddIntRecord(m, old ? PARAM_LEGACY_SERIAL_NUMBER : PARAM_SERIAL_NUMBER, c.SerialNumber);
  AddMacRecord(m, old ? PARAM_LEGACY_MAC_ADDRESS : PARAM_MAC_ADDRESS, c.Mac);
  AddIPv4Record(m, old ? PARAM_LEGACY_IP_ADDRESS : PARAM_IP_ADDRESS, c.IpAddress);
  AddIPv4Record(m, old ? PARAM_LEGACY_NETMASK : PARAM_NETMASK, c.Netmask);
  AddIPv4Record(m, old ? PARAM_LEGACY_GATEWAY : PARAM_GATEWAY, c.Gateway);
  AddIntRecord(m, old ? PARAM_LEGACY_DHCP : PARAM_DHCP, c.Dhcp ? 1 : 0);
  AddTextRecord(m, old ? PARAM_LEGACY_NETBIOSNAME : PARAM_NETBIOSNAME, c.HostName);
  AddTextRecord(m, old ? PARAM_LEGACY_DESCRIPTION : PARAM_DESCRIPTION, c.Description);
  // DNS is sent only with the current identifiers.
  if (!c.LegacyIds) AddIPv4Record(m, PARAM_DNS, c.Dns);
  // Major and minor share one number: version 2.15 gives 215.
  AddIntRecord(m, PARAM_FIRMWARE_VERSION_HIGH, c.FirmwareMajor * 100 + c.FirmwareMinor);
  AddIntRecord(m, PARAM_FIRMWARE_VERSION_LOW, c.FirmwareBuild);
  AddIntRecord(m, PARAM_BOARD_CODE, 0x0D20);
  AddIntRecord(m, PARAM_BOARD_REVISION, 3);
  AddIntRecord(m, PARAM_FPGA_VERSION, 0x0212);
  AddIntRecord(m, PARAM_TEMPERATURE, cam.Temperature(now.SteadyMs));
  AddIntRecord(m, PARAM_CPU_UPTIME, static_cast<int32_t>(cam.UptimeMs(now.SteadyMs) / 1000));
  // Used memory is read once so that used and free add up to the total.
  const int32_t used = cam.MemoryUsed(now.SteadyMs);
  AddIntRecord(m, PARAM_MEMORY_TOTAL_SIZE, cam.MemoryTotal());
  AddIntRecord(m, PARAM_MEMORY_USED_SIZE, used);
  AddIntRecord(m, PARAM_MEMORY_FREE_SIZE, cam.MemoryTotal() - used);
  AddIntRecord(m, PARAM_DEVICE_STATUS, 0);
  AddIntRecord(m, PARAM_NUM_HW_CHANNEL, 2);
  AddIntRecord(m, PARAM_DIGITAL_INPUT_NUMBER, 2);
  AddIntRecord(m, PARAM_DIGITAL_OUTPUT_NUMBER, 2);
  AddIntRecord(m, PARAM_DIGITAL_INPUT_STATUS, 0);
  AddIntRecord(m, PARAM_DIGITAL_OUTPUT_STATUS, 0);
  summary = c.HostName + " " + FormatIPv4(c.IpAddress) + " " + FormatMac(c.Mac) + " SN " +
            std::to_string(c.SerialNumber);
}

void ReadFile(TSimCamera& cam, const TRequest& rq, TZudirirMsg& m, std::string& summary) {
  std::string name;
  uint32_t next = 0;
  if (!ReadText(rq, 0, name, next)) {
    m.Status = SimStatus::BadRequest;
    summary = "no file name";
    return;
  }
  auto it = cam.Files.find(name);
  if (it == cam.Files.end()) {
    m.Status = SimStatus::NoSuchFile;
    summary = "no file " + Quoted(name);
    return;
  }
  // The reply is the byte count as a word, then the file's bytes packed four per word.
  TFormZudirir::AddWord(m, static_cast<uint32_t>(it->second.size()));
  AddRawBytes(m, reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
  summary = Quoted(name) + ", " + std::to_string(it->second.size()) + " bytes";
}

void WriteFile(TSimCamera& cam, const TRequest& rq, TZudirirMsg& m, std::string& summary) {
  std::string name;
  uint32_t next = 0;
  // The name must be followed by at least a size word; min keeps a next beyond the payload from
  // wrapping the subtraction.
  if (!ReadText(rq, 0, name, next) || rq.PayloadSize - std::min(next, rq.PayloadSize) < 4) {
    m.Status = SimStatus::BadRequest;
    summary = "no file name or size";
    return;
  }
  if (!IsValidFileName(name)) {
    m.Status = SimStatus::BadValue;
    summary = "refused file name " + Quoted(name);
    return;
  }
  // Payload layout: the zero-terminated name filled to a word, the size word, then the file's
  // bytes.
  const uint32_t n = ReadWordLE(rq.Payload + next);
  const uint32_t held = rq.PayloadSize - next - 4;
  // A size larger than what arrived is refused without touching the files; bytes beyond n are
  // ignored.
  if (n > held) {
    m.Status = SimStatus::BadRequest;
    summary = Quoted(name) + ": size word says " + std::to_string(n) + " bytes, " + std::to_string(held) +
              " arrived";
    return;
  }
  const bool existed = cam.Files.count(name) != 0;
  // Creates the file or overwrites its whole content.
  cam.Files[name].assign(reinterpret_cast<const char*>(rq.Payload + next + 4), n);
  summary = Quoted(name) + " " + (existed ? "replaced" : "created") + ", " + std::to_string(n) + " bytes";
}

void GetErrors(TSimCamera& cam, const TRequest& rq, const TSimNow& now, TZudirirMsg& m, std::string& summary) {
  // The request names how many entries the tool wants; without it, all.
  const uint32_t max = rq.PayloadSize >= 4 ? ReadWordLE(rq.Payload) : 0xFFFFFFFF;
  const int32_t used = cam.MemoryUsed(now.SteadyMs);
  const std::vector<uint8_t> report =
      BuildErrorReport(cam.ErrorLog, max, static_cast<int32_t>(cam.UptimeMs(now.SteadyMs)),
                       cam.MemoryTotal() - used, used);
  AddRawBytes(m, report.data(), report.size());
  // The entry count is derived from the report's size after its header.
  summary = std::to_string((report.size() - ErrorHeaderSize) / ErrorEntrySize) + " entries of " +
            std::to_string(cam.ErrorLog.TotalCount) + " errors";
}

void GetImage(TSimCamera& cam, const TRequest& rq, const TSimNow& now, TZudirirMsg& m, std::string& summary) {
  // Only channels 0 (black-and-white) and 1 (colour) exist.
  if (rq.TargetChannel > 1) {
    m.Status = SimStatus::BadValue;
    summary = "no image channel " + std::to_string(rq.TargetChannel);
    return;
  }
  const int channel = static_cast<int>(rq.TargetChannel);
  // The read comes first so that the picture and the time record describe the same plate and
  // moment.
  const TSimRead read = NextRead(cam, now);
  const TSimShot shot = TakePicture(cam, channel, read);
  // A picture reply is the one reply that carries a channel, the channel that was asked for.
  m.SourceChannel = rq.TargetChannel;
  AddBytesRecord(m, PARAM_IMAGE, shot.Jpeg.data(), shot.Jpeg.size());
  AddDateTimeRecord(m, PARAM_IMAGE_TIME, read.Time);
  AddIntRecord(m, PARAM_JPEG_QUALITY, shot.Info.JpegQuality);
  summary = std::string(channel ? "colour" : "black-and-white") + " picture " + std::to_string(shot.Info.Width) +
            "x" + std::to_string(shot.Info.Height) + ", " + std::to_string(shot.Jpeg.size()) + " bytes, plate " +
            read.Plate;
}

void GetDateTime(TSimCamera& cam, const TSimNow& now, TZudirirMsg& m, std::string& summary) {
  const TDateTime clock = cam.Clock(now.Wall);
  AddDateTimeRecord(m, PARAM_TIME, DecodeDateTime(clock));
  summary = FormatDateTimeText(clock);
}

void SetDateTime(TSimCamera& cam, const TRequest& rq, const TSimNow& now, TZudirirMsg& m, std::string& summary) {
  const uint8_t* v = nullptr;
  uint32_t len = 0;
  if (!FindRecord(rq, PARAM_TIME, v, len) || len < 10) {
    m.Status = SimStatus::BadRequest;
    summary = "no TIME record";
    return;
  }
  const uint32_t w0 = ReadWordLE(v), w1 = ReadWordLE(v + 4);
  // A TIME value of 10 or 11 bytes gives the second from its last two bytes only, so the
  // millisecond is 0; with 12 or more the third whole word is read.
  const uint32_t w2 = len >= 12 ? ReadWordLE(v + 8) : (static_cast<uint32_t>(v[8]) | (static_cast<uint32_t>(v[9]) << 8));
  TDateTimeParts p;
  p.Day = static_cast<int>(w0 & 0xFF);
  p.Month = static_cast<int>((w0 >> 8) & 0xFF);
  p.Year = static_cast<int>(w0 >> 16);
  p.Hour = static_cast<int>(w1 & 0xFFFF);
  p.Minute = static_cast<int>(w1 >> 16);
  p.Second = static_cast<int>(w2 & 0xFFFF);
  p.Millisecond = static_cast<int>(w2 >> 16);
  // Checked before the clock changes, so a bad value leaves it as it was.
  if (!IsValidDate(p.Year, p.Month, p.Day) || !IsValidTime(p.Hour, p.Minute, p.Second, p.Millisecond)) {
    m.Status = SimStatus::BadValue;
    summary = "invalid date or time";
    return;
  }
  const TDateTime value = EncodeDateTime(p);
  cam.SetClock(value, now.Wall);
  summary = "clock set to " + FormatDateTimeText(value);
}

}  // namespace

TSimAnswer HandleRequest(TSimCamera& cam, const uint8_t* request, size_t size, TSimTransport transport,
                         const TSimNow& now) {
  (void)transport;  // every message is served on both transports
  TSimAnswer a;
  // A short message, or one whose header-size word differs from MsgHeaderSize, returns before
  // Reply is set.
  if (size < MsgHeaderSize || ReadWordLE(request + MsgOffset::HeaderSize) != MsgHeaderSize) return a;
  TRequest rq;
  rq.MsgNumber = ReadWordLE(request + MsgOffset::MsgNumber);
  rq.SourceChannel = ReadWordLE(request + MsgOffset::SourceChannel);
  rq.TargetChannel = ReadWordLE(request + MsgOffset::TargetChannel);
  const uint32_t declared = ReadWordLE(request + MsgOffset::PayloadSize);
  const size_t held = size - MsgHeaderSize;
  rq.Payload = request + MsgOffset::Payload;
  // The payload is bounded by the bytes actually held, so no handler reads past the request.
  rq.PayloadSize = static_cast<uint32_t>(std::min<size_t>(declared, held));
  rq.Short = declared > held;

  a.Reply = true;
  a.Request = SimMsgName(rq.MsgNumber);
  a.Message = StartReply(rq);
  TZudirirMsg& m = a.Message;
  // Replies carry no channel unless they carry a picture.
  m.SourceChannel = 0xFFFFFFFF;
  // A payload that arrived short is refused with BadRequest before dispatch, so no handler sees
  // it.
  if (rq.Short) {
    m.Status = SimStatus::BadRequest;
    a.Summary = "payload of " + std::to_string(declared) + " bytes announced, " + std::to_string(held) + " arrived";
    return a;
  }
  switch (rq.MsgNumber) {
    case MSG_DEVICE_INFO: DeviceInfo(cam, now, m, a.Summary); break;
    // Reboot adds no records; it only flags the answer.
    case MSG_REBOOT:
      a.Reboot = true;
      a.Summary = "rebooting";
      break;
    case MSG_READ_FILE: ReadFile(cam, rq, m, a.Summary); break;
    case MSG_WRITE_FILE: WriteFile(cam, rq, m, a.Summary); break;
    case MSG_LIST_FILES: {
      const std::string listing = FileListing(cam.Files);
      AddRawBytes(m, reinterpret_cast<const uint8_t*>(listing.data()), listing.size());
      a.Summary = std::to_string(cam.Files.size()) + " files";
      break;
    }
    case MSG_GET_ERRORS: GetErrors(cam, rq, now, m, a.Summary); break;
    case MSG_ERASE_ERRORS:
      cam.ErrorLog.Erase();
      a.Summary = "error log erased";
      break;
    case MSG_GET_IMAGE: GetImage(cam, rq, now, m, a.Summary); break;
    case MSG_GET_DATE_TIME: GetDateTime(cam, now, m, a.Summary); break;
    case MSG_SET_DATE_TIME: SetDateTime(cam, rq, now, m, a.Summary); break;
    // Unknown message numbers still get a reply, with Unsupported status.
    default:
      m.Status = SimStatus::Unsupported;
      a.Summary = "not a message this camera serves";
      break;
  }
  return a;
}
