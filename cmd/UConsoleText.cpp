// Console text per platform.

#include "UConsoleText.h"

#include "UCodePage.h"

#ifdef _WIN32
#include <windows.h>

std::string AnsiToCodePage(std::string_view ansi, unsigned codePage) {
  if (ansi.empty()) return {};
  // Every character of the tools' code page lies in the Basic Multilingual Plane.
  std::wstring wide;
  wide.reserve(ansi.size());
  for (const char c : ansi) wide += static_cast<wchar_t>(AnsiToUnicode(static_cast<uint8_t>(c)));
  const int length = static_cast<int>(wide.size());
  // UTF-8 and the other code pages without a substitute take no default character.
  const bool takesDefault = codePage != CP_UTF8 && codePage != 54936 && codePage < 50220;
  const char substitute[] = {AnsiSubstitute, 0};
  const char* fallback = takesDefault ? substitute : nullptr;
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, fallback, nullptr);
  if (size <= 0) return std::string(ansi);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), length, out.data(), size, fallback, nullptr);
  return out;
}

std::string ForConsole(std::string_view ansi) {
  static const unsigned consolePage = [] {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ? GetConsoleOutputCP() : 0u;
  }();
  return consolePage != 0 ? AnsiToCodePage(ansi, consolePage) : std::string(ansi);
}

#else

std::string ForConsole(std::string_view ansi) { return AnsiToUtf8(ansi); }

#endif
