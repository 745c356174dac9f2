// Saving received pictures without overwriting.

#include "UPictureSaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "UErrors.h"
#include "UQtBridge.h"

// Returns the name actually written, which differs from fileName when that name or lower numbers
// were already taken; any failure other than a taken name throws at once rather than trying the
// next number.
std::string TPictureSaver::SaveNew(const std::vector<uint8_t>& bytes, const std::string& fileName) {
  const QString wanted = AnsiToQString(fileName);
  const QFileInfo where(wanted);
  if (!QDir().mkpath(where.absolutePath())) {
    throw EFileError(QStringToAnsi(QStringLiteral("Cannot create folder \"%1\"").arg(where.absolutePath())));
  }
  // Far more than one second's reads of a camera; beyond, something is wrong.
  constexpr uint32_t Tries = 100000;
  // The starting number comes from the counters under the lock, but the files are created outside
  // it, so several threads can write at once. If two threads start from the same number, the
  // exclusive create lets only one of them win.
  uint32_t first = 1;
  {
    std::lock_guard<std::mutex> hold(Lock_);
    first = Names_.First(fileName);
  }
  // Tries numbers from first onward, so with first 3 the numbers 3 to 100002 are tried before
  // giving up.
  for (uint32_t n = first; n < first + Tries; ++n) {
    const std::string name = NumberedName(fileName, n);
    QFile file(AnsiToQString(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // An existing file only means the name is taken, so the next number is tried; any other
      // reason to fail ends the call.
      if (file.exists()) continue;
      throw EFileError(QStringToAnsi(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileName(), file.errorString())));
    }
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
      const QString why = file.errorString();
      file.close();
      file.remove();  // no picture cut short is left under its name
      throw EFileError(QStringToAnsi(QStringLiteral("Cannot write file \"%1\". %2").arg(file.fileName(), why)));
    }
    std::lock_guard<std::mutex> hold(Lock_);
    // The number is recorded only once the file holds every byte, under the same lock that read
    // the starting number.
    Names_.Taken(fileName, n);
    return name;
  }
  throw EFileError(QStringToAnsi(QStringLiteral("Cannot create file \"%1\". Every numbered name is taken").arg(wanted)));
}
