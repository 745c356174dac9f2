// Names of saved pictures that do not overwrite each other.

#include "UNumberedName.h"

std::string NumberedName(const std::string& name, uint32_t n) {
  if (n <= 1) return name;
  const size_t folder = name.find_last_of("/\\");
  const size_t start = folder == std::string::npos ? 0 : folder + 1;
  size_t dot = name.rfind('.');
  // A dot that starts the name (".jpg") is part of it, not an extension.
  if (dot == std::string::npos || dot <= start) dot = name.size();
  return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

uint32_t TNameCounters::First(const std::string& name) const {
  const auto it = Next_.find(name);
  return it == Next_.end() ? 1 : it->second;
}

void TNameCounters::Taken(const std::string& name, uint32_t n) {
  if (Next_.size() >= Limit && Next_.count(name) == 0) Next_.clear();
  Next_[name] = n + 1;
}
