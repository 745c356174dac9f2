#pragma once
// Lumicon's texts are 8-bit in the tools' code page; the console shows them in
// a character set of its own. What differs between platforms lives here.

#include <string>
#include <string_view>

// The text as this process's console shows it: UTF-8 on POSIX systems. On
// Windows, in the console's output code page when standard output is a
// console; a file or pipe gets the tools' own 8-bit text unchanged, as other
// Windows programs write theirs.
std::string ForConsole(std::string_view ansi);

#ifdef _WIN32
// The 8-bit text in a Windows code page (850, 437, 65001, ...); characters
// the page lacks become '?'.
std::string AnsiToCodePage(std::string_view ansi, unsigned codePage);
#endif
