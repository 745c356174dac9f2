// Byte collection of the event server.

#include "UServerCollector.h"

#include <algorithm>

#include "UZudirir.h"

namespace {

constexpr uint8_t MessageMark = 24;  // low byte of HeaderSize

}  // namespace

uint64_t TServerCollector::MessageLength(const uint8_t* bytes, size_t count) {
  if (count < MsgHeaderSize) return 0;
  // In 64 bits, as the dispatcher adds them: a payload size near 4 GiB is a
  // message of that size, never a sum that wraps to a short one.
  const uint64_t sum = static_cast<uint64_t>(ReadWordLE(bytes)) + ReadWordLE(bytes + 20);
  return std::max<uint64_t>(sum, MsgHeaderSize);
}

void TServerCollector::Connect(TConnectionId conn, const std::string& peer, int64_t nowMs) {
  Disconnect(conn);
  // The new connection is always taken; another makes room for it.
  while (!Connections_.empty() && Connections_.size() >= std::max<size_t>(1, Limits.MaxConnections)) {
    Close(LeastUseful(false, std::nullopt));
  }
  TConnection& c = Connections_[conn];
  c.Peer = peer;
  c.LastChunkMs = nowMs;
}

void TServerCollector::Disconnect(TConnectionId conn) {
  const auto it = Connections_.find(conn);
  if (it == Connections_.end()) return;
  DroppedBytes_ += it->second.Buffer.size();
  Update(it->second, [&] { std::vector<uint8_t>().swap(it->second.Buffer); });
  Connections_.erase(it);
}

void TServerCollector::Reset() {
  for (const auto& [id, c] : Connections_) DroppedBytes_ += c.Buffer.size();
  Connections_.clear();
  Held_ = 0;
  Memory_ = 0;
  Closed_.clear();
}

std::vector<TConnectionId> TServerCollector::TakeClosed() {
  std::vector<TConnectionId> closed;
  closed.swap(Closed_);
  return closed;
}

std::map<TConnectionId, TServerCollector::TConnection>::iterator TServerCollector::LeastUseful(
    bool holding, std::optional<TConnectionId> sender) {
  auto best = Connections_.end();
  for (auto it = Connections_.begin(); it != Connections_.end(); ++it) {
    const TConnection& c = it->second;
    if (holding && c.Buffer.capacity() == 0 && it->first != sender) continue;
    if (best == Connections_.end() || c.Delivered < best->second.Delivered ||
        (c.Delivered == best->second.Delivered && c.LastChunkMs < best->second.LastChunkMs)) {
      best = it;
    }
  }
  return best;
}

void TServerCollector::Close(std::map<TConnectionId, TConnection>::iterator it) {
  DroppedBytes_ += it->second.Buffer.size();
  Update(it->second, [&] { std::vector<uint8_t>().swap(it->second.Buffer); });
  Closed_.push_back(it->first);
  ++ClosedCount_;
  Connections_.erase(it);
}

std::vector<TServerEvent> TServerCollector::Feed(TConnectionId conn, const std::string& peer,
                                                 const uint8_t* data, size_t count, int64_t nowMs) {
  std::vector<TServerEvent> out;
  if (!IsOpen(conn)) Connect(conn, peer, nowMs);
  TConnection* c = &Connections_[conn];
  c->Peer = peer;
  c->LastChunkMs = nowMs;
  size_t pos = 0;
  while (pos < count) {
    if (c->Skip > 0) {
      const size_t k = static_cast<size_t>(std::min<uint64_t>(c->Skip, count - pos));
      c->Skip -= k;
      DroppedBytes_ += k;
      pos += k;
      continue;
    }
    // Never more than the buffer's free space; Drain always frees some, since
    // a message that fits completes before the buffer is full.
    const size_t k = std::min(BufferCapacity - c->Buffer.size(), count - pos);
    const size_t capacity = c->Buffer.capacity();
    const size_t needed = c->Buffer.size() + k;
    const size_t grown = needed <= capacity ? capacity : std::min(BufferCapacity, std::max(needed, 2 * capacity));
    // Room in the whole, made by the least useful holders, maybe this one.
    while (Memory_ + (grown - capacity) > Limits.MaxHeldBytes) {
      const auto victim = LeastUseful(true, conn);
      if (victim == Connections_.end() || (victim->first == conn && Memory_ == capacity)) break;
      if (victim->first == conn) {
        DroppedBytes_ += count - pos;
        Close(victim);
        return out;
      }
      Close(victim);
    }
    Update(*c, [&] {
      c->Buffer.reserve(grown);
      c->Buffer.insert(c->Buffer.end(), data + pos, data + pos + k);
    });
    pos += k;
    Update(*c, [&] {
      Drain(conn, *c, out);
      if (c->Buffer.empty() && c->Buffer.capacity() > KeptCapacity) std::vector<uint8_t>().swap(c->Buffer);
    });
  }
  return out;
}

void TServerCollector::Drain(TConnectionId conn, TConnection& c, std::vector<TServerEvent>& out) {
  std::vector<uint8_t>& buf = c.Buffer;
  size_t off = 0;
  while (off < buf.size()) {
    const size_t held = buf.size() - off;
    if (buf[off] != MessageMark) {
      // Text: everything held goes into one line.
      c.Delivered = true;
      TServerEvent ev{TServerEventKind::Text, conn, c.Peer, {}};
      if (off == 0) {
        ev.Bytes.swap(buf);
      } else {
        ev.Bytes.assign(buf.begin() + static_cast<std::ptrdiff_t>(off), buf.end());
      }
      out.push_back(std::move(ev));
      buf.clear();
      return;
    }
    const uint64_t length = MessageLength(buf.data() + off, held);
    if (length == 0) break;  // header not yet complete
    if (length > BufferCapacity) {
      // Can never be held: discard it as it streams past.
      DroppedBytes_ += held;
      c.Skip = length - held;
      off = buf.size();
      break;
    }
    if (held < length) break;  // wait for the rest
    c.Delivered = true;
    TServerEvent ev{TServerEventKind::Message, conn, c.Peer, {}};
    if (off == 0 && held == length) {
      ev.Bytes.swap(buf);  // the whole buffer is the message: hand it over as it is
    } else {
      const auto first = buf.begin() + static_cast<std::ptrdiff_t>(off);
      ev.Bytes.assign(first, first + static_cast<std::ptrdiff_t>(length));
    }
    out.push_back(std::move(ev));
    off += static_cast<size_t>(length);
  }
  if (off >= buf.size()) {
    buf.clear();
  } else if (off > 0) {
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(off));
  }
}

void TServerCollector::OnTimer(int64_t nowMs) {
  for (auto& entry : Connections_) {
    TConnection& c = entry.second;  // a lambda may not capture a structured binding in clang before 16
    if (c.Pending() && nowMs - c.LastChunkMs >= Limits.DropAfterMs) {
      DroppedBytes_ += c.Buffer.size();
      Update(c, [&] { std::vector<uint8_t>().swap(c.Buffer); });
      c.Skip = 0;
    }
  }
}

std::optional<int64_t> TServerCollector::NextDeadline() const {
  std::optional<int64_t> next;
  for (const auto& [id, c] : Connections_) {
    if (!c.Pending()) continue;
    const int64_t due = c.LastChunkMs + Limits.DropAfterMs;
    if (!next || due < *next) next = due;
  }
  return next;
}

size_t TServerCollector::HeldBytes(TConnectionId conn) const {
  const auto it = Connections_.find(conn);
  return it == Connections_.end() ? 0 : it->second.Buffer.size();
}

