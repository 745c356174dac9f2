// dozusim's side of a request: datagrams from several senders joined by the
// request reassembly (with a small memory bound), each whole request handled
// by a camera as it arrived over UDP; records whose tag has its top bit set
// are handed over whole as a request over TCP. A camera that reboots comes
// back with the settings of its "device.ini", as written by the requests.
// Input: records of a tag (low three bits: the sender), a length and the
// bytes (FuzzInput.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "UMessages.h"
#include "USimFiles.h"
#include "USimReassembly.h"
#include "USimRequest.h"

namespace {

constexpr size_t Bound = 256 * 1024;

// A picture request draws and compresses a street scene (some milliseconds)
// and reads nothing of the request beyond its header; the harness leaves it
// out to keep the pace.
bool Handle(TSimCamera& camera, const uint8_t* request, size_t size, TSimTransport transport, TSimNow& now) {
  if (size >= 8 && ReadWordLE(request + 4) == MSG_GET_IMAGE) return false;
  const TSimAnswer a = HandleRequest(camera, request, size, transport, now);
  if (a.Reply && SerializeMsg(a.Message).size() != MsgHeaderSize + a.Message.PayloadSize) std::abort();
  if (a.Reboot) {
    camera.BeginReboot();
    now.SteadyMs += 1000;
    camera.FinishReboot(now.SteadyMs);
  }
  return a.Reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TSimCameraConfig config = DefaultCameraConfig(0, 210001, 0x7F00000B, 0xFF000000, 0x7F000001);
  TSimCamera camera(config, DefaultFiles(FileIdentityOf(config)), 0);
  TSimNow now{41765.5, 1000};
  TSimReassembler reassembler(Bound);
  fuzz::TRecordReader reader(data, size);
  fuzz::TRecord r;
  while (reader.Next(r)) {
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[r.Size + 1]);
    if (r.Size > 0) std::memcpy(bytes.get(), r.Data, r.Size);
    if (r.Tag & 0x80) {
      Handle(camera, bytes.get(), r.Size, TSimTransport::Tcp, now);
      continue;
    }
    now.SteadyMs += (r.Tag >> 3) & 0xF;
    const TSimReassembler::TResult res = reassembler.Feed(r.Tag & 7u, bytes.get(), r.Size, now.SteadyMs);
    if (reassembler.PendingBytes() > Bound) std::abort();
    if (res.Status == TSimReassembler::TStatus::Complete) {
      if (res.Message.size() > TSimReassembler::MaxRequestSize) std::abort();
      Handle(camera, res.Message.data(), res.Message.size(), TSimTransport::Udp, now);
    }
  }
  return 0;
}
