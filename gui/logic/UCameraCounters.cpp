// Per-camera counts of the event server.

#include "UCameraCounters.h"

// Index_ maps a peer to its row in Rows_. A new peer gets its own row only while fewer than Limit
// keys exist; after that it counts under "others", which takes one more key. So there are at most
// Limit + 1 rows, in first-push order. Every call sets Changed_, even a lookup.
TCameraCount& TCameraCounters::Of(const std::string& peer) {
  Changed_ = true;
  auto it = Index_.find(peer);
  if (it == Index_.end()) {
    const std::string key = Index_.size() < Limit ? peer : std::string(Others);
    it = Index_.find(key);
    if (it == Index_.end()) {
      it = Index_.emplace(key, Rows_.size()).first;
      Rows_.push_back(TCameraCount{key});
    }
  }
  return Rows_[it->second];
}

void TCameraCounters::Read(const std::string& peer, TDateTime now) {
  TCameraCount& c = Of(peer);
  ++c.Reads;
  c.LastRead = now;
}

void TCameraCounters::PictureSaved(const std::string& peer) { ++Of(peer).PicturesSaved; }

void TCameraCounters::Failed(const std::string& peer) { ++Of(peer).Failures; }

void TCameraCounters::Clear() {
  Rows_.clear();
  Index_.clear();
  Changed_ = true;
}

// Reading the flag clears it, so each change triggers at most one refresh.
bool TCameraCounters::TakeChanged() {
  const bool changed = Changed_;
  Changed_ = false;
  return changed;
}
