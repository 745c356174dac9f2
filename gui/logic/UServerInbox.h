#pragma once
// Everything the event server has received and not yet listed, and the rules
// for reading, listing and dropping it, without sockets or widgets and on a
// clock given to it.
//
// - The collector (TServerCollector) keeps each connection's unfinished
//   bytes; what it completes, messages and text lines, waits in a queue for
//   the window to list, in arrival order.
// - Back-pressure: while the queue holds QueueLimit bytes or more, open
//   connections are not read; TCP then holds back cameras that send faster
//   than the window lists. A connection that has closed is read out all the
//   same, since its bytes can wait nowhere else.
// - Listing goes in turns: a turn lists at least one event and then goes on
//   until TurnMs have passed, so the window paints, ticks and takes input
//   between turns while cameras keep sending. A turn may also stop at an
//   event that is not ready yet (its pictures still being decoded
//   elsewhere); it is listed, in its place, by a later turn.
// - The drop timer: an unfinished message is dropped once its connection has
//   sent nothing for DropAfterMs. While the queue is full nobody reads, so a
//   silence then is the window's own and drops nothing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UServerCollector.h"

class TServerInbox {
public:
  // Milliseconds on a steady clock.
  using TClock = std::function<int64_t()>;

  explicit TServerInbox(TClock clock, TServerLimits limits = {});

  // Above this many queued bytes connections are left unread.
  size_t QueueLimit = 4 * 1024 * 1024;
  // How long one turn of listing may go on once it has listed one event.
  int64_t TurnMs = 10;

  TServerCollector& Collector() { return Collector_; }
  const TServerCollector& Collector() const { return Collector_; }
  int64_t Now() const { return Clock_(); }

  // The server started or stopped: every unfinished message is dropped. What
  // arrived whole stays queued and is still listed.
  void Reset() { Collector_.Reset(); }
  // A new connection starts empty; another may be closed to make room (see
  // TakeClosed).
  void Connect(TConnectionId conn, const std::string& peer) { Collector_.Connect(conn, peer, Now()); }
  void Disconnect(TConnectionId conn) { Collector_.Disconnect(conn); }
  // Whether the window is to read conn now. False for a connection closed to
  // keep within the limits, and for an open one while the queue is full
  // (counted in ReadsHeld); one that has closed is always read out.
  bool MayRead(TConnectionId conn, bool open);
  // A chunk read from conn: what it completes joins the queue.
  void Feed(TConnectionId conn, const std::string& peer, const uint8_t* data, size_t count);
  // The connections closed to keep within the limits since the last call;
  // their sockets are to be closed without reading them again.
  std::vector<TConnectionId> TakeClosed() { return Collector_.TakeClosed(); }

  bool Queued() const { return !Queue_.empty(); }
  bool Full() const { return QueuedBytes_ >= QueueLimit; }
  size_t QueuedBytes() const { return QueuedBytes_; }
  uint64_t ReadsHeld() const { return ReadsHeld_; }

  // One turn: hands queued events to list, in arrival order, each taken out
  // of the queue before it is listed (one whose listing fails is gone
  // alone). Returns how many were handed over.
  size_t ListTurn(const std::function<void(const TServerEvent&)>& list);
  size_t ListTurn(const std::function<void(const TServerEvent&)>& list,
                  const std::function<bool(const TServerEvent&)>& ready);
  // What waits to be listed, oldest first; each event's Serial is one more
  // than the one before it.
  const std::deque<TServerEvent>& Queue() const { return Queue_; }

  // How long from now until the drop timer is to run; empty while nothing
  // unfinished is held. Never longer than the drop time, which is also the
  // wait while the queue is full.
  std::optional<int64_t> DropTimerDelay() const;
  // The drop timer's run, once the window has read what its sockets hold:
  // drops the unfinished messages of connections silent for the drop time
  // and returns the bytes dropped. While the queue is full it drops nothing.
  size_t DropSilent();

private:
  TClock Clock_;
  TServerCollector Collector_;
  std::deque<TServerEvent> Queue_;
  size_t QueuedBytes_ = 0;
  uint64_t LastSerial_ = 0;
  uint64_t ReadsHeld_ = 0;
};
