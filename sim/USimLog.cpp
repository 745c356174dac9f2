/*
 * Writes log lines to one stream at three levels: Notice always prints, while Info and Detail
 * print only when the verbosity allows. Each line gets a local wall-clock prefix with
 * milliseconds, and the mutex keeps lines from several threads from interleaving.
 */
#include "USimLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>

TSimLog::TSimLog(TSimVerbosity verbosity, std::ostream& out) : Verbosity_(verbosity), Out_(out) {}

void TSimLog::Notice(const std::string& line) { Write(line); }

void TSimLog::Info(const std::string& line) {
  if (ShowsInfo()) Write(line);
}

void TSimLog::Detail(const std::string& line) {
  if (ShowsDetail()) Write(line);
}

void TSimLog::Write(const std::string& line) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder of the milliseconds since the epoch gives the fraction that to_time_t drops. For
  // example, 1234567 ms yields 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  // The lock covers only the stream write and flush; the timestamp is formatted beforehand without
  // holding it.
  std::lock_guard<std::mutex> lock(Mutex_);
  Out_ << stamp << line << '\n';
  Out_.flush();
}
