/*
 * Renders a synthetic vehicle picture into a raster, encodes it as JPEG and can put a text segment
 * at the front of the JPEG. DrawScene fills a greyscale or RGB TSimRaster by painting clipped
 * rectangles back to front: sky, road, vehicle, plate, then caption. Later rectangles cover
 * earlier ones, and the plate's bounding box is recorded in the raster. EncodeJpeg passes that
 * raster to libjpeg-turbo. InsertInfoBlock then rewrites the encoder's output so that an APP0
 * segment holding the text directly follows the start marker, replacing the JFIF header.
 */
#include "USimPicture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "UErrors.h"
#include "USimFont.h"

namespace {

struct TColour {
  uint8_t R, G, B;
};

// Integer luminance: the weights 77+150+29 sum to 256, so the shift divides by 256 and white
// (255,255,255) stays 255.
uint8_t Grey(TColour c) { return static_cast<uint8_t>((c.R * 77 + c.G * 150 + c.B * 29) >> 8); }

// Paints the inclusive rectangle x0..x1, y0..y1 after clipping it to the raster, so callers may
// pass edges off the picture; a rectangle wholly outside paints nothing. One-channel rasters get
// the grey value; any other channel count is written as packed RGB, three bytes per pixel.
void FillRect(TSimRaster& r, int x0, int y0, int x1, int y1, TColour c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, r.Width - 1);
  y1 = std::min(y1, r.Height - 1);
  for (int y = y0; y <= y1; ++y) {
    // The row offset is computed in size_t so the product of row, width and channels cannot
    // overflow int.
    uint8_t* row = r.Pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(r.Width)) * static_cast<size_t>(r.Channels);
    for (int x = x0; x <= x1; ++x) {
      if (r.Channels == 1) {
        row[x] = Grey(c);
      } else {
        row[3 * x] = c.R;
        row[3 * x + 1] = c.G;
        row[3 * x + 2] = c.B;
      }
    }
  }
}

int TextWidth(std::string_view text, int scale) {
  // Each character takes GlyphWidth columns plus one blank column, all scaled, and the blank after
  // the last character is subtracted: three characters at scale 2 give 3*(GlyphWidth+1)*2 - 2.
  return static_cast<int>(text.size()) * (GlyphWidth + 1) * scale - scale;
}

// Each set bit of a glyph row becomes a scale-by-scale square, with bit 0x10 as the leftmost
// column. The pen advances by the same step TextWidth counts, so the text fills exactly the width
// it reported.
void DrawText(TSimRaster& r, int x, int y, int scale, std::string_view text, TColour c) {
  for (char ch : text) {
    const uint8_t* rows = GlyphRows(ch);
    for (int gy = 0; gy < GlyphHeight; ++gy)
      for (int gx = 0; gx < GlyphWidth; ++gx)
        if (rows[gy] & (0x10 >> gx))
          FillRect(r, x + gx * scale, y + gy * scale, x + (gx + 1) * scale - 1, y + (gy + 1) * scale - 1, c);
    x += (GlyphWidth + 1) * scale;
  }
}

}  // namespace

TSimRaster DrawScene(bool colour, const TSimScene& scene) {
  TSimRaster r;
  r.Width = colour ? ColourWidth : BwWidth;
  r.Height = colour ? ColourHeight : BwHeight;
  r.Channels = colour ? 3 : 1;
  // Size and channel count follow the colour flag; every pixel starts at zero before painting.
  r.Pixels.assign(static_cast<size_t>(r.Width) * static_cast<size_t>(r.Height) * static_cast<size_t>(r.Channels), 0);
  const int W = r.Width, H = r.Height;

  // Sky fading towards the horizon, then the road with its lane marks.
  const int horizon = H * 35 / 100;
  for (int y = 0; y < horizon; ++y) {
    // t runs from 0 on the top row to just under 60 at the horizon, so red brightens by t and
    // green by t/2 towards the road.
    const int t = y * 60 / horizon;
    FillRect(r, 0, y, W - 1, y, {static_cast<uint8_t>(120 + t), static_cast<uint8_t>(160 + t / 2), 215});
  }
  FillRect(r, 0, horizon, W - 1, H - 1, {92, 94, 98});
  for (int k = 0; k < 6; ++k) {
    // Six dashes start at evenly spaced rows from the horizon down; each is (H - horizon)/14 rows
    // tall and about W/100 wide around the centre column.
    const int y0 = horizon + (H - horizon) * k / 6;
    FillRect(r, W / 2 - W / 200 - 1, y0, W / 2 + W / 200, y0 + (H - horizon) / 14, {235, 235, 225});
  }

  // The vehicle: body, windscreen, lights; its shade and offset vary per shot.
  const int shift = static_cast<int>(scene.Seed % 41) - 20;
  // Seed % 41 - 20 gives a shift of -20..20 in 640ths of the width: at W = 1280 the vehicle moves
  // up to 40 pixels either way.
  const int cx = W / 2 + shift * W / 640;
  const int bodyHalf = W * 23 / 100;
  // Grey bodies range over shades 40..89; colour bodies use red 140..239.
  const uint8_t shade = static_cast<uint8_t>(40 + scene.Seed % 50);
  const TColour body = colour ? TColour{static_cast<uint8_t>(140 + scene.Seed % 100), 30, 36}
                              : TColour{shade, shade, shade};
  FillRect(r, cx - bodyHalf, H * 38 / 100, cx + bodyHalf, H * 86 / 100, body);
  FillRect(r, cx - bodyHalf * 8 / 10, H * 41 / 100, cx + bodyHalf * 8 / 10, H * 55 / 100, {150, 170, 185});
  FillRect(r, cx - bodyHalf + W / 64, H * 62 / 100, cx - bodyHalf + W / 9, H * 66 / 100, {250, 250, 230});
  FillRect(r, cx + bodyHalf - W / 9, H * 62 / 100, cx + bodyHalf - W / 64, H * 66 / 100, {250, 250, 230});
  FillRect(r, cx - bodyHalf - W / 80, H * 86 / 100, cx - bodyHalf + W / 20, H * 92 / 100, {20, 20, 20});
  FillRect(r, cx + bodyHalf - W / 20, H * 86 / 100, cx + bodyHalf + W / 80, H * 92 / 100, {20, 20, 20});

  // The plate: white with a black rim, the characters in black; on the colour
  // picture with the blue band of a European plate.
  const int scale = std::max(2, H / 240);
  const int pad = 2 * scale;
  // An empty plate is drawn as "-" so the plate still has width and a visible box.
  const std::string plate = scene.Plate.empty() ? std::string("-") : scene.Plate;
  const int textW = TextWidth(plate, scale);
  // The blue band is left of the text and only on the colour picture; a zero band also skips its
  // fill below.
  const int band = colour ? 3 * scale : 0;
  const int plateW = textW + 2 * pad + band;
  const int plateH = GlyphHeight * scale + 2 * pad;
  // Centred on the vehicle at 70% of the height; the Plate* fields are the inclusive bounds of the
  // white area, without the one-pixel rim drawn around it.
  r.PlateMinX = cx - plateW / 2;
  r.PlateMinY = H * 70 / 100;
  r.PlateMaxX = r.PlateMinX + plateW - 1;
  r.PlateMaxY = r.PlateMinY + plateH - 1;
  // The dark rectangle is one pixel larger on every side, so the white fill drawn over it leaves a
  // one-pixel rim.
  FillRect(r, r.PlateMinX - 1, r.PlateMinY - 1, r.PlateMaxX + 1, r.PlateMaxY + 1, {10, 10, 10});
  FillRect(r, r.PlateMinX, r.PlateMinY, r.PlateMaxX, r.PlateMaxY, {245, 245, 240});
  if (band) FillRect(r, r.PlateMinX, r.PlateMinY, r.PlateMinX + band - 1, r.PlateMaxY, {20, 60, 170});
  DrawText(r, r.PlateMinX + band + pad, r.PlateMinY + pad, scale, plate, {15, 15, 15});

  // The caption band along the top edge.
  if (!scene.Caption.empty()) {
    const int cs = std::max(1, H / 480);
    // The band covers rows 0..(GlyphHeight+4)*cs, leaving 2*cs rows above the text and slightly
    // more below it.
    FillRect(r, 0, 0, W - 1, (GlyphHeight + 4) * cs, {0, 0, 0});
    DrawText(r, 2 * cs, 2 * cs, cs, scene.Caption, {255, 255, 255});
  }
  return r;
}

// Grey rasters are encoded as greyscale without chroma, RGB ones with 4:2:0 subsampling. A pitch
// of 0 tells tjCompress2 the rows are packed. The output buffer and the handle are released on
// both paths before any throw.
std::vector<uint8_t> EncodeJpeg(const TSimRaster& raster, int quality) {
  tjhandle handle = tjInitCompress();
  if (!handle) throw EJpegError("cannot start the JPEG encoder");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int pixelFormat = raster.Channels == 1 ? TJPF_GRAY : TJPF_RGB;
  const int subsampling = raster.Channels == 1 ? TJSAMP_GRAY : TJSAMP_420;
  const int rc = tjCompress2(handle, raster.Pixels.data(), raster.Width, 0, raster.Height, pixelFormat, &jpeg,
                             &size, subsampling, quality, TJFLAG_FASTDCT);
  // Read while the handle that holds the message still exists, since tjDestroy follows.
  std::string error = rc != 0 ? tjGetErrorStr2(handle) : "";
  std::vector<uint8_t> out;
  if (rc == 0) out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  if (rc != 0) throw EJpegError("JPEG encoding failed: " + error);
  return out;
}

std::vector<uint8_t> InsertInfoBlock(const std::vector<uint8_t>& jpeg, std::string_view text) {
  // Anything not starting with the start-of-image marker FF D8 is refused.
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw EJpegError("not a JPEG file");
  size_t rest = 2;
  // Drop the JFIF header the encoder put first, so that our segment is the
  // first application segment.
  if (jpeg.size() >= 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
    const size_t len = (static_cast<size_t>(jpeg[4]) << 8) | jpeg[5];
    if (len >= 2 && 4 + len <= jpeg.size()) rest = 4 + len;
  }
  // The 16-bit segment length includes its own two bytes, so at most 65533 bytes of text fit.
  size_t textSize = std::min<size_t>(text.size(), 0xFFFF - 2);
  // Never cut a UTF-8 sequence in two.
  if (textSize < text.size())
    while (textSize > 0 && (static_cast<uint8_t>(text[textSize]) & 0xC0) == 0x80) --textSize;
  const size_t segment = textSize + 2;
  // Layout: start marker, APP0 marker and length (6 bytes), the text, then the encoder's stream
  // after the dropped header.
  std::vector<uint8_t> out(6 + textSize + (jpeg.size() - rest));
  out[0] = 0xFF;
  out[1] = 0xD8;
  out[2] = 0xFF;
  out[3] = 0xE0;
  out[4] = static_cast<uint8_t>(segment >> 8);
  out[5] = static_cast<uint8_t>(segment & 0xFF);
  std::memcpy(out.data() + 6, text.data(), textSize);
  std::memcpy(out.data() + 6 + textSize, jpeg.data() + rest, jpeg.size() - rest);
  return out;
}
