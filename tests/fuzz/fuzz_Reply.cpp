// A reply or pushed message as both tools read it: the acceptance rule, the
// record walk, every decoder on every record whatever its identifier, the
// naming of both tools, the device record the window gathers, and the
// console tool's printer.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "FuzzInput.h"
#include "UDeviceRecord.h"
#include "UHandleZudirir.h"
#include "UParamNames.h"
#include "UReceive.h"
#include "UTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFF) return 0;
  const auto length = static_cast<uint32_t>(size);
  const TReplyAcceptance acceptance = AcceptReply(data, length);
  if (size >= 24) {
    const TZudirirMsg h = ReadMsgHeader(data);
    const bool whole = uint64_t{h.HeaderSize} + h.PayloadSize <= size;
    if ((acceptance == TReplyAcceptance::Incomplete) == whole) std::abort();
  }

  TDeviceInfo device;
  WalkParams(data, length, [&](const TZudirirParam& p) {
    // A record never reaches past the message's bytes.
    if (p.Value < data || p.Value + p.Available > data + size) std::abort();
    for (const TParamTool tool : {TParamTool::Console, TParamTool::TestTool}) {
      try {
        const TNamedParam named = NameParam(p, tool);
        StoreDeviceParam(p, named, device);
      } catch (const EConvertError&) {
      }
    }
    if (ParamData(p).size() != 2 * size_t{p.HeldLength()}) std::abort();
    ParamString(p);
    ParamInteger(p);
    ParamIPAddress(p);
    ParamMACAddress(p);
    ParamPoint(p);
    TDateTime value = 0;
    try {
      ParamDateTime(p, value);
    } catch (const EConvertError&) {
    }
    const std::vector<uint8_t> picture = ParamImageBytes(p);
    fuzz::DecodePicture(picture.data(), picture.size());
  });

  std::ostringstream out;
  try {
    const bool complete = TReceiveClass::PrintReplyTo(out, data, length);
    if (complete == (acceptance == TReplyAcceptance::Incomplete)) std::abort();
  } catch (const EConvertError&) {
  }
  if (acceptance != TReplyAcceptance::Walk && !out.str().empty()) std::abort();
  return 0;
}
