#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <vector>

#include "UPicture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of w x h pixels: flat, or, with a pattern, each pixel different
// by row, column and colour; grey pictures are stored as such.
Bytes SmallJpeg(int w, int h, bool grey = false, bool pattern = false) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 120);
  if (pattern) {
    for (size_t i = 0; i < rgb.size(); ++i) {
      const size_t pixel = i / 3, colour = grey ? 0 : i % 3;
      rgb[i] = static_cast<uint8_t>(pixel % static_cast<size_t>(w) * 7 + pixel / static_cast<size_t>(w) * 13 + colour * 60);
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, grey ? TJSAMP_GRAY : TJSAMP_444, 90, 0);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

// The same few hundred bytes with a frame header that announces w x h.
Bytes Announcing(Bytes jpeg, uint16_t w, uint16_t h) {
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(h >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(h);
      jpeg[i + 7] = static_cast<uint8_t>(w >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(w);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

TEST(Picture, SizeIsCheckedBeforeDecoding) {
  const Bytes small = SmallJpeg(16, 8);
  struct Case {
    uint16_t w, h;
    const char* refused;  // nullptr: decoded
  } cases[] = {
      {16, 8, nullptr},
      {8000, 8000, nullptr},  // exactly the limit: decoded (grey, the data are missing)
      {8001, 8000, "Error: picture of 8001 x 8000 pixels (64 megapixels) exceeds the limit of 64 megapixels"},
      {20000, 20000, "Error: picture of 20000 x 20000 pixels (400 megapixels) exceeds the limit of 64 megapixels"},
      {65000, 65000, "Error: picture of 65000 x 65000 pixels (4225 megapixels) exceeds the limit of 64 megapixels"},
      {65500, 1000, "Error: picture of 65500 x 1000 pixels (66 megapixels) exceeds the limit of 64 megapixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const Bytes jpeg = Announcing(small, c.w, c.h);
    ASSERT_LT(jpeg.size(), 700u);
    int w = 0, h = 0;
    ReadJpegSize(jpeg.data(), jpeg.size(), w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    if (c.refused == nullptr) {
      const TJpegPicture picture = DecodeJpeg(jpeg.data(), jpeg.size());
      EXPECT_EQ(picture.Width, c.w);
      EXPECT_EQ(picture.Rgb.size(), size_t{c.w} * c.h * 3);
      const TJpegPixels pixels = DecodeJpegPixels(jpeg.data(), jpeg.size());
      EXPECT_EQ(pixels.Bytes(), size_t{c.w} * c.h * 3);
      continue;
    }
    // Both decoders refuse it the same way.
    for (const bool forView : {false, true}) {
      try {
        if (forView) {
          DecodeJpegPixels(jpeg.data(), jpeg.size());
        } else {
          DecodeJpeg(jpeg.data(), jpeg.size());
        }
        ADD_FAILURE() << "decoded";
      } catch (const EPictureTooLarge& e) {
        EXPECT_STREQ(e.what(), c.refused);
        EXPECT_EQ(e.ClassName, "EPictureTooLarge");
        EXPECT_EQ(e.Width, c.w);
        EXPECT_EQ(e.Height, c.h);
      }
    }
  }
  // The refusal is a decoder error like any other for callers that catch those.
  const Bytes huge = Announcing(small, 20000, 20000);
  EXPECT_THROW(DecodeJpeg(huge.data(), huge.size()), EJpegError);
}

// The pixels for a view are those of the RGB decoding; a grey picture keeps
// one byte per pixel, the same in all three colours of the RGB decoding.
TEST(Picture, PixelsForAViewMatchTheRgbDecoding) {
  for (const bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    const Bytes jpeg = SmallJpeg(37, 19, grey, true);
    const TJpegPicture rgb = DecodeJpeg(jpeg.data(), jpeg.size());
    const TJpegPixels pixels = DecodeJpegPixels(jpeg.data(), jpeg.size());
    ASSERT_EQ(pixels.Width, 37);
    ASSERT_EQ(pixels.Height, 19);
    ASSERT_EQ(pixels.Channels, grey ? 1 : 3);
    ASSERT_EQ(pixels.Bytes(), size_t{37} * 19 * static_cast<size_t>(pixels.Channels));
    for (size_t pixel = 0; pixel < size_t{37} * 19; ++pixel) {
      for (size_t colour = 0; colour < 3; ++colour) {
        const uint8_t viewed = pixels.Data[pixel * static_cast<size_t>(pixels.Channels) + (grey ? 0 : colour)];
        ASSERT_EQ(viewed, rgb.Rgb[pixel * 3 + colour]) << "pixel " << pixel << " colour " << colour;
      }
    }
  }
  // Data cut short still give a whole picture, as the RGB decoding does.
  Bytes cut = SmallJpeg(64, 64, true, true);
  cut.resize(cut.size() / 2);
  const TJpegPixels part = DecodeJpegPixels(cut.data(), cut.size());
  EXPECT_EQ(part.Bytes(), size_t{64} * 64);
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF, 0xD8}, Bytes(64, 0x41)}) {
    EXPECT_THROW(DecodeJpegPixels(bytes.data(), bytes.size()), EJpegError);
  }
}

TEST(Picture, HeaderOfWhatIsNoJpegRaises) {
  int w = 0, h = 0;
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF, 0xD8}, Bytes(64, 0x41)}) {
    EXPECT_THROW(ReadJpegSize(bytes.data(), bytes.size(), w, h), EJpegError);
  }
}

}  // namespace
