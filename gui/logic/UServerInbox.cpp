// The event server's queue and its reading, listing and dropping rules.

#include "UServerInbox.h"

#include <algorithm>
#include <utility>

// The collector gets the same limits, and every time it is given comes from Clock_, so feeding and
// the drop deadlines share one clock.
TServerInbox::TServerInbox(TClock clock, TServerLimits limits) : Clock_(std::move(clock)), Collector_(limits) {}

// A connection the collector closed to keep within its limits is refused first, whatever open
// says. Only still-open sockets are held back by a full queue, and each such refusal counts once
// in ReadsHeld_.
bool TServerInbox::MayRead(TConnectionId conn, bool open) {
  if (!Collector_.IsOpen(conn)) return false;
  if (open && Full()) {
    ++ReadsHeld_;
    return false;
  }
  return true;
}

void TServerInbox::Feed(TConnectionId conn, const std::string& peer, const uint8_t* data, size_t count) {
  // Each finished event adds its bytes to QueuedBytes_, the total Full() compares with QueueLimit,
  // and gets the next serial, so the first event ever queued is 1.
  for (TServerEvent& event : Collector_.Feed(conn, peer, data, count, Now())) {
    QueuedBytes_ += event.Bytes.size();
    event.Serial = ++LastSerial_;
    Queue_.push_back(std::move(event));
  }
}

size_t TServerInbox::ListTurn(const std::function<void(const TServerEvent&)>& list) {
  return ListTurn(list, [](const TServerEvent&) { return true; });
}

size_t TServerInbox::ListTurn(const std::function<void(const TServerEvent&)>& list,
                              const std::function<bool(const TServerEvent&)>& ready) {
  const int64_t start = Now();
  size_t listed = 0;
  // The front event is taken out and QueuedBytes_ lowered before list runs, so a throwing list
  // loses only that event. The clock is checked after listing, so a turn whose first event is
  // ready lists it even when TurnMs is 0.
  while (!Queue_.empty() && ready(Queue_.front())) {
    const TServerEvent event = std::move(Queue_.front());
    Queue_.pop_front();
    QueuedBytes_ -= event.Bytes.size();
    ++listed;
    list(event);
    if (Now() - start >= TurnMs) break;
  }
  return listed;
}

std::optional<int64_t> TServerInbox::DropTimerDelay() const {
  const std::optional<int64_t> due = Collector_.NextDeadline();
  if (!due) return std::nullopt;
  // While the queue is full nothing is dropped, so the timer just comes back after one whole drop
  // time.
  if (Full()) return Collector_.Limits.DropAfterMs;
  // For example, a deadline of 5000 at 4200 waits 800 ms; a deadline already passed gives 0.
  return std::clamp<int64_t>(*due - Now(), 0, Collector_.Limits.DropAfterMs);
}

size_t TServerInbox::DropSilent() {
  if (Full()) return 0;
  const size_t held = Collector_.HeldBytes();
  Collector_.OnTimer(Now());
  // The bytes dropped are the collector's held total before OnTimer minus the total after it.
  return held - Collector_.HeldBytes();
}
