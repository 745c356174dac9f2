#pragma once
// Files this process writes stop growing at a few bytes while one of these
// lives, as on a full disk: writes beyond fail (EFBIG) instead of raising
// SIGXFSZ. Only where the system has such a limit (Linux); elsewhere
// Available is false and nothing changes.

#include <cstddef>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
  static constexpr bool Available = true;
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Before_);
    rlimit limited = Before_;
    limited.rlim_cur = bytes;
    OldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    Set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Before_);
    std::signal(SIGXFSZ, OldSignal_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return Set_; }

private:
  rlimit Before_{};
  void (*OldSignal_)(int) = nullptr;
  bool Set_ = false;
};
#else
class TFileSizeLimit {
public:
  static constexpr bool Available = false;
  explicit TFileSizeLimit(size_t) {}
  bool Set() const { return false; }
};
#endif
