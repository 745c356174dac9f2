#include "UCsvExport.h"

#include <QSaveFile>

#include "UPrompts.h"

QString ExportCsvFile(TPrompts& prompts, const QString& caption, const QString& proposedName,
                      const TCsvRecord& header, const std::vector<TCsvRecord>& records) {
  QString fileName = proposedName;
  const TFileDialogSpec spec{caption, QStringLiteral("CSV files (*.csv);;All files (*)"), QStringLiteral("csv")};
  if (!prompts.SaveFile(spec, fileName) || fileName.isEmpty()) return QString();
  const std::string text = CsvDocument(header, records);
  // A file that cannot be written whole keeps what it held before. The
  // write may only fill the buffer: the flush says whether the bytes got
  // there, which commit alone would not.
  QSaveFile file(fileName);
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                       file.flush() && file.commit();
  if (!written) {
    prompts.MessageBox(QStringLiteral("Error: cannot write file \"%1\". %2").arg(fileName, file.errorString()));
    return QString();
  }
  return fileName;
}
