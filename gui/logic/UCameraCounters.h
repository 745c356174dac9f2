#pragma once
// What the event server has had from each camera that pushed: plate reads,
// pictures saved, failures (a picture that could not be saved or shown, a
// message that could not be handled) and the time of the last read. The
// window shows them as a small table, refreshed a few times a second.
//
// Cameras are kept in the order they first pushed. Their number is bounded:
// peers beyond Limit addresses are counted together under "others".

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "UDateTime.h"

struct TCameraCount {
  std::string Peer;
  uint64_t Reads = 0;
  uint64_t PicturesSaved = 0;
  uint64_t Failures = 0;
  TDateTime LastRead = 0;  // 0: none yet
};

class TCameraCounters {
public:
  static constexpr size_t Limit = 1024;
  static constexpr const char* Others = "others";

  void Read(const std::string& peer, TDateTime now);
  void PictureSaved(const std::string& peer);
  void Failed(const std::string& peer);
  void Clear();

  const std::vector<TCameraCount>& Rows() const { return Rows_; }
  // Changes since it was last taken; the window refreshes only then.
  bool TakeChanged();

private:
  TCameraCount& Of(const std::string& peer);
  std::vector<TCameraCount> Rows_;
  std::unordered_map<std::string, size_t> Index_;
  bool Changed_ = false;
};
