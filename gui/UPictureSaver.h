#pragma once
// Saves received pictures under names that never overwrite a file: when the
// name is taken, the first free numbered name (see UNumberedName.h). Files
// are created only if they do not exist, so a name is never taken twice,
// whoever else writes into the folder. Safe to use from any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "UNumberedName.h"

class TPictureSaver {
public:
  // Writes bytes as they are under fileName or its first free numbered name,
  // creating the folder and its parents first; returns the name written.
  // Throws EFileError with the reason when nothing could be written; no file
  // cut short is left behind.
  std::string SaveNew(const std::vector<uint8_t>& bytes, const std::string& fileName);

private:
  std::mutex Lock_;  // for Names_ only: the files themselves are created exclusively
  TNameCounters Names_;
};
