#pragma once
// Bridges between the tools' own values and Qt's: 8-bit texts in the tools'
// code page and QString; decoded camera pictures and QImage.

#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TJpegPicture;

// An 8-bit text as the user sees it (every byte is one character).
QString AnsiToQString(std::string_view ansi);
// Back to 8-bit text; a character the code page lacks becomes '?'.
std::string QStringToAnsi(const QString& text);

// A file name as the system's file calls take it, whatever characters it
// holds (the tools' 8-bit texts cannot carry every folder name).
std::filesystem::path NativePath(const QString& fileName);

QStringList AnsiLinesToQStringList(const std::vector<std::string>& lines);

// The pixels of a decoded JPEG picture as a QImage (a deep copy).
QImage JpegToQImage(const TJpegPicture& picture);
