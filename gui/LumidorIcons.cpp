// Writes Lumidor's icon as PNG files for the package:
//   LumidorIcons FOLDER
// makes FOLDER/<n>x<n>/apps/lumidor.png for every installed size.

#include <QDir>
#include <QImage>
#include <cstdio>

#include "UAppIcon.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: LumidorIcons FOLDER\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  for (const int size : AppIconSizes) {
    const QString folder = root.filePath(QStringLiteral("%1x%1/apps").arg(size));
    const QString file = QDir(folder).filePath(QStringLiteral("lumidor.png"));
    if (!QDir().mkpath(folder) || !DrawAppIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "LumidorIcons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
