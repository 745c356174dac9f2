#pragma once
// Whether this Windows program runs under Wine, for the few cases where Wine
// does not behave as Windows does; false on every other system.

#ifdef _WIN32
#include <windows.h>

inline bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
inline bool RunningUnderWine() { return false; }
#endif
