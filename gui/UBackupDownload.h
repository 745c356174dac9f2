#pragma once
// The camera's configuration backup over HTTP: one GET of
// "/cgi-bin/DozuConfig.bin" with basic authentication, the body kept byte for
// byte. A new client is made for every attempt. Credentials go into the
// request's "Authorization" header and nowhere else: no message, file or
// log ever carries them.
//
// An attempt runs on a thread of its own (TBackupJob), so the window paints,
// lists pushed messages and offers Cancel meanwhile. Every part of it is
// bounded: connecting, each wait for more bytes, the whole exchange from
// connecting to the last byte, the answer's header lines, and the body.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "UErrors.h"

// An HTTP answer other than success, with its status line as the message
// ("HTTP/1.1 401 Unauthorized").
class EHttpError : public EZudirirError {
public:
  EHttpError(int status, const std::string& message) : EZudirirError("EHttpError", message), Status(status) {}
  int Status;
};

// The user cancelled the attempt.
class EBackupCancelled : public EZudirirError {
public:
  EBackupCancelled() : EZudirirError("EBackupCancelled", "Backup download cancelled.") {}
};

inline constexpr const char* BackupPath = "/cgi-bin/DozuConfig.bin";

// Limits that keep a silent, slow or runaway camera from holding the window
// or its memory: connecting, each wait for more bytes of the answer, sending
// the request, the whole exchange (connecting, request, headers and body),
// the status and header lines together (and any one line of the answer),
// and the body.
struct TBackupLimits {
  std::chrono::milliseconds Connect{5000};
  std::chrono::milliseconds Read{10000};
  std::chrono::milliseconds Write{5000};
  std::chrono::milliseconds Transfer{120000};
  size_t MaxHeaderBytes = 64 * 1024;
  uint64_t MaxBytes = 256ull * 1024 * 1024;
};

// What an attempt shares with the window while it runs.
struct TBackupProgress {
  std::atomic<uint64_t> Received{0};  // body bytes so far
  std::atomic<bool> Cancel{false};    // ends the attempt within a slice
};

// The body of a 2xx answer. Throws EConnectError (no connection), EReadTimeout
// (the answer stopped coming, broke off or took too long), EHttpError (an
// HTTP error status), EBackupCancelled (progress->Cancel was set) or
// ESocketError (anything else, a limit of size among them); the messages name
// host and port only. Blocks until then; every wait is at most 50 ms before
// Cancel is looked at again.
std::vector<uint8_t> DownloadBackup(const std::string& host, uint16_t port, const std::string& userName,
                                    const std::string& password, const TBackupLimits& limits = {},
                                    TBackupProgress* progress = nullptr);

// One DownloadBackup on a thread of its own, started at once. Destroying the
// job cancels the attempt and waits for its thread (at most a slice).
class TBackupJob {
public:
  TBackupJob(std::string host, uint16_t port, std::string userName, std::string password, TBackupLimits limits);
  ~TBackupJob();
  TBackupJob(const TBackupJob&) = delete;
  TBackupJob& operator=(const TBackupJob&) = delete;

  bool Done() const { return Finished; }
  uint64_t Received() const { return Progress.Received; }
  void Cancel() { Progress.Cancel = true; }
  // Once Done(): the body, or the attempt's error thrown again.
  std::vector<uint8_t> TakeResult();

private:
  TBackupProgress Progress;
  std::atomic<bool> Finished{false};
  std::vector<uint8_t> Body;
  std::exception_ptr Error;
  std::thread Thread;
};
