// The event server's byte collection fed by several connections: connects,
// chunks, closes and the passing of time in any order. Every byte fed is
// accounted for (listed, dropped or held), every message handed over is one
// the dispatcher calls complete, and the limits hold after every step.
// Input: records (FuzzInput.h) whose tag says what happens: the low two bits
// the step (0 connect, 1 feed the record's bytes, 2 close, 3 time passes by
// 16 ms times the record's length), the next three bits the connection.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "UHandleZudirir.h"
#include "UServerCollector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TServerLimits limits;
  limits.MaxConnections = 4;
  limits.MaxHeldBytes = 1536 * 1024;
  TServerCollector c(limits);
  int64_t now = 0;
  uint64_t fed = 0, listed = 0;
  fuzz::TRecordReader reader(data, size);
  fuzz::TRecord r;
  while (reader.Next(r)) {
    const TConnectionId conn = (r.Tag >> 2) & 7u;
    const std::string peer = "10.0.0." + std::to_string(conn);
    switch (r.Tag & 3u) {
      case 0: c.Connect(conn, peer, now); break;
      case 2: c.Disconnect(conn); break;
      case 3:
        now += static_cast<int64_t>(r.Size) * 16;
        c.OnTimer(now);
        break;
      default: {
        fed += r.Size;
        for (const TServerEvent& e : c.Feed(conn, peer, r.Data, r.Size, now)) {
          if (e.Connection != conn || e.Peer != peer || e.Bytes.empty()) std::abort();
          listed += e.Bytes.size();
          if (e.Kind == TServerEventKind::Message) {
            if (e.Bytes.size() > TServerCollector::BufferCapacity) std::abort();
            const auto n = static_cast<uint32_t>(e.Bytes.size());
            if (AcceptReply(e.Bytes.data(), n) == TReplyAcceptance::Incomplete) std::abort();
            if (TServerCollector::MessageLength(e.Bytes.data(), e.Bytes.size()) != e.Bytes.size()) std::abort();
          } else if (e.Bytes[0] == 24) {
            std::abort();  // a text line never starts like a message
          }
        }
        break;
      }
    }
    c.TakeClosed();
    if (c.ConnectionCount() > limits.MaxConnections) std::abort();
    if (c.HeldMemory() > std::max(limits.MaxHeldBytes, TServerCollector::BufferCapacity)) std::abort();
    if (c.HeldBytes() > c.HeldMemory()) std::abort();
    if (fed != listed + c.DroppedBytes() + c.HeldBytes()) std::abort();
    if (c.NextDeadline() && *c.NextDeadline() > now + c.Limits.DropAfterMs) std::abort();
  }
  c.Reset();
  if (c.HeldBytes() != 0 || c.HeldMemory() != 0 || fed != listed + c.DroppedBytes()) std::abort();
  return 0;
}
