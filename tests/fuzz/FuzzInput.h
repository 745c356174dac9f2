#pragma once
// How the fuzz targets read their input, and how the seed maker writes it.
// A target that takes several pieces (datagrams from several senders, chunks
// on several connections) reads them as records of a tag byte, a 16-bit
// little-endian length and that many bytes; a record cut short by the end of
// the input takes what is left.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "UErrors.h"
#include "UPicture.h"

namespace fuzz {

struct TRecord {
  uint8_t Tag = 0;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

class TRecordReader {
public:
  TRecordReader(const uint8_t* data, size_t size) : At_(data), Left_(size) {}
  bool Next(TRecord& r) {
    if (Left_ == 0) return false;
    r.Tag = At_[0];
    size_t n = Left_ >= 3 ? static_cast<size_t>(At_[1] | (At_[2] << 8)) : 0;
    const size_t head = Left_ >= 3 ? 3 : Left_;
    At_ += head;
    Left_ -= head;
    if (n > Left_) n = Left_;
    r.Data = At_;
    r.Size = n;
    At_ += n;
    Left_ -= n;
    return true;
  }

private:
  const uint8_t* At_;
  size_t Left_;
};

inline void AppendRecord(std::vector<uint8_t>& out, uint8_t tag, const std::vector<uint8_t>& bytes) {
  out.push_back(tag);
  out.push_back(static_cast<uint8_t>(bytes.size()));
  out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The tools decode pictures up to MaxPicturePixels; decoding that many for
// every input would slow fuzzing to a crawl, so beyond this the harness only
// reads the header and runs the size check.
inline constexpr uint64_t HarnessPicturePixels = 1u << 16;

// Decodes data as the tools would, within the harness's own limit.
inline void DecodePicture(const uint8_t* data, size_t size) {
  try {
    int width = 0, height = 0;
    ReadJpegSize(data, size, width, height);
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > HarnessPicturePixels) {
      try {
        CheckPictureSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
      } catch (const EPictureTooLarge&) {
        if (pixels <= MaxPicturePixels) std::abort();  // refused within the limit
      }
      return;
    }
    const TJpegPicture picture = DecodeJpeg(data, size);
    if (picture.Width != width || picture.Height != height ||
        picture.Rgb.size() != static_cast<size_t>(pixels) * 3 || picture.Bytes.size() != size)
      std::abort();
  } catch (const EJpegError&) {
  }
}

}  // namespace fuzz
