// The event server's commands and what the window shows of it: Start, Stop
// and Clear, the camera that connected or sent, the message list and the
// saving of pushed pictures. The server itself, its sockets and timers, is
// TEventServer (UEventServer.cpp); what it does with the bytes is decided by
// TServerInbox (gui/logic).

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QSaveFile>
#include <QTableWidget>
#include <limits>

#include "UCsv.h"
#include "UDateTime.h"
#include "UErrors.h"
#include "UEventServer.h"
#include "UListValue.h"
#include "UMain.h"
#include "UMessageList.h"
#include "UQtBridge.h"
#include "UTools.h"

namespace {

// The first row, from the top as shown, whose IP address is the peer's, or
// -1. The whole address must match: 10.0.0.1 is not the camera at 10.0.0.12.
int RowOfPeer(const TDeviceGrid& grid, const QString& peer) {
  if (peer.isEmpty()) return -1;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (grid.Cell(colIPADDR, row) == peer) return row;
  }
  return -1;
}

// The folder picker's root: the drive of the folder, or the whole tree.
QString DriveOf(const QString& folder) {
  if (folder.isEmpty()) return QString();
  const QString path = QDir::fromNativeSeparators(folder);
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) return path.left(2) + QLatin1Char('/');
  return QDir::rootPath();
}

}  // namespace

// ------------------------------------------------------------ commands

void TFormMain::btnServerStartClick() {
  PageControlSettings->setCurrentWidget(tsSERVER);
  // The server has no bindings of its own: it listens on every address.
  StopServer();
  const QString text = EditServerPort->text();
  bool ok = false;
  int64_t port = text.toLongLong(&ok);
  // Too many digits for any number: certainly no port.
  if (!ok) port = text.isEmpty() ? 0 : std::numeric_limits<int64_t>::max();
  StartServer(port);
}

// A number outside 1..65535 is no port: it gets the same error rather than
// being cut to 16 bits (0 would let the system pick a port).
bool TFormMain::StartServer(int64_t port) {
  PeerAddress.clear();
  const bool listening = port >= 1 && port <= 65535 && Server->Start(static_cast<quint16>(port));
  if (!listening) Prompts().MessageBox(QStringLiteral("Error: failed to activate tcpserver port %1").arg(port));
  return listening;
}

void TFormMain::btnServerStopClick() { StopServer(); }

void TFormMain::StopServer() { Server->Stop(); }

bool TFormMain::ServerActive() const { return Server->Active(); }

// The server and the bytes held for unfinished messages are left alone.
// The per-camera counts start afresh with the list.
void TFormMain::btnServerClearClick() {
  ClearDevicePanes();
  MessageList->Clear();
  ServerCounters.Clear();
  ShowServerCounters();
}

// ------------------------------------------------------------ what the server reports

// A camera connected: its row is selected, as a click would (the list's own
// handler clears the panes and takes the row into CurrentDevice), or none
// when it is not listed.
void TFormMain::OnServerConnect(const QString& peer) {
  PeerAddress = QStringToAnsi(peer);
  GridDevices->SelectRow(RowOfPeer(*GridDevices, peer));
  ClearDevicePanes();
  lblServerStatus->setText(QStringLiteral("Connected to ") + peer);
}

void TFormMain::OnServerReceive(const QString& peer) {
  PeerAddress = QStringToAnsi(peer);
  lblServerStatus->setText(QStringLiteral("Message received from ") + peer);
}

// Each complete message goes to the reply dispatcher, each text to a STRING
// line, with the address of the camera that sent it. A message whose
// handling fails (a picture that does not decode) is lost alone: it is
// already out of the queue, so the next one is read from its own first byte
// and the drop timer keeps running. The camera's failures count it.
void TFormMain::OnServerEvent(const TServerEvent& event) {
  PeerAddress = event.Peer;
  try {
    if (event.Kind == TServerEventKind::Message) {
      HandleReply(event.Bytes.data(), static_cast<uint32_t>(event.Bytes.size()));
    } else {
      AddTextMessageLine(event.Bytes.data(), event.Bytes.size());
    }
  } catch (...) {
    ServerCounters.Failed(event.Peer);
  }
}

void TFormMain::AddTextMessageLine(const uint8_t* bytes, size_t count) {
  const std::string text(reinterpret_cast<const char*>(bytes), count);
  AddMessageLine(PeerAddress, "STRING", ControlCharsToText(text), count);
}

// The line keeps the whole value; the list shows a long one shortened.
void TFormMain::AddMessageLine(const std::string& from, const std::string& type, const std::string& value,
                               uint64_t valueBytes) {
  const TDateTimeParts now = DecodeDateTime(Now());
  const auto timeMs = static_cast<uint32_t>(((now.Hour * 60 + now.Minute) * 60 + now.Second) * 1000 + now.Millisecond);
  MessageList->Add(timeMs, from, type, value, valueBytes);
}

QString TFormMain::MessageLineValue(int row) const { return MessageList->WholeValue(row); }

void TFormMain::popCopyValueClick() {
  const QModelIndex current = ListViewMsgRx->currentIndex();
  if (current.isValid()) QGuiApplication::clipboard()->setText(MessageLineValue(current.row()));
}

// A few times a second at most, and only when something was counted.
void TFormMain::ShowServerCounters() {
  if (!ServerCounters.TakeChanged()) return;
  const std::vector<TCameraCount>& rows = ServerCounters.Rows();
  GridServerCameras->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const TCameraCount& c = rows[static_cast<size_t>(row)];
    const QString cells[] = {AnsiToQString(c.Peer), QString::number(c.Reads), QString::number(c.PicturesSaved),
                             QString::number(c.Failures),
                             c.LastRead == 0 ? QString() : AnsiToQString(FormatShortTime(c.LastRead))};
    for (int column = 0; column < 5; ++column) {
      QTableWidgetItem* item = GridServerCameras->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        // Counts to the right; the time centred, clear of the failures.
        if (column >= 1 && column <= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (column == 4) item->setTextAlignment(Qt::AlignCenter);
        GridServerCameras->setItem(row, column, item);
      }
      if (item->text() != cells[column]) item->setText(cells[column]);
    }
  }
}

// ------------------------------------------------------------ export

void TFormMain::mnuServerExportClick() {
  const TFileDialogSpec spec{QStringLiteral("Export messages"), QStringLiteral("CSV file (*.csv);;All files (*)"),
                             QStringLiteral("csv")};
  QString fileName;
  if (!Prompts().SaveFile(spec, fileName)) return;
  ExportMessages(fileName);
  Prompts().MessageBox(QStringLiteral("File saved ") + QDir::toNativeSeparators(fileName));
}

// Written a line at a time: a day's list is far bigger than one string
// should be. A file that cannot be written whole keeps what it held before.
void TFormMain::ExportMessages(const QString& fileName) {
  QSaveFile file(fileName);
  const auto fail = [&file, &fileName](const char* what = "write") {
    throw EFileError(QStringToAnsi(
        QStringLiteral("Cannot %1 file \"%2\". %3").arg(QLatin1String(what), fileName, file.errorString())));
  };
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("create");
  const TCsvRecord header = {"Time", "From", "Type", "Value"};
  std::string chunk = CsvDocument(header, {});
  const TMessageLines& lines = MessageList->Lines();
  const auto utf8 = [](std::string_view ansi) { return AnsiToQString(ansi).toStdString(); };
  for (size_t i = 0; i < lines.Size(); ++i) {
    const TMessageLine line = lines.At(i);
    chunk += CsvRecord({LineTimeText(line.TimeMs), utf8(line.From), utf8(line.Type), utf8(line.Value)});
    if (chunk.size() >= 1 << 20 || i + 1 == lines.Size()) {
      if (file.write(chunk.data(), static_cast<qint64>(chunk.size())) != static_cast<qint64>(chunk.size())) fail();
      chunk.clear();
    }
  }
  if (!chunk.empty() && file.write(chunk.data(), static_cast<qint64>(chunk.size())) != static_cast<qint64>(chunk.size())) {
    fail();
  }
  // The last bytes are written by the flush: commit alone would keep a file
  // cut short.
  if (!file.flush() || !file.commit()) fail();
}

// ------------------------------------------------------------ saving pushed pictures

void TFormMain::chkServerSaveImagesClick() {
  SaveImages = false;
  lblServerSaveImages->clear();
  if (!chkServerSaveImages->isChecked()) return;  // off; the folder is kept
  const QString current = AnsiToQString(SaveFolder);
  QString folder = !current.isEmpty() && QDir(current).exists() ? current : QString();
  if (Prompts().SelectFolder(QStringLiteral("Select Directory"), DriveOf(current), folder)) {
    SaveImages = true;
    SaveFolder = QStringToAnsi(QDir::toNativeSeparators(folder));
    lblServerSaveImages->setText(AnsiToQString(SaveFolder));
    FormResize();
  } else {
    chkServerSaveImages->setChecked(false);
  }
}

// The label belongs to the check box. While saving is on, a click on it asks
// for the folder again (cancelling turns saving off); otherwise it ticks the
// box as a click there would.
void TFormMain::lblServerSaveImagesClick() {
  if (chkServerSaveImages->isChecked()) {
    chkServerSaveImagesClick();
  } else {
    chkServerSaveImages->click();
  }
}
