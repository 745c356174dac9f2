// dozusim's process set-up and stop signals.

#include "USimProcess.h"

#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#endif

void PrepareProcess() {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  // A thousand cameras hold three sockets each.
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
#endif
}

void AddStopSignals(asio::signal_set& signals) {
  signals.add(SIGINT);
  signals.add(SIGTERM);
#ifdef SIGBREAK
  signals.add(SIGBREAK);
#endif
}

std::string StopReason(int signal) { return signal == SIGTERM ? "terminated" : "interrupted"; }
