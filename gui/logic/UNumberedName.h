#pragma once
// Saved pictures never overwrite each other. Two reads of one camera with the
// same plate in the same second get the same name; the later one is saved
// under the name with a counter before the extension: "..._BW.jpg",
// "..._BW_2.jpg", "..._BW_3.jpg".

#include <cstdint>
#include <string>
#include <unordered_map>

// name itself for n <= 1; otherwise "_n" inserted before the extension of
// its last part (at the end when it has none). Both "/" and "\" end a folder.
std::string NumberedName(const std::string& name, uint32_t n);

// Where to start looking for a free name, so that a camera sending the same
// name over and over does not try every number it has used again. Bounded:
// beyond Limit names it forgets them all and starts from 1 again, which is
// only slower.
class TNameCounters {
public:
  static constexpr size_t Limit = 4096;
  uint32_t First(const std::string& name) const;
  // n was free and is now taken.
  void Taken(const std::string& name, uint32_t n);
  void Clear() { Next_.clear(); }

private:
  std::unordered_map<std::string, uint32_t> Next_;
};
