// Ping through the Windows shell: the program really starts, with the host
// as its only argument.

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <string>
#include <thread>

#include "UDesktop.h"

namespace {

// The processes named name that this process started.
int ChildrenNamed(const wchar_t* name) {
  int n = 0;
  // Counts processes in a snapshot whose parent is this process and whose executable name matches
  // name, ignoring case. A failed snapshot counts as none.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiW(entry.szExeFile, name) == 0) ++n;
  CloseHandle(snapshot);
  return n;
}

TEST(Desktop, PingStartsThroughTheShell) {
  std::string error;
  ASSERT_TRUE(StartPingWindow("127.0.0.1", error)) << error;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every 20 ms, for ten seconds at most, until a ping.exe child of this process appears.
  while (ChildrenNamed(L"ping.exe") == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(ChildrenNamed(L"ping.exe"), 1);
}

TEST(Desktop, TextThatPingWouldTakeAsAnOptionIsRefused) {
  std::string error;
  EXPECT_FALSE(StartPingWindow("-t", error));
  EXPECT_FALSE(StartPingWindow("1.2.3.4 & calc", error));
  EXPECT_NE(error.find("not a host name or address"), std::string::npos) << error;
  EXPECT_EQ(ChildrenNamed(L"calc.exe"), 0);
}

TEST(Desktop, BrowserThroughTheShell) {
  GTEST_SKIP() << "web addresses are opened by Qt (QDesktopServices), which on Windows is the shell's \"open\"; "
                  "not run under Wine, which hands them on to the Linux desktop's browser";
}

}  // namespace
