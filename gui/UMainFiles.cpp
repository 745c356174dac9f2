// Device files and backup: the camera's INI files listed, read, edited and
// written back, and the configuration backup downloaded over HTTP.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>

#include "UBackupDownload.h"
#include "UDeviceFiles.h"
#include "UMain.h"
#include "UMainCommands.h"
#include "UMessages.h"
#include "UPassword.h"
#include "UQtBridge.h"
#include "USelect.h"
#include "UZudirir.h"

namespace {

// The memo's text holds each line followed by a line break, and a final
// empty line of the editor is no line of the file. So every list of lines,
// an empty last line and an empty file included, comes back from an
// unedited memo exactly as it went in.
void ShowLines(QPlainTextEdit& memo, const TLines& lines) {
  QString text;
  for (const std::string& line : lines) {
    text += AnsiToQString(line);
    text += QLatin1Char('\n');
  }
  memo.setPlainText(text);
}

// The editor's lines as typed. Each block's own text is taken: the plain
// text of the whole document would turn no-break spaces (byte 0xA0) into
// blanks.
TLines MemoLines(const QPlainTextEdit& memo) {
  TLines lines;
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(QStringToAnsi(block.text()));
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The busy cursor while an HTTP attempt runs; the window stays usable.
class TBusyCursor {
public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

void SaveBytes(const QString& fileName, const std::vector<uint8_t>& bytes) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.flush()) {
    throw EFileError(QStringToAnsi(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString())));
  }
}

}  // namespace

bool TFormMain::ReadDeviceFile(const std::string& host, const std::string& mac, const std::string& fileName) {
  const uint8_t* reply = nullptr;
  const bool answered = CommandUdp("read file", host, mac, BuildReadFile(fileName), reply, WAIT_SINGLE_REPLY);
  // Only a reply with Status 0 carried the contents into StringListReadFile.
  return answered && reply && DeliveredStatus(reply) == 0;
}

namespace {

// The errcode of a file write: the reply's Status, or no answer.
uint32_t WriteFileStatus(TFormMain& form, const std::string& host, const std::string& mac,
                         const std::string& fileName) {
  const uint8_t* reply = nullptr;
  const bool answered = form.CommandUdp("write file", host, mac,
                                        BuildWriteFile(fileName, WriteFileText(form.StringListWriteFile)), reply,
                                        WAIT_SINGLE_REPLY);
  return answered ? DeliveredStatus(reply) : NoReplyErrcode;
}

}  // namespace

// True only when the camera answered that it wrote the file: a refusal
// (Status other than 0) is no success.
bool TFormMain::WriteDeviceFile(const std::string& host, const std::string& mac, const std::string& fileName) {
  return WriteFileStatus(*this, host, mac, fileName) == 0;
}

// Read, edit, write back; nothing is written when the read fails.
bool TFormMain::WriteNetworkSettings(const std::string& host, const std::string& mac, TDeviceInfo record) {
  StringListReadFile.clear();
  StringListWriteFile.clear();
  if (!ReadDeviceFile(host, mac, "device.ini")) return false;
  StringListWriteFile = NetworkSettingsLines(StringListReadFile, record);
  return WriteDeviceFile(host, mac, "device.ini");
}

bool TFormMain::WriteOcrSettings(const std::string& host, const std::string& mac, TDeviceInfo record) {
  StringListReadFile.clear();
  StringListWriteFile.clear();
  if (!ReadDeviceFile(host, mac, "ocrp_cfg.ini")) return false;
  StringListWriteFile = OcrSettingsLines(StringListReadFile, record);
  return WriteDeviceFile(host, mac, "ocrp_cfg.ini");
}

void TFormMain::btnReadFileClick() {
  TSelectedDevice device;
  if (!SelectedDevice(*GridDevices, device)) return;
  TExchangeLock lock(*this);
  if (!lock || !FormSelect) return;

  const uint8_t* reply = nullptr;
  // Every camera answer within the wait replaces the listing before it.
  if (!CommandUdp("list files", device.Host, std::string(), BuildListFiles(), reply, WAIT_LIST_FILES)) {
    Prompts().MessageBox(AnsiToQString(FailureText("list files", DeliveredStatus(reply))));
    return;
  }

  const TReadFileChoices choices = ReadFileChoices(StringListReadFile, LastReadFile);
  int index = choices.Index;
  QFont font = FormSelect->Listbox1->font();
  font.setPointSize(8);
  FormSelect->Listbox1->setFont(font);
  if (FormSelect->SelectItem(QString::fromLatin1(ApplicationTitle), tr("Read file:"),
                             AnsiLinesToQStringList(choices.Names), index) &&
      index >= 0 && index < static_cast<int>(choices.Names.size())) {
    LastReadFile = choices.Names[static_cast<size_t>(index)];
    LastReadFileLoaded = false;
    // The camera asked before the choice, even if another row was selected
    // while the list was open.
    FileCamera = device.Camera;
    MemoFile->clear();
    if (ReadDeviceFile(device.Host, std::string(), LastReadFile)) {
      ShowLines(*MemoFile, StringListReadFile);
      LastReadFileLoaded = true;
      // Half the page for the text pane brings it into view.
      const int page = tsDIAGNOSE->height();
      const int pane = page / 2;
      Splitter1->setSizes({std::max(0, page - pane - Splitter1->handleWidth()), pane});
    }
  }
}

void TFormMain::btnWriteFileClick() {
  TSelectedDevice device;
  if (!SelectedDevice(*GridDevices, device)) return;
  TExchangeLock lock(*this);
  if (!lock) return;
  const std::string fileName = LastReadFile;
  const QString name = AnsiToQString(fileName);
  // One camera's file is not written into another.
  if (const std::string refused = WrongCameraText(fileName, FileCamera, device.Camera); !refused.empty()) {
    Prompts().MessageBox(AnsiToQString(refused));
    return;
  }
  // After a failed read the pane is empty and hidden: writing it would
  // replace the camera's file with nothing.
  if (!LastReadFileLoaded) {
    Prompts().MessageBox(QStringLiteral("Error: file ") + name +
                         QStringLiteral(" has not been read; nothing was written"));
    return;
  }
  // The lines as the user left them, taken before the question: while it is
  // open, a camera connecting to the event server may select another row.
  const TLines lines = MemoLines(*MemoFile);
  if (!Prompts().Confirm(QStringLiteral("Write file ") + name + QStringLiteral(" ?"))) return;
  StringListWriteFile = lines;
  const uint32_t status = WriteFileStatus(*this, device.Host, std::string(), fileName);
  if (status != 0) {
    Prompts().MessageBox(AnsiToQString(FailureText("write file " + fileName, status)));
  } else if (Prompts().Confirm(QStringLiteral("File ") + name + QStringLiteral(" written. Reboot now?"))) {
    RebootDevice(device.Host, std::string());
  }
}

// Factory credentials first, quietly; then the user's, once, but only when
// the camera asked for credentials (401): a camera that is silent, slow or
// failing is not helped by another password, so its error is shown at once.
// The credentials live in memory for this run only. Cancelling ends the
// command quietly.
void TFormMain::btnBackupClick() {
  TSelectedDevice device;
  if (!SelectedDevice(*GridDevices, device)) return;
  TFileDialogSpec spec;
  spec.DefaultSuffix = QStringLiteral("bin");
  QString fileName = AnsiToQString(BackupFileName(device.Serial));
  if (!Prompts().SaveFile(spec, fileName)) return;

  std::vector<uint8_t> backup;
  bool refused = false;
  try {
    if (!DownloadBackupWithProgress(device.Host, "fieldtech", "fieldtech", backup)) return;
  } catch (const EHttpError& error) {
    if (error.Status != 401) throw;
    refused = true;
  }
  if (refused) {
    QString userName = AnsiToQString(BackupUserName);
    QString password = AnsiToQString(BackupPassword);
    if (!FormPassword || !FormPassword->AskCredentials(userName, password)) return;
    BackupUserName = QStringToAnsi(userName);
    BackupPassword = QStringToAnsi(password);
    // An error here goes on to the standard error box; nothing is saved.
    if (!DownloadBackupWithProgress(device.Host, BackupUserName, BackupPassword, backup)) return;
  }
  SaveBytes(fileName, backup);
  Prompts().MessageBox(QStringLiteral("Backup saved ") + QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
}

bool TFormMain::DownloadBackupWithProgress(const std::string& host, const std::string& userName,
                                           const std::string& password, std::vector<uint8_t>& backup) {
  TBusyCursor busy;
  TBackupJob job(host, Zudirir().Endpoints().HttpPort, userName, password, BackupLimits);
  const QString from = AnsiToQString(host);
  const bool ended = Prompts().Progress(QStringLiteral("Download backup"), [&](QString& text) {
    const bool done = job.Done();  // first: once done, the count is the last
    text = QStringLiteral("Downloading the backup from %1\n%2 bytes received").arg(from).arg(job.Received());
    return done;
  });
  if (!ended) return false;  // the job cancels itself as it goes
  backup = job.TakeResult();
  return true;
}

void TFormMain::ShowFileContents(const uint8_t* payload, uint32_t length) {
  StringListReadFile = FileContentsLines(payload, length);
}

void TFormMain::ShowFileList(const uint8_t* payload, uint32_t length) {
  StringListReadFile = FileListLines(payload, length);
}
