/*
 * Generates simulated plate reads and turns each into the transit message a camera sends. NextRead
 * draws a plate, read number, OCR score and vehicle class from the camera's counters and random
 * source, and stamps the read with the camera clock. TakePicture renders that read as a
 * black-and-white (channel 0) or colour (channel 1) scene and embeds a text info block in the
 * JPEG. BuildTransit calls NextRead once and TakePicture for both channels, then packs everything
 * with a random speed and direction into a MSG_TRANSIT message. SplitChunks cuts wire bytes into
 * near-equal pieces.
 */
#include "USimCapture.h"

#include <cstdio>

#include "USimIds.h"
#include "USimPicture.h"
#include "USimRecords.h"

// Four-digit year, then two-digit month and day, joined by hyphens; snprintf cuts rather than
// overflows if a field is unexpectedly wide.
std::string SimDateText(const TDateTimeParts& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
  return buf;
}

// Hyphens throughout, milliseconds three digits: 9:05:03.007 gives "09-05-03-007" (12 characters,
// well inside the 20-byte buffer).
std::string SimTimeText(const TDateTimeParts& t) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d-%03d", t.Hour, t.Minute, t.Second, t.Millisecond);
  return buf;
}

TSimRead NextRead(TSimCamera& camera, const TSimNow& now) {
  // CAR fills three of the six slots, so half of all draws are cars.
  static const char* const Classes[] = {"CAR", "CAR", "CAR", "VAN", "TRUCK", "MOTORBIKE"};
  TSimRead r;
  r.Plate = camera.NextPlate();
  r.NRead = camera.NextReadNumber();
  // The score falls in 70..99.
  r.OcrScore = 70 + static_cast<int32_t>(camera.NextRandom() % 30);
  const uint32_t k = camera.NextRandom() % 6;
  r.ClassString = Classes[k];
  // Slots 0..2 (all CAR) share code 1; VAN, TRUCK and MOTORBIKE (k = 3, 4, 5) get 2, 3 and 4.
  r.ClassCode = k < 3 ? 1 : static_cast<int32_t>(k) - 1;
  r.Time = DecodeDateTime(camera.Clock(now.Wall));
  return r;
}

TSimShot TakePicture(const TSimCamera& camera, int channel, const TSimRead& read) {
  const bool colour = channel == 1;
  TSimScene scene;
  scene.Plate = read.Plate;
  scene.Caption = camera.Config.HostName + "  " + SimDateText(read.Time) + " " + SimTimeText(read.Time) + "  " +
                  (colour ? "COL" : "BW") + "  #" + std::to_string(read.NRead);
  // The seed depends only on the read number and serial, so a read redraws the same scene; uint32
  // arithmetic wraps. Read 3 on serial 100 gives 3*7919+100 = 23857.
  scene.Seed = static_cast<uint32_t>(read.NRead) * 7919u + static_cast<uint32_t>(camera.Config.SerialNumber);
  const TSimRaster raster = DrawScene(colour, scene);

  TSimShot shot;
  TSimImageInfo& i = shot.Info;
  i.FirmwareVer = camera.Config.FirmwareText();
  i.NetbiosName = camera.Config.HostName;
  i.SerialNumber = camera.Config.SerialNumber;
  i.Date = SimDateText(read.Time);
  i.Time = SimTimeText(read.Time);
  i.Plate = read.Plate;
  i.Country = camera.Config.Country;
  i.NRead = read.NRead;
  i.OcrScore = read.OcrScore;
  i.JpegQuality = SimJpegQuality;
  // Fixed exposure values per channel; only the black-and-white shot reports the strobe on.
  i.Gain = colour ? 12 : 18;
  i.Shutter = colour ? 1000 : 500;
  i.Strobo = colour ? 0 : 1;
  i.ClassString = read.ClassString;
  // Without an ocrp_cfg.ini entry, OcrCfgText receives an empty string.
  auto cfg = camera.Files.find("ocrp_cfg.ini");
  i.OcrCfg = OcrCfgText(cfg == camera.Files.end() ? std::string() : cfg->second);
  i.PlateMinX = raster.PlateMinX;
  i.PlateMinY = raster.PlateMinY;
  i.PlateMaxX = raster.PlateMaxX;
  i.PlateMaxY = raster.PlateMaxY;
  i.Width = raster.Width;
  i.Height = raster.Height;
  i.Channel = channel;
  shot.Jpeg = InsertInfoBlock(EncodeJpeg(raster, SimJpegQuality), BuildImageInfoText(i));
  return shot;
}

TZudirirMsg BuildTransit(TSimCamera& camera, const TSimNow& now, std::string* summary) {
  const TSimRead read = NextRead(camera, now);
  const int32_t transitId = camera.NextTransitId();
  // Both shots come from one read, so they share plate, time and read number; TakePicture leaves
  // the camera unchanged.
  const TSimShot bw = TakePicture(camera, 0, read);
  const TSimShot col = TakePicture(camera, 1, read);
  // One random draw feeds both speed (low bits) and direction (bits 8 and up).
  const uint32_t r = camera.NextRandom();

  TZudirirMsg msg;
  TFormZudirir::InitMsg(msg, MSG_TRANSIT, 0);
  msg.SourceChannel = 0;
  AddIntRecord(msg, PARAM_TRANSIT_SERIAL_NUMBER, camera.Config.SerialNumber);
  AddTextRecord(msg, PARAM_TRANSIT_NETBIOSNAME, camera.Config.HostName);
  AddTextRecord(msg, PARAM_TRANSIT_DATE, SimDateText(read.Time));
  AddTextRecord(msg, PARAM_TRANSIT_TIME, SimTimeText(read.Time));
  AddIntRecord(msg, PARAM_TRANSIT_ID, transitId);
  AddTextRecord(msg, PARAM_TRANSIT_PLATE, read.Plate);
  AddTextRecord(msg, PARAM_TRANSIT_PLATE_STRING, read.Plate);
  AddTextRecord(msg, PARAM_TRANSIT_PLATE_COUNTRY, camera.Config.Country);
  AddIntRecord(msg, PARAM_TRANSIT_NREAD, read.NRead);
  AddIntRecord(msg, PARAM_TRANSIT_OCRSCORE, read.OcrScore);
  // r % 91 gives 0..90, so the speed is 30..120.
  AddIntRecord(msg, PARAM_TRANSIT_SPEED, 30 + static_cast<int32_t>(r % 91));
  AddIntRecord(msg, PARAM_TRANSIT_CLASS, read.ClassCode);
  AddTextRecord(msg, PARAM_TRANSIT_CLASS_STRING, read.ClassString);
  // One value in four of (r >> 8) % 4 is 0, so about a quarter of transits are LEAVING.
  AddTextRecord(msg, PARAM_TRANSIT_DIRECTION, (r >> 8) % 4 == 0 ? "LEAVING" : "APPROACHING");
  // The plate box reported is the one from the black-and-white picture.
  AddIntRecord(msg, PARAM_TRANSIT_PLATE_MIN_X, bw.Info.PlateMinX);
  AddIntRecord(msg, PARAM_TRANSIT_PLATE_MIN_Y, bw.Info.PlateMinY);
  AddIntRecord(msg, PARAM_TRANSIT_PLATE_MAX_X, bw.Info.PlateMaxX);
  AddIntRecord(msg, PARAM_TRANSIT_PLATE_MAX_Y, bw.Info.PlateMaxY);
  AddBytesRecord(msg, PARAM_TRANSIT_IMAGE_BW, bw.Jpeg.data(), bw.Jpeg.size());
  AddBytesRecord(msg, PARAM_TRANSIT_IMAGE_COL, col.Jpeg.data(), col.Jpeg.size());
  // The summary's byte count is PayloadSize plus 24.
  if (summary)
    *summary = "transit " + std::to_string(transitId) + " plate " + read.Plate + " (" + read.ClassString + ", " +
               std::to_string(24 + msg.PayloadSize) + " bytes)";
  return msg;
}

std::string TransitTextLine(const TSimCamera& camera, const TSimNow& now, int32_t transitId) {
  const TDateTimeParts t = DecodeDateTime(camera.Clock(now.Wall));
  return camera.Config.HostName + " " + SimDateText(t) + " " + SimTimeText(t) + " transit " +
         std::to_string(transitId) + "\r\n";
}

// The first size % count pieces are one byte longer: 10 bytes in 3 gives 4, 3, 3. With more pieces
// than bytes, only non-empty pieces are kept (2 bytes in 5 gives 1, 1). Count below 1 acts as 1.
std::vector<std::vector<uint8_t>> SplitChunks(const std::vector<uint8_t>& wire, int count) {
  std::vector<std::vector<uint8_t>> chunks;
  if (count < 1) count = 1;
  const size_t n = static_cast<size_t>(count);
  const size_t base = wire.size() / n, extra = wire.size() % n;
  size_t at = 0;
  for (size_t i = 0; i < n && at < wire.size(); ++i) {
    const size_t len = base + (i < extra ? 1 : 0);
    if (len == 0) continue;
    chunks.emplace_back(wire.begin() + static_cast<ptrdiff_t>(at), wire.begin() + static_cast<ptrdiff_t>(at + len));
    at += len;
  }
  // An empty input still yields one (empty) chunk.
  if (chunks.empty()) chunks.push_back(wire);
  return chunks;
}
