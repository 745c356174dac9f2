#pragma once
// Byte collection of the event server, without sockets or widgets.
//
// Cameras push protocol messages (and sometimes plain text) over TCP with no
// framing of their own. The window feeds every chunk it reads, with the
// connection it came from and a millisecond clock, and gets back what to list:
// a complete protocol message for the reply dispatcher, or one text line.
//
// Rules:
// - Each connection has its own buffer, so cameras sending at the same time
//   never mix their bytes; every output carries the address of its sender.
// - Held bytes that start with 24 (the low byte of HeaderSize) are a message.
//   It is complete once HeaderSize + PayloadSize bytes (added in 64 bits, at
//   least the 24 header bytes) are held: the dispatcher's own completeness
//   test, so the dispatcher always answers "complete" for what it is given.
//   Exactly those bytes are handed over; what follows stays for the next
//   message, so back-to-back messages are all listed.
// - Held bytes that start with anything else become one text line, all of
//   them (at most one buffer's worth per line).
// - A message is taken out of the buffer before it is handed over: if the
//   dispatcher fails on it, the message is simply gone and the next one is
//   read from its own first byte.
// - An incomplete message is dropped, silently, once OnTimer sees that its
//   connection has sent nothing for the drop time (Limits.DropAfterMs, 2000 ms).
// - The buffer of a connection holds at most 1 MiB. A message that fits
//   completes before the buffer fills, and a chunk larger than the free space
//   is taken in pieces, so nothing is lost to the limit. A header announcing
//   more than 1 MiB (which the dispatcher rejects anyway: accepted payloads
//   are below 1,048,320 bytes) is not held: its bytes are discarded as they
//   arrive until as many as it announces have come, which keeps the stream in
//   step; the drop time's silence ends that too.
//
// Limits of the whole, so that peers that connect and hold bytes cannot
// exhaust memory between them (see TServerLimits):
// - At most MaxConnections connections. A connection beyond it is taken and
//   another one is closed to make room: refusing new ones would let a few
//   idle peers lock every camera out for good, while closing the least useful
//   one keeps cameras that keep sending. The least useful is a connection
//   that has delivered nothing yet (no complete message or text line) before
//   one that has, and of those the one silent longest.
// - At most MaxHeldBytes of buffer memory (the bytes held and the room the
//   buffers have grown) for unfinished messages of all connections together.
//   A chunk that would go beyond it closes the least useful connections that
//   have buffer memory, by the same order, the sending one included, until
//   it fits.
// - Buffers grow by doubling, up to their capacity, as bytes come, never by
//   what a header announces: a header alone cannot make the window set aside
//   memory that its bytes never fill.
// - Closed connections are forgotten at once with what they held; the window
//   takes their ids with TakeClosed() and closes their sockets.
// - A buffer that has handed over all it held gives its storage back, so an
//   idle connection keeps no megabyte for the last big message.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using TConnectionId = uint64_t;

enum class TServerEventKind {
  Message,  // hand Bytes to the reply dispatcher
  Text,     // list Bytes as one "STRING" line
};

struct TServerEvent {
  TServerEventKind Kind = TServerEventKind::Text;
  TConnectionId Connection = 0;
  std::string Peer;  // address of the camera that sent these bytes
  std::vector<uint8_t> Bytes;
  uint64_t Serial = 0;  // its place in the inbox's queue, from 1 on
};

struct TServerLimits {
  // A site's cameras with room to spare; each may hold up to a buffer.
  size_t MaxConnections = 128;
  size_t MaxHeldBytes = 32u << 20;
  // The silence after which an unfinished message is dropped.
  int64_t DropAfterMs = 2000;
};

class TServerCollector {
public:
  static constexpr size_t BufferCapacity = 1048576;
  // An empty buffer keeps at most this much storage.
  static constexpr size_t KeptCapacity = 64 * 1024;

  explicit TServerCollector(TServerLimits limits = {}) : Limits(limits) {}
  TServerLimits Limits;

  // Number of bytes the message starting at bytes[0] takes, as the reply
  // dispatcher computes it (HeaderSize + PayloadSize in 64 bits, never less
  // than the header), or 0 when fewer than 24 bytes are given.
  static uint64_t MessageLength(const uint8_t* bytes, size_t count);

  // A new connection starts with an empty buffer (an id used before is
  // forgotten first). Feeding an unknown id does the same implicitly. At
  // MaxConnections another connection is closed (see TakeClosed).
  void Connect(TConnectionId conn, const std::string& peer, int64_t nowMs = 0);
  // The peer closed or the connection failed: what it left incomplete can
  // never be completed, so it is dropped now.
  void Disconnect(TConnectionId conn);
  // Drops everything (server started or stopped).
  void Reset();

  // Takes one chunk received on conn from peer at nowMs (a steady clock) and
  // returns, in order, every complete message and text line it finishes.
  std::vector<TServerEvent> Feed(TConnectionId conn, const std::string& peer, const uint8_t* data,
                                 size_t count, int64_t nowMs);
  // Drops the incomplete message of every connection that has sent nothing
  // for the drop time. Call it when NextDeadline() has passed. A window whose
  // thread was busy should first feed any bytes already waiting on its
  // sockets, so that its own pause is not taken for the camera's silence.
  void OnTimer(int64_t nowMs);
  // When OnTimer next has something to drop; empty while nothing is held.
  std::optional<int64_t> NextDeadline() const;

  // Bytes held for conn (0 for an unknown connection) and in all, and the
  // buffer memory of all connections (what MaxHeldBytes bounds).
  size_t HeldBytes(TConnectionId conn) const;
  size_t HeldBytes() const { return Held_; }
  size_t HeldMemory() const { return Memory_; }
  // Open connections, and whether conn is one of them (false once closed to
  // keep within the limits).
  size_t ConnectionCount() const { return Connections_.size(); }
  bool IsOpen(TConnectionId conn) const { return Connections_.count(conn) > 0; }
  // The connections closed to keep within the limits since the last call,
  // oldest first; their sockets are to be closed without reading them again.
  std::vector<TConnectionId> TakeClosed();
  uint64_t ClosedCount() const { return ClosedCount_; }

  // Bytes dropped so far: timed out, disconnected, or of oversized headers.
  uint64_t DroppedBytes() const { return DroppedBytes_; }

private:
  struct TConnection {
    std::string Peer;
    std::vector<uint8_t> Buffer;  // from its first byte on, never above capacity
    uint64_t Skip = 0;            // bytes of an oversized message still to discard
    int64_t LastChunkMs = 0;  // or the time it connected
    bool Delivered = false;   // a message or text line came of it
    bool Pending() const { return !Buffer.empty() || Skip > 0; }
  };

  void Drain(TConnectionId conn, TConnection& c, std::vector<TServerEvent>& out);
  // Runs change on c's buffer and keeps the totals in step with it.
  template <class F>
  void Update(TConnection& c, F&& change) {
    const size_t size = c.Buffer.size(), capacity = c.Buffer.capacity();
    change();
    Held_ = Held_ - size + c.Buffer.size();
    Memory_ = Memory_ - capacity + c.Buffer.capacity();
  }
  // The least useful connection (see the rules); when holding, only among
  // those with buffer memory and the sender. Connections_.end() when none.
  std::map<TConnectionId, TConnection>::iterator LeastUseful(bool holding, std::optional<TConnectionId> sender);
  void Close(std::map<TConnectionId, TConnection>::iterator it);

  std::map<TConnectionId, TConnection> Connections_;
  size_t Held_ = 0;    // bytes in all buffers
  size_t Memory_ = 0;  // their capacities
  std::vector<TConnectionId> Closed_;
  uint64_t ClosedCount_ = 0;
  uint64_t DroppedBytes_ = 0;
};
