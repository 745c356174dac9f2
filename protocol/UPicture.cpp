// JPEG decoding with libjpeg-turbo's TurboJPEG interface.

#include "UPicture.h"

#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct TjCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjCloser>;

TjHandle StartDecoder() {
  TjHandle handle(tjInitDecompress());
  if (!handle) throw EJpegError(std::string("JPEG reader could not start: ") + tjGetErrorStr2(nullptr));
  return handle;
}

void ReadHeader(void* handle, const uint8_t* data, size_t size, int& width, int& height, int* colorspace = nullptr) {
  if (data == nullptr || size == 0) throw EJpegError("JPEG error #42: empty input");
  if (size > std::numeric_limits<unsigned long>::max()) throw EJpegError("JPEG data too large");
  int subsamp = 0, space = 0;
  if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height, &subsamp, &space) != 0) {
    throw EJpegError(tjGetErrorStr2(handle));
  }
  if (width <= 0 || height <= 0) throw EJpegError("JPEG picture has no pixels");
  if (colorspace) *colorspace = space;
}

// Decodes into pixels, sized width x height of pixelFormat, whose header
// ReadHeader has read.
void Decompress(void* handle, const uint8_t* data, size_t size, uint8_t* pixels, int width, int height,
                int pixelFormat) {
  // A progressive picture of thousands of scans would keep the decoder busy
  // for minutes; real pictures have a handful.
  if (tjDecompress2(handle, data, static_cast<unsigned long>(size), pixels, width, 0, height, pixelFormat,
                    TJFLAG_LIMITSCANS) != 0) {
    // A warning (for example data cut short) still leaves a whole picture,
    // grey where data were missing, as a picture control would show it.
    if (tjGetErrorCode(handle) != TJERR_WARNING) throw EJpegError(tjGetErrorStr2(handle));
  }
}

}  // namespace

std::string PictureTooLargeText(uint64_t width, uint64_t height) {
  char text[160];
  const uint64_t mega = (width * height + 500'000) / 1'000'000;
  std::snprintf(text, sizeof text,
                "Error: picture of %llu x %llu pixels (%llu megapixels) exceeds the limit of %llu megapixels",
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                static_cast<unsigned long long>(mega), static_cast<unsigned long long>(MaxPicturePixels / 1'000'000));
  return text;
}

EPictureTooLarge::EPictureTooLarge(uint64_t width, uint64_t height)
    : EJpegError(PictureTooLargeText(width, height)), Width(width), Height(height) {
  ClassName = "EPictureTooLarge";
}

void CheckPictureSize(uint64_t width, uint64_t height) {
  // Both sides are at most 65535 in a JPEG header and far less than 2^32
  // anywhere else, so the product cannot overflow.
  if (width * height > MaxPicturePixels) throw EPictureTooLarge(width, height);
}

void ReadJpegSize(const uint8_t* data, size_t size, int& width, int& height) {
  const TjHandle handle = StartDecoder();
  ReadHeader(handle.get(), data, size, width, height);
}

TJpegPicture DecodeJpeg(const uint8_t* data, size_t size) {
  const TjHandle handle = StartDecoder();
  int width = 0, height = 0;
  ReadHeader(handle.get(), data, size, width, height);
  CheckPictureSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
  TJpegPicture picture;
  picture.Rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  Decompress(handle.get(), data, size, picture.Rgb.data(), width, height, TJPF_RGB);
  picture.Width = width;
  picture.Height = height;
  picture.Bytes.assign(data, data + size);
  return picture;
}

TPixelLayout JpegPixelLayout(const uint8_t* data, size_t size) {
  const TjHandle handle = StartDecoder();
  TPixelLayout layout;
  int colorspace = 0;
  ReadHeader(handle.get(), data, size, layout.Width, layout.Height, &colorspace);
  CheckPictureSize(static_cast<uint64_t>(layout.Width), static_cast<uint64_t>(layout.Height));
  layout.Channels = colorspace == TJCS_GRAY ? 1 : 3;
  return layout;
}

void DecodeJpegPixelsInto(const uint8_t* data, size_t size, const TPixelLayout& layout, uint8_t* pixels) {
  const TjHandle handle = StartDecoder();
  // Whatever the memory held before never shows, even where data are cut
  // short.
  std::memset(pixels, 0, layout.Bytes());
  Decompress(handle.get(), data, size, pixels, layout.Width, layout.Height,
             layout.Channels == 1 ? TJPF_GRAY : TJPF_RGB);
}

TJpegPixels DecodeJpegPixels(const uint8_t* data, size_t size) {
  TJpegPixels pixels;
  static_cast<TPixelLayout&>(pixels) = JpegPixelLayout(data, size);
  pixels.Data.reset(new uint8_t[pixels.Bytes()]);
  DecodeJpegPixelsInto(data, size, pixels, pixels.Data.get());
  return pixels;
}
