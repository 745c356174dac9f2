/*
 * Converts text between the program's 8-bit code page and QString, a QString to a filesystem path,
 * and decoded JPEG pixels to a QImage.
 */
#include "UQtBridge.h"

#include "UCodePage.h"
#include "UPicture.h"

QString AnsiToQString(std::string_view ansi) {
  QString text;
  text.reserve(static_cast<qsizetype>(ansi.size()));
  // Each byte becomes exactly one UTF-16 unit, so the QString has as many characters as the input
  // has bytes.
  for (char c : ansi) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    text.append(QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<uint8_t>(c)))));
  }
  return text;
}

std::string QStringToAnsi(const QString& text) {
  std::string ansi;
  ansi.reserve(static_cast<size_t>(text.size()));
  // Going through UCS-4 turns a surrogate pair into one character, so it becomes one substitute
  // byte rather than two.
  for (char32_t ch : text.toUcs4()) {
    uint8_t byte = 0;
    ansi += UnicodeToAnsi(ch, byte) ? static_cast<char>(byte) : AnsiSubstitute;
  }
  return ansi;
}

std::filesystem::path NativePath(const QString& fileName) {
  // From UTF-8, which every platform's path takes without a locale.
  const QByteArray utf8 = fileName.toUtf8();
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()), static_cast<size_t>(utf8.size())));
}

QStringList AnsiLinesToQStringList(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) list.append(AnsiToQString(line));
  return list;
}

QImage JpegToQImage(const TJpegPicture& picture) {
  // A picture with no width or height becomes a null image.
  if (picture.Width <= 0 || picture.Height <= 0) return {};
  const qsizetype stride = static_cast<qsizetype>(picture.Width) * 3;
  // The pixel buffer must hold three bytes for every pixel; a 4 by 2 picture needs 24 bytes, and a
  // shorter buffer gives a null image.
  if (picture.Rgb.size() < static_cast<size_t>(stride) * static_cast<size_t>(picture.Height)) return {};
  const QImage view(picture.Rgb.data(), picture.Width, picture.Height, stride, QImage::Format_RGB888);
  // The view only borrows picture.Rgb, so the copy gives the returned image pixels of its own.
  return view.copy();
}
