#pragma once
// RunProgram.h on Windows: the same two ways of running a program, with
// CreateProcess and pipes. A program in the background is stopped the way a
// console program is asked to stop there, with Ctrl+Break sent to its own
// process group, and terminated only when it does not stop in time.

#include <windows.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peer {

// One argument as the C runtime of the started program splits it again.
inline std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// This process's environment with env laid over it (names compared without
// regard to case, as Windows does), as CreateProcess takes it.
inline std::vector<char> EnvironmentBlock(const std::map<std::string, std::string>& env) {
  const auto sameName = [](const std::string& a, const std::string& b) {
    return CompareStringOrdinal(std::wstring(a.begin(), a.end()).c_str(), -1,
                                std::wstring(b.begin(), b.end()).c_str(), -1, TRUE) == CSTR_EQUAL;
  };
  std::vector<char> block;
  if (char* strings = GetEnvironmentStringsA()) {
    for (const char* e = strings; *e; e += std::strlen(e) + 1) {
      const std::string entry = e;
      const std::string name = entry.substr(0, entry.find('=', 1));
      bool replaced = false;
      for (const auto& kv : env) replaced = replaced || sameName(kv.first, name);
      if (!replaced) block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    }
    FreeEnvironmentStringsA(strings);
  }
  for (const auto& [k, v] : env) {
    const std::string entry = k + "=" + v;
    block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  }
  block.push_back(0);
  return block;
}

// A Windows program ends its lines with CR LF; the tests compare lines as
// the Linux programs write them.
inline std::string WithUnixLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// A pipe whose write end the child inherits; false when it cannot be made.
inline bool MakeOutputPipe(HANDLE& read, HANDLE& write) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&read, &write, &sa, 0)) return false;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Reads a pipe until the writers close it.
inline void DrainPipe(HANDLE pipe, std::string& sink, std::mutex* guard) {
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
    if (guard) {
      std::lock_guard<std::mutex> lock(*guard);
      sink.append(buf, n);
    } else {
      sink.append(buf, n);
    }
  }
  CloseHandle(pipe);
}

// Starts path with args, in a process group of its own (so Ctrl+Break
// reaches it alone); standard output and error go to out and err.
inline PROCESS_INFORMATION SpawnProgram(const std::string& path, const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env, HANDLE out, HANDLE err) {
  std::string commandLine = QuoteArgument(path);
  for (const std::string& a : args) commandLine += " " + QuoteArgument(a);
  std::vector<char> environment = EnvironmentBlock(env);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                      environment.data(), nullptr, &si, &pi))
    return PROCESS_INFORMATION{};
  CloseHandle(pi.hThread);
  return pi;
}

struct TRunResult {
  int ExitCode = -1;  // -1: killed or did not start
  std::string Out;
  std::string Err;
  std::chrono::milliseconds Took{0};
};

// Runs the program to its end; kills it when it outlives the bound.
inline TRunResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env,
                             std::chrono::milliseconds bound = std::chrono::seconds(15)) {
  TRunResult result;
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!MakeOutputPipe(outRead, outWrite)) return result;
  if (!MakeOutputPipe(errRead, errWrite)) {
    CloseHandle(outRead);
    CloseHandle(outWrite);
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  const PROCESS_INFORMATION pi = SpawnProgram(path, args, env, outWrite, errWrite);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  std::thread outReader(DrainPipe, outRead, std::ref(result.Out), nullptr);
  std::thread errReader(DrainPipe, errRead, std::ref(result.Err), nullptr);
  bool killed = false;
  if (pi.hProcess && WaitForSingleObject(pi.hProcess, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    killed = true;
  }
  outReader.join();
  errReader.join();
  result.Out = WithUnixLineEnds(result.Out);
  result.Err = WithUnixLineEnds(result.Err);
  result.Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (pi.hProcess) {
    DWORD code = 0;
    if (!killed && GetExitCodeProcess(pi.hProcess, &code)) result.ExitCode = static_cast<int>(code);
    CloseHandle(pi.hProcess);
  }
  return result;
}

// A program running in the background for one test: started with its
// arguments, its standard output and error collected into one log as they
// come, stopped with Ctrl+Break (at the latest when the object goes).
class TRunningProgram {
public:
  TRunningProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) {
    HANDLE read, write;
    if (!MakeOutputPipe(read, write)) return;
    Process_ = SpawnProgram(path, args, env, write, write);
    CloseHandle(write);
    if (!Process_.hProcess) {
      CloseHandle(read);
      return;
    }
    Reader_ = std::thread([this, read] {
      DrainPipe(read, Log_, &Mutex_);
      std::lock_guard<std::mutex> lock(Mutex_);
      Closed_ = true;
    });
  }

  ~TRunningProgram() { Stop(); }

  bool WaitFor(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(Mutex_);
        if (WithUnixLineEnds(Log_).find(text) != std::string::npos) return true;
        if (Closed_) return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // dozusim says "ready" once every camera listens.
  bool Ready() const { return WaitFor("ready\n"); }

  int Pid() const { return static_cast<int>(Process_.dwProcessId); }

  std::string Log() const {
    std::lock_guard<std::mutex> lock(Mutex_);
    return WithUnixLineEnds(Log_);
  }

  // Stops the program (Ctrl+Break, then termination after the bound); its
  // exit code, -1 when it had to be terminated.
  int Stop(std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    if (!Process_.hProcess) return ExitCode_;
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, Process_.dwProcessId);
    if (WaitForSingleObject(Process_.hProcess, static_cast<DWORD>(bound.count())) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ExitCode_ = GetExitCodeProcess(Process_.hProcess, &code) ? static_cast<int>(code) : -1;
    } else {
      TerminateProcess(Process_.hProcess, 1);
      WaitForSingleObject(Process_.hProcess, INFINITE);
      ExitCode_ = -1;
    }
    CloseHandle(Process_.hProcess);
    Process_ = PROCESS_INFORMATION{};
    if (Reader_.joinable()) Reader_.join();
    return ExitCode_;
  }

private:
  PROCESS_INFORMATION Process_{};
  int ExitCode_ = -1;
  std::thread Reader_;
  mutable std::mutex Mutex_;
  std::string Log_;
  bool Closed_ = false;
};

}  // namespace peer
