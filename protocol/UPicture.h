#pragma once
// A decoded JPEG picture that keeps the bytes it was decoded from. Saving a
// picture and reading the information block a camera embeds in it work on
// those bytes, so they are kept exactly as received.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UErrors.h"

struct TJpegPicture {
  std::vector<uint8_t> Bytes;  // the JPEG bytes exactly as received
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;  // 3 bytes per pixel (R, G, B), rows top to bottom
  bool Empty() const { return Width == 0 || Height == 0; }
};

// How a decoded JPEG picture's pixels lie as a view shows them: a grey
// picture keeps one byte per pixel, any other has three (R, G, B); rows top
// to bottom, without padding. A camera's black-and-white picture takes a
// third of the memory it would as RGB.
struct TPixelLayout {
  int Width = 0;
  int Height = 0;
  int Channels = 3;  // 1 (grey) or 3 (R, G, B)
  size_t RowBytes() const { return static_cast<size_t>(Width) * static_cast<size_t>(Channels); }
  size_t Bytes() const { return RowBytes() * static_cast<size_t>(Height); }
};

// Those pixels, in memory of their own.
struct TJpegPixels : TPixelLayout {
  std::unique_ptr<uint8_t[]> Data;
};

// The largest picture the tools decode. A camera's pictures are a few
// megapixels; a header announcing more is refused before any pixel memory
// is taken, since a few bytes can announce gigabytes (65535 x 65535).
inline constexpr uint64_t MaxPicturePixels = 64'000'000;

// A picture whose header announces more than MaxPicturePixels.
class EPictureTooLarge : public EJpegError {
public:
  EPictureTooLarge(uint64_t width, uint64_t height);
  uint64_t Width, Height;
};

// "Error: picture of W x H pixels (N megapixels) exceeds the limit of 64
// megapixels"
std::string PictureTooLargeText(uint64_t width, uint64_t height);
// Throws EPictureTooLarge when width x height exceeds MaxPicturePixels.
void CheckPictureSize(uint64_t width, uint64_t height);

// The size a JPEG header announces, without decoding; data that are not a
// JPEG picture throw EJpegError.
void ReadJpegSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes JPEG data with libjpeg-turbo. The size is checked first: beyond
// MaxPicturePixels it throws EPictureTooLarge. Data that are not a JPEG
// picture throw EJpegError carrying the reader's message.
TJpegPicture DecodeJpeg(const uint8_t* data, size_t size);
// The same decoding into the pixels a view shows (grey stays grey), with the
// same checks and errors; the JPEG bytes are left to the caller.
TJpegPixels DecodeJpegPixels(const uint8_t* data, size_t size);
// The same in two steps, for pixels in memory the caller provides: the
// layout, from the header, with the size checked; then the decoding, with
// the layout read from the same data, into pixels, which hold
// layout.Bytes().
TPixelLayout JpegPixelLayout(const uint8_t* data, size_t size);
void DecodeJpegPixelsInto(const uint8_t* data, size_t size, const TPixelLayout& layout, uint8_t* pixels);
