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
#include <QTimer>
#include <QTreeWidget>
#include <limits>

#include "UDateTime.h"
#include "UEventServer.h"
#include "UListValue.h"
#include "UMain.h"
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

// Where a shortened line keeps its whole value.
constexpr int WholeValueRole = Qt::UserRole + 1;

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
void TFormMain::btnServerClearClick() {
  ClearDevicePanes();
  ListViewMsgRx->clear();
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
// handling fails (a picture that does not decode or cannot be saved) is lost
// alone: it is already out of the queue, so the next one is read from its
// own first byte and the drop timer keeps running.
void TFormMain::OnServerEvent(const TServerEvent& event) {
  PeerAddress = event.Peer;
  try {
    if (event.Kind == TServerEventKind::Message) {
      HandleReply(event.Bytes.data(), static_cast<uint32_t>(event.Bytes.size()));
    } else {
      AddTextMessageLine(event.Bytes.data(), event.Bytes.size());
    }
  } catch (...) {
  }
}

void TFormMain::AddTextMessageLine(const uint8_t* bytes, size_t count) {
  const std::string text(reinterpret_cast<const char*>(bytes), count);
  AddMessageLine(PeerAddress, "STRING", ControlCharsToText(text), count);
}

// A line shows a long value shortened and holds the whole of it, as the
// 8-bit text it is (half the memory of a QString), for copying.
void TFormMain::AddMessageLine(const std::string& from, const std::string& type, const std::string& value,
                               uint64_t valueBytes) {
  const TDateTimeParts now = DecodeDateTime(Now());
  const QString time = QStringLiteral("%1:%2:%3.%4")
                           .arg(now.Hour, 2, 10, QLatin1Char('0'))
                           .arg(now.Minute, 2, 10, QLatin1Char('0'))
                           .arg(now.Second, 2, 10, QLatin1Char('0'))
                           .arg(now.Millisecond, 3, 10, QLatin1Char('0'));
  const std::string shown = ShortenListValue(value, valueBytes);
  auto* line = new QTreeWidgetItem(ListViewMsgRx, {time, AnsiToQString(from), AnsiToQString(type), AnsiToQString(shown)});
  if (shown.size() != value.size()) {
    line->setData(3, WholeValueRole, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    line->setToolTip(3, QStringLiteral("Shortened; Copy value (Ctrl+C) copies all %1 characters").arg(value.size()));
  }
  // The new line is the last. Scrolling lays the whole list out again, so it
  // is done once per turn of the event loop, not once per line.
  if (!ListViewMsgRx->property("ScrollQueued").toBool()) {
    ListViewMsgRx->setProperty("ScrollQueued", true);
    QTimer::singleShot(0, ListViewMsgRx, [list = ListViewMsgRx] {
      list->setProperty("ScrollQueued", false);
      list->scrollToBottom();
    });
  }
}

QString TFormMain::MessageLineValue(const QTreeWidgetItem& line) {
  const QVariant whole = line.data(3, WholeValueRole);
  if (!whole.isValid()) return line.text(3);
  const QByteArray bytes = whole.toByteArray();
  return AnsiToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TFormMain::popCopyValueClick() {
  const QTreeWidgetItem* line = ListViewMsgRx->currentItem();
  if (line) QGuiApplication::clipboard()->setText(MessageLineValue(*line));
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
