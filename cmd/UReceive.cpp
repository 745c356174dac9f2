// Lumicon's reply printer.

#include "UReceive.h"

#include <cstdio>
#include <iostream>

#include "UConsoleText.h"
#include "UHandleZudirir.h"
#include "UParamNames.h"

// Returns false only for an incomplete reply. Ignored replies and replies without records print
// nothing and still count as handled.
bool TReceiveClass::PrintReplyTo(std::ostream& out, const uint8_t* reply, uint32_t length) {
  switch (AcceptReply(reply, length)) {
    case TReplyAcceptance::Incomplete: return false;
    case TReplyAcceptance::Ignored:
    case TReplyAcceptance::NoRecords: return true;
    case TReplyAcceptance::Walk: break;
  }
  WalkParams(reply, length, [&out](const TZudirirParam& p) {
    const TNamedParam named = NameParam(p, TParamTool::Console);
    char id[16];
    // Pads the id with zeros to five digits: 42 gives "00042", and -7 gives "-00007".
    std::snprintf(id, sizeof id, "%.5d", static_cast<int32_t>(p.Id));
    out << id << "; " << ForConsole(named.Name) << "; " << ForConsole(named.Value) << '\n';
  });
  // The reply's lines go out before the next reply is awaited.
  out.flush();
  return true;
}

bool TReceiveClass::PrintReply(const uint8_t* reply, uint32_t length) {
  return PrintReplyTo(std::cout, reply, length);
}
