#pragma once
// How the message list shows a value. A camera that pushes a megabyte of
// text makes one line of it, and laying out lines that long stalls every
// paint of the list; so a line shows the start of a long value and says how
// big the whole is, and the whole value stays with the line for copying.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Characters of a value that a line shows at most, before the size note.
inline constexpr size_t ListValueMaxChars = 256;

// value itself when it has at most maxChars characters; otherwise its first
// maxChars characters (fewer when the cut would split a control character's
// name such as "<CR>") followed by "... (N bytes)", N being byteCount: the
// size of the value as received.
std::string ShortenListValue(std::string_view value, uint64_t byteCount, size_t maxChars = ListValueMaxChars);
