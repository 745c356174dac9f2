// Settings file of the test tool.

#include "USettings.h"

#include <fstream>
#include <iterator>

#include "UCodePage.h"
#include "UErrors.h"
#include "UIniText.h"
#include "UPaths.h"

namespace {

constexpr std::string_view Section = "options";

#ifdef _WIN32
// Saved lines are joined with the platform's own line end; reading splits them with SplitLines.
constexpr std::string_view FileEol = "\r\n";
#else
constexpr std::string_view FileEol = "\n";
#endif

std::vector<std::string> ReadLines(const std::filesystem::path& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // A file that cannot be opened gives no lines, which ParseSettings turns into all defaults.
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SplitLines(text);
}

}  // namespace

std::string SettingsFileName(const std::string& programFile) {
  // Only a dot after the last folder or drive delimiter starts an extension. For example,
  // "/opt/v1.2/lumidor" has its slash at 9 and its dot at 7, so no extension, and the result is
  // "/opt/v1.2/lumidor.ini"; "a.b" becomes "a.ini".
  const size_t folderEnd = programFile.find_last_of(std::string{NativePathDelimiter, '/', ':'});
  const size_t dot = programFile.rfind('.');
  const bool hasExt = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
  return (hasExt ? programFile.substr(0, dot) : programFile) + ".ini";
}

TSettings ParseSettings(const std::vector<std::string>& lines) {
  const TIniText ini(lines);
  TSettings s;
  s.Port = ini.ReadInteger(Section, "port", DefaultServerPort, TIntSyntax::DollarOr0x);
  s.SaveFolder = ini.ReadString(Section, "path");
  s.Columns = ini.ReadString(Section, "columns");
  return s;
}

std::vector<std::string> RenderSettings(const std::vector<std::string>& existing, const TSettings& settings) {
  TIniText ini(existing);
  ini.WriteInteger(Section, "port", settings.Port);
  ini.WriteString(Section, "path", settings.SaveFolder);
  // An empty Columns writes nothing, so a columns value the file already has is left as it is.
  if (!settings.Columns.empty()) ini.WriteString(Section, "columns", settings.Columns);
  return ini.Render();
}

TSettings LoadSettings(const std::filesystem::path& fileName) { return ParseSettings(ReadLines(fileName)); }

void SaveSettings(const std::filesystem::path& fileName, const TSettings& settings) {
  // The current file is read first so its other keys and sections survive, and only then truncated
  // and rewritten.
  const std::string text = JoinLines(RenderSettings(ReadLines(fileName), settings), FileEol);
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // This catches both a failed open and a failed write. The path is converted from UTF-8 to the
  // ANSI code page for the message.
  if (!out) {
    std::string name;
    const std::u8string utf8 = fileName.u8string();
    Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()), name);
    throw EFileError("Cannot create file \"" + name + "\"");
  }
}
