#pragma once
// What dozusim's process needs from its platform: set-up before the cameras
// open their sockets, and the signals that stop it cleanly.

#include <asio/signal_set.hpp>

#include <string>

// POSIX: a vanished peer must not kill the process (SIGPIPE), and a thousand
// cameras need more open sockets than the default limit. Nothing on Windows.
void PrepareProcess();
// SIGINT and SIGTERM; on Windows also SIGBREAK (Ctrl+Break, which a parent
// can send to a process group without a console window of its own).
void AddStopSignals(asio::signal_set& signals);
// The log's reason for a stop by signal.
std::string StopReason(int signal);
