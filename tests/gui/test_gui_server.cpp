// The event server driven over real loopback connections: starting and
// stopping, cameras connecting, text and protocol messages pushed in pieces,
// back to back and from several cameras at once, saving pushed pictures,
// the Save buttons and re-opening saved pictures from the message list.

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>

#include "TCameraPeer.h"
#include "TFileSizeLimit.h"
#include "TLumidorRig.h"
#include "TSimProcess.h"
#include "TTestMessages.h"
#include "UEventServer.h"
#include "UMessageList.h"
#include "UPictureBox.h"
#include "UQtBridge.h"

namespace {

using TBytes = std::vector<uint8_t>;

// A camera that pushes to the event server from its own loopback address.
class TPushingCamera {
public:
  explicit TPushingCamera(const QString& address) : Address(address) {}
  bool Connect(quint16 port) {
    if (!Socket.bind(QHostAddress(Address), 0)) return false;
    Socket.connectToHost(QHostAddress::LocalHost, port);
    return Socket.waitForConnected(3000);
  }
  void Send(const TBytes& bytes) {
    Queue(bytes);
    while (Socket.bytesToWrite() > 0 && Socket.waitForBytesWritten(3000)) {
    }
  }
  // Leaves the writing to the event loop, for more than the system buffers.
  void Queue(const TBytes& bytes) {
    Socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  QString Address;
  QTcpSocket Socket;
};

quint16 FreeTcpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::AnyIPv4, 0);
  return probe.serverPort();
}

TBytes Slice(const TBytes& bytes, size_t from, size_t to) {
  return TBytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A pushed plate read: serial number, plate, transit id and, if given, the
// two pictures (three lines, plus one per picture).
TBytes Transit(uint32_t transitId, const TBytes& bw = {}, const TBytes& col = {}) {
  TTestMessage m(40000);
  m.Word(14017, 7001).Text(14003, "AB123CD").Word(14009, transitId);
  if (!bw.empty()) m.Record(14020, bw);
  if (!col.empty()) m.Record(14021, col);
  return m.Bytes();
}

std::vector<std::string> InfoBlock(const std::string& host, const std::string& plate) {
  return {"[INFO]", "S_NETBIOSNAME=" + host, "I_SN=7001", "S_DATE=2014-05-06", "S_TIME=12-34-56-789",
          "S_PLATE=" + plate};
}

// The message list, one "From|Type|Value" text per line.
QStringList Lines(const TFormMain& f) {
  QStringList lines;
  const TMessageListModel& list = *f.MessageList;
  for (int i = 0; i < list.rowCount(); ++i) {
    lines.append(list.Text(i, 1) + QLatin1Char('|') + list.Text(i, 2) + QLatin1Char('|') + list.Text(i, 3));
  }
  return lines;
}

QStringList TransitLines(const QString& from, uint32_t transitId) {
  return {from + "|SERIAL_NUMBER|7001", from + "|PLATE|AB123CD", from + "|TRANSIT_ID|" + QString::number(transitId)};
}

TBytes ReadFile(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return TBytes(data.begin(), data.end());
}

void DoubleClickLine(TFormMain& f, int index) {
  const QModelIndex line = f.MessageList->index(index, 0);
  f.ListViewMsgRx->scrollTo(line);
  const QPoint at = f.ListViewMsgRx->visualRect(line).center();
  // As the system delivers a double click: a click, then the second press.
  QTest::mouseClick(f.ListViewMsgRx->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(f.ListViewMsgRx->viewport(), Qt::LeftButton, {}, at);
}

TTestCamera Camera(int32_t serial, const std::string& ip) {
  TTestCamera c;
  c.SerialNumber = serial;
  c.Ip = ip;
  c.Mac = "00-0A-1B-2C-3D-" + std::to_string(10 + serial);
  c.HostName = "CAM" + std::to_string(serial);
  return c;
}

// A window whose event server listens on a free port.
struct TServerRig {
  explicit TServerRig(quint16 udpPort = FreeUdpPort()) : Rig(udpPort) {}
  bool Start(bool show = true) {
    if (show && !Rig.Start()) return false;
    Port = FreeTcpPort();
    Form().EditServerPort->setText(QString::number(Port));
    Form().btnServerStart->click();
    return Form().ServerActive();
  }
  // A camera from address, connected and seen by the window.
  std::unique_ptr<TPushingCamera> Camera(const QString& address) {
    auto camera = std::make_unique<TPushingCamera>(address);
    if (!camera->Connect(Port)) return nullptr;
    const QString seen = QStringLiteral("Connected to ") + address;
    for (int i = 0; i < 100 && Form().lblServerStatus->text() != seen; ++i) QTest::qWait(20);
    return camera;
  }
  // Pushed pictures saved from now on into folder (under the test's own
  // folder, as named); its path.
  QString SaveInto(const QString& folder) {
    const QString path = Rig.Dir.filePath(folder);
    Form().SaveImages = true;
    Form().SaveFolder = QStringToAnsi(path);
    return path;
  }
  TFormMain& Form() { return *Rig.Form; }
  TLumidorRig Rig;
  quint16 Port = 0;
};

// Stands between dozusim's cameras and the window: forwards every byte from
// the camera's own address and keeps a copy, so the test knows what was sent.
class TRelay : public QObject {
public:
  explicit TRelay(quint16 target) : Target(target) {
    Server.listen(QHostAddress::LocalHost, 0);
    connect(&Server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* in = Server.nextPendingConnection()) Accept(in);
    });
  }
  quint16 Port() const { return Server.serverPort(); }
  QByteArray Sent;  // everything the cameras sent, in order

private:
  void Accept(QTcpSocket* in) {
    auto* out = new QTcpSocket(in);
    out->bind(in->peerAddress(), 0);
    out->connectToHost(QHostAddress::LocalHost, Target);  // writes wait for the connection
    connect(in, &QTcpSocket::readyRead, this, [this, in, out] {
      const QByteArray bytes = in->readAll();
      Sent += bytes;
      out->write(bytes);
    });
    connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
  }
  QTcpServer Server;
  quint16 Target;
};

// The value of every record of the first message in bytes, by identifier.
std::map<uint32_t, TBytes> RecordsOfFirstMessage(const QByteArray& bytes, int& count) {
  auto word = [&](qsizetype at) {
    uint32_t w = 0;
    for (int i = 3; i >= 0; --i) w = (w << 8) | static_cast<uint8_t>(bytes[at + i]);
    return w;
  };
  std::map<uint32_t, TBytes> records;
  count = 0;
  if (bytes.size() < 24) return records;
  const qsizetype end = std::min<qsizetype>(bytes.size(), 24 + word(20));
  for (qsizetype at = 24; at + 8 <= end;) {
    const uint32_t id = word(at), length = word(at + 4);
    if (at + 8 + length > end) break;
    records[id] = TBytes(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
    ++count;
    at += 8 + ((length + 3) & ~3u);
  }
  return records;
}

}  // namespace

class TestEventServer : public QObject {
  Q_OBJECT
private slots:
  void portThatCannotBeOpened_data();
  void portThatCannotBeOpened();
  void startListensEverywhereStopClosesConnections();
  void connectingCameraSelectsItsRow();
  void textBecomesOneStringLine();
  void longTextIsShownShortAndCopiedWhole();
  void messagesInPiecesBackToBackAndTimedOut();
  void camerasSendingAtOnceKeepTheirBytes();
  void floodIsListedWholeAndInOrder();
  void failedMessageIsDroppedAlone();
  void pushedPictureBeyondTheLimitIsListedNotDecoded();
  void idleAndGreedyConnectionsMakeRoom();
  void saveImagesCheckBoxAndLabel();
  void pushedPicturesSavedAndReopened();
  void picturesOfOneNameSavedInTheOrderOfListing();
  void saveButtons();
  void clearWhileServerRuns();
  void listFollowsNewLinesOnlyAtTheBottom();
  void countersPerCamera();
  void exportMessagesAsCsv();
  void windowDestroyedWhileCamerasAreConnected();
  void dozusimPushesPlateReads();
};

// ------------------------------------------------------------ start and stop

void TestEventServer::portThatCannotBeOpened_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<bool>("busy");
  QTest::newRow("another program listens") << QString() << true;
  // Neither is cut to 16 bits nor left to the system to choose.
  QTest::newRow("zero") << QStringLiteral("0") << false;
  QTest::newRow("above 65535") << QStringLiteral("65537") << false;
}

void TestEventServer::portThatCannotBeOpened() {
  QFETCH(QString, port);
  QFETCH(bool, busy);
  QTcpServer other;
  if (busy) {
    QVERIFY(other.listen(QHostAddress::AnyIPv4, 0));
    port = QString::number(other.serverPort());
  }
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  f.PageControlImage->setCurrentWidget(f.tsIMAGE2);
  f.EditServerPort->setText(port);
  f.mnuServerStart->trigger();  // F2
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("MessageBox")),
           QStringList{QStringLiteral("Error: failed to activate tcpserver port ") + port});
  QVERIFY(!f.ServerActive());
  QVERIFY(f.btnServerStart->isEnabled() && f.tbnServerStart->isEnabled() && f.mnuServerStart->isEnabled());
  QVERIFY(f.EditServerPort->isEnabled());
  QVERIFY(!f.btnServerStop->isEnabled() && !f.tbnServerStop->isEnabled() && !f.mnuServerStop->isEnabled());
  QCOMPARE(f.PageControlSettings->currentWidget(), f.tsSERVER);
}

void TestEventServer::startListensEverywhereStopClosesConnections() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  QVERIFY(s.Rig.Prompts->Calls.empty());
  QVERIFY(!f.btnServerStart->isEnabled() && !f.tbnServerStart->isEnabled() && !f.EditServerPort->isEnabled());
  QVERIFY(f.btnServerStop->isEnabled() && f.tbnServerStop->isEnabled() && f.mnuServerStop->isEnabled());

  auto v4 = s.Camera(QStringLiteral("127.0.0.5"));
  QVERIFY(v4);
  QCOMPARE(f.lblServerStatus->text(), QStringLiteral("Connected to 127.0.0.5"));
  // IPv6 too, where the machine has it.
  std::unique_ptr<TPushingCamera> v6;
  QTcpSocket probe;
  if (probe.bind(QHostAddress::LocalHostIPv6, 0)) {
    probe.close();
    v6 = std::make_unique<TPushingCamera>(QStringLiteral("::1"));
    v6->Socket.connectToHost(QHostAddress::LocalHostIPv6, s.Port);
    QVERIFY(v6->Socket.waitForConnected(3000));
    QTRY_COMPARE(f.lblServerStatus->text(), QStringLiteral("Connected to ::1"));
  }

  f.mnuServerStop->trigger();  // Shift+F2
  QVERIFY(!f.ServerActive());
  QVERIFY(f.btnServerStart->isEnabled() && !f.btnServerStop->isEnabled());
  QTRY_COMPARE(v4->Socket.state(), QAbstractSocket::UnconnectedState);
  if (v6) QTRY_COMPARE(v6->Socket.state(), QAbstractSocket::UnconnectedState);

  // Started again on the same port.
  f.tbnServerStart->click();
  QVERIFY(f.ServerActive());
  QVERIFY(s.Camera(QStringLiteral("127.0.0.6")));
}

void TestEventServer::connectingCameraSelectsItsRow() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  // Sorted by serial number, 127.0.0.12 is listed above 127.0.0.1.
  peer.Replies = {DeviceInfoReply(Camera(1, "127.0.0.12")), DeviceInfoReply(Camera(2, "127.0.0.1"))};
  TServerRig s(peer.Port());
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  QCOMPARE(f.GridDevices->Cell(colIPADDR, 0), QStringLiteral("127.0.0.12"));
  f.GridDevices->SelectRow(0);
  f.Image1->SetPicture(QImage(8, 8, QImage::Format_RGB888), TestJpeg(8, 8));
  f.UpdateControls();

  // The row of the camera's whole address is selected, not the one above
  // whose address merely begins the same.
  auto one = s.Camera(QStringLiteral("127.0.0.1"));
  QVERIFY(one);
  QCOMPARE(f.GridDevices->SelectedRow(), 1);
  QCOMPARE(f.CurrentDevice.IpAddress, std::string("127.0.0.1"));
  QVERIFY(!f.Image1->HasPicture());
  QVERIFY(!f.btnSaveImage1->isEnabled());
  QVERIFY(f.tbnPing->isEnabled());

  // A camera that is not listed removes the selection.
  auto stranger = s.Camera(QStringLiteral("127.0.0.99"));
  QVERIFY(stranger);
  QCOMPARE(f.lblServerStatus->text(), QStringLiteral("Connected to 127.0.0.99"));
  QCOMPARE(f.GridDevices->SelectedRow(), -1);
  QVERIFY(!f.tbnPing->isEnabled() && !f.btnGetImage1->isEnabled() && !f.mnuReboot->isEnabled());
  QVERIFY(f.GridDevicesPopupMenu == nullptr);
}

// ------------------------------------------------------------ what cameras send

void TestEventServer::textBecomesOneStringLine() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  auto camera = s.Camera(QStringLiteral("127.0.0.7"));
  QVERIFY(camera);
  camera->Send({'h', 'e', 'l', 'l', 'o', '\r', '\n'});
  QTRY_COMPARE(Lines(f), QStringList{QStringLiteral("127.0.0.7|STRING|hello<CR><LF>")});
  QCOMPARE(f.lblServerStatus->text(), QStringLiteral("Message received from 127.0.0.7"));
  QVERIFY(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"))
              .match(f.MessageList->Text(0, 0))
              .hasMatch());
}

// Lines of hundreds of kilobytes would stall every paint of the list: each
// shows its start and its size, and copying gives the whole of it.
void TestEventServer::longTextIsShownShortAndCopiedWhole() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  auto camera = s.Camera(QStringLiteral("127.0.0.7"));
  QVERIFY(camera);
  std::string sent;
  for (int i = 0; sent.size() < 600000; ++i) sent += "line " + std::to_string(i) + " of a camera's long text; ";
  camera->Send(TBytes(sent.begin(), sent.end()));
  auto whole = [&f] {
    QString all;
    for (int i = 0; i < f.MessageList->rowCount(); ++i) all += f.MessageLineValue(i);
    return all;
  };
  QTRY_COMPARE(whole().size(), static_cast<qsizetype>(sent.size()));
  QCOMPARE(whole(), QString::fromStdString(sent));
  for (int i = 0; i < f.MessageList->rowCount(); ++i) {
    const QString value = f.MessageLineValue(i);
    QCOMPARE(f.MessageList->Text(i, 2), QStringLiteral("STRING"));
    QCOMPARE(f.MessageList->Text(i, 3), value.size() <= 256 ? value
                                                 : value.left(256) + QStringLiteral("... (%1 bytes)").arg(value.size()));
  }

  const QString first = f.MessageLineValue(0);
  QVERIFY(first.size() > 256);
  f.ListViewMsgRx->setCurrentIndex(f.MessageList->index(0, 0));
  f.ListViewMsgRx->setFocus();
  QTest::keySequence(f.ListViewMsgRx, QKeySequence::Copy);
  QCOMPARE(QGuiApplication::clipboard()->text(), first);
}

void TestEventServer::messagesInPiecesBackToBackAndTimedOut() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  // The window drops after the collector's two seconds (tested there on a
  // clock of its own); here a drop time of 500 ms stands in for them.
  QCOMPARE(f.Server->Collector().Limits.DropAfterMs, 2000);
  f.Server->Collector().Limits.DropAfterMs = 500;
  auto camera = s.Camera(QStringLiteral("127.0.0.8"));
  QVERIFY(camera);
  const QString from = QStringLiteral("127.0.0.8");

  // Three pieces with pauses under the drop time: listed once, when complete.
  const TBytes one = Transit(1);
  camera->Send(Slice(one, 0, 10));
  QTest::qWait(150);
  camera->Send(Slice(one, 10, 30));
  QTest::qWait(150);
  QVERIFY(Lines(f).isEmpty());
  camera->Send(Slice(one, 30, one.size()));
  QTRY_COMPARE(Lines(f), TransitLines(from, 1));

  // Two messages in one piece: both listed.
  f.MessageList->Clear();
  camera->Send(Join({Transit(2), Transit(3)}));
  QTRY_COMPARE(Lines(f), TransitLines(from, 2) + TransitLines(from, 3));

  // Half a message, then silence: dropped after the drop time; the next
  // message is read from its own first byte.
  f.MessageList->Clear();
  const TBytes four = Transit(4);
  camera->Send(Slice(four, 0, four.size() / 2));
  QTRY_VERIFY(f.Server->Collector().HeldBytes() > 0);
  QTRY_VERIFY_WITH_TIMEOUT(f.Server->Collector().HeldBytes() == 0, 4000);
  QVERIFY(Lines(f).isEmpty());
  camera->Send(Transit(5));
  QTRY_COMPARE(Lines(f), TransitLines(from, 5));

  // A header the dispatcher rejects is consumed, without a line, once its
  // announced bytes are there; what follows is read afresh.
  f.MessageList->Clear();
  TTestMessage refused(40000, 0, 9);
  refused.Word(14009, 6);
  camera->Send(Join({refused.Bytes(), Transit(7)}));
  QTRY_COMPARE(Lines(f), TransitLines(from, 7));
}

void TestEventServer::camerasSendingAtOnceKeepTheirBytes() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  auto a = s.Camera(QStringLiteral("127.0.0.21"));
  auto b = s.Camera(QStringLiteral("127.0.0.22"));
  QVERIFY(a && b);
  const TBytes ma = Transit(21);
  const TBytes mb = Transit(22);
  a->Send(Slice(ma, 0, 30));
  QTRY_COMPARE(f.Server->Collector().HeldBytes(), size_t{30});
  b->Send(Slice(mb, 0, 17));
  QTRY_COMPARE(f.Server->Collector().HeldBytes(), size_t{47});
  a->Send(Slice(ma, 30, ma.size()));
  QTRY_COMPARE(Lines(f), TransitLines(QStringLiteral("127.0.0.21"), 21));
  // A third camera connecting leaves b's half message alone.
  auto c = s.Camera(QStringLiteral("127.0.0.23"));
  QVERIFY(c);
  c->Send({'x', '\n'});
  b->Send(Slice(mb, 17, mb.size()));
  QTRY_COMPARE(Lines(f).size(), 7);
  QCOMPARE(Lines(f).mid(3, 4).count(QStringLiteral("127.0.0.23|STRING|x<LF>")), 1);
  QStringList rest = Lines(f).mid(3, 4);
  rest.removeAll(QStringLiteral("127.0.0.23|STRING|x<LF>"));
  QCOMPARE(rest, TransitLines(QStringLiteral("127.0.0.22"), 22));
}

void TestEventServer::floodIsListedWholeAndInOrder() {
  // Two cameras send far more than the window queues at once (each pair is
  // an unlisted 200 kB message and a listed transit): reading pauses and
  // resumes, and nothing is lost or reordered.
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  f.Server->Inbox().QueueLimit = 300000;  // about one big message
  auto a = s.Camera(QStringLiteral("127.0.0.61"));
  auto b = s.Camera(QStringLiteral("127.0.0.62"));
  QVERIFY(a && b);
  TTestMessage big(1234);
  big.Record(60000, TBytes(200000, 0x5A));
  const TBytes bulk = big.Bytes();
  constexpr uint32_t Pairs = 30;
  QStringList expected[2];
  for (uint32_t i = 1; i <= Pairs; ++i) {
    a->Queue(Join({bulk, Transit(i)}));
    b->Queue(Join({bulk, Transit(100 + i)}));
    expected[0] += TransitLines(QStringLiteral("127.0.0.61"), i);
    expected[1] += TransitLines(QStringLiteral("127.0.0.62"), 100 + i);
  }
  QTRY_COMPARE_WITH_TIMEOUT(f.MessageList->rowCount(), int{6 * Pairs}, 20000);
  QStringList got[2];
  for (const QString& line : Lines(f)) got[line.startsWith(QStringLiteral("127.0.0.61|")) ? 0 : 1] += line;
  QCOMPARE(got[0], expected[0]);
  QCOMPARE(got[1], expected[1]);
  QCOMPARE(f.Server->Inbox().QueuedBytes(), size_t{0});
  QVERIFY(f.Server->Inbox().ReadsHeld() > 0);
}

void TestEventServer::failedMessageIsDroppedAlone() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  f.Server->Collector().Limits.DropAfterMs = 500;  // for the last check, as above
  auto camera = s.Camera(QStringLiteral("127.0.0.9"));
  QVERIFY(camera);
  const QString from = QStringLiteral("127.0.0.9");

  // A picture that does not decode ends its message; the next message in
  // the same piece is still read from its own start.
  TTestMessage broken(40000);
  broken.Word(14009, 90).Record(14020, {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}).Word(14009, 91);
  camera->Send(Join({broken.Bytes(), Transit(92)}));
  QTRY_COMPARE(Lines(f), QStringList{from + "|TRANSIT_ID|90"} + TransitLines(from, 92));
  QVERIFY(s.Rig.Prompts->Calls.empty());

  // A picture that cannot be saved: a file stands where the folder should be.
  f.MessageList->Clear();
  const QString blocked = s.SaveInto(QStringLiteral("blocked"));
  QFile file(blocked);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  const TBytes jpeg = TestJpeg(16, 16, InfoBlock("CAM9", "ZZ1"));
  // The picture's line says it was not saved, and the rest is listed.
  camera->Send(Join({Transit(93, jpeg), Transit(94)}));
  QTRY_COMPARE(Lines(f).size(), 7);
  const QString notSaved = from + QStringLiteral("|IMAGE_BW|Error: picture not saved: Cannot create folder \"%1\"")
                                      .arg(QFileInfo(blocked + QStringLiteral("/20140506")).absoluteFilePath());
  QCOMPARE(Lines(f), TransitLines(from, 93) + QStringList{notSaved} + TransitLines(from, 94));
  QVERIFY(f.Image1->HasPicture());
  QVERIFY(s.Rig.Prompts->Calls.empty());
  // The drop timer still works for what comes next.
  const TBytes half = Transit(95);
  camera->Send(Slice(half, 0, 20));
  QTRY_VERIFY(f.Server->Collector().HeldBytes() > 0);
  QTRY_VERIFY_WITH_TIMEOUT(f.Server->Collector().HeldBytes() == 0, 4000);
}

// A pushed picture that announces more pixels than allowed becomes a line
// that says so; it is neither decoded, shown nor saved, and the rest of its
// message is listed.
void TestEventServer::pushedPictureBeyondTheLimitIsListedNotDecoded() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  const QString folder = s.SaveInto(QStringLiteral("saved"));
  auto camera = s.Camera(QStringLiteral("127.0.0.8"));
  QVERIFY(camera);
  const QString from = QStringLiteral("127.0.0.8");
  const TBytes col = TestJpeg(16, 16);
  const TBytes huge = AnnouncingSize(TestJpeg(16, 16, InfoBlock("CAM8", "ZZ8")), 20000, 20000);
  camera->Send(Transit(81, huge, col));
  QTRY_COMPARE(Lines(f).size(), 5);
  QCOMPARE(Lines(f)[3], from + QStringLiteral("|IMAGE_BW|Error: picture of 20000 x 20000 pixels (400 megapixels) "
                                              "exceeds the limit of 64 megapixels"));
  QVERIFY(Lines(f)[4].startsWith(from + QStringLiteral("|IMAGE_COL|")));
  QVERIFY(!f.Image1->HasPicture());
  QVERIFY(f.Image2->HasPicture());
  QVERIFY(!QDir(folder + QStringLiteral("/20140506")).exists());
  QVERIFY(s.Rig.Prompts->Calls.empty());

  // A saved picture replaced by one beyond the limit says so when its line
  // is double-clicked; the pane keeps what it shows.
  const QString saved = f.MessageList->Text(4, 3);
  QFile file(saved);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const TBytes replaced = AnnouncingSize(TestJpeg(16, 16), 65000, 65000);
  file.write(reinterpret_cast<const char*>(replaced.data()), static_cast<qint64>(replaced.size()));
  file.close();
  DoubleClickLine(f, 4);
  QCOMPARE(s.Rig.Prompts->TextsOf(QStringLiteral("MessageBox")),
           QStringList{QStringLiteral("Error: picture of 65000 x 65000 pixels (4225 megapixels) exceeds the limit of "
                                      "64 megapixels")});
  QVERIFY(f.Image2->Bytes() == col);
}

// ------------------------------------------------------------ saving pictures

// Peers that only connect, or only hold bytes, are closed to make room for
// cameras; a camera that has delivered keeps its connection.
void TestEventServer::idleAndGreedyConnectionsMakeRoom() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  f.Server->Collector().Limits.MaxConnections = 4;
  f.Server->Collector().Limits.MaxHeldBytes = 100000;
  auto camera = s.Camera(QStringLiteral("127.0.0.30"));
  QVERIFY(camera);
  camera->Send(Transit(1));
  QTRY_COMPARE(Lines(f).size(), 3);

  std::vector<std::unique_ptr<TPushingCamera>> idle;
  for (int i = 1; i <= 5; ++i) {
    idle.push_back(s.Camera(QStringLiteral("127.0.0.3%1").arg(i)));
    QVERIFY(idle.back());
  }
  // The two idle ones that came first are closed; the camera stays.
  QTRY_COMPARE(idle[0]->Socket.state(), QAbstractSocket::UnconnectedState);
  QTRY_COMPARE(idle[1]->Socket.state(), QAbstractSocket::UnconnectedState);
  QCOMPARE(f.Server->Collector().ConnectionCount(), size_t{4});
  QCOMPARE(camera->Socket.state(), QAbstractSocket::ConnectedState);
  camera->Send(Transit(2));
  QTRY_COMPARE(Lines(f).size(), 6);

  // Two of the idle peers start messages too big to be held together: the
  // one that began first is closed when the other's bytes come.
  TTestMessage big(40000);
  big.Record(60000, TBytes(200000, 0x5A));
  const TBytes half = Slice(big.Bytes(), 0, 60000);
  idle[2]->Send(half);
  QTRY_COMPARE(f.Server->Collector().HeldBytes(), size_t{60000});
  idle[3]->Send(half);
  QTRY_COMPARE(idle[2]->Socket.state(), QAbstractSocket::UnconnectedState);
  QCOMPARE(f.Server->Collector().HeldBytes(), size_t{60000});
  camera->Send(Transit(3));
  QTRY_COMPARE(Lines(f).size(), 9);
  QCOMPARE(Lines(f).mid(6), TransitLines(QStringLiteral("127.0.0.30"), 3));
}

void TestEventServer::saveImagesCheckBoxAndLabel() {
  TServerRig s;
  QVERIFY(s.Rig.Start());
  TFormMain& f = s.Form();
  TScriptedPrompts& prompts = *s.Rig.Prompts;
  const QString folder = s.Rig.Dir.filePath(QStringLiteral("pictures"));
  QVERIFY(QDir().mkpath(folder));

  // Cancelled: the box is clear again, saving stays off.
  QTest::mouseClick(f.chkServerSaveImages, Qt::LeftButton);
  QVERIFY(!f.chkServerSaveImages->isChecked());
  QVERIFY(!f.SaveImages);
  QVERIFY(f.lblServerSaveImages->text().isEmpty());
  std::vector<TPromptCall> asked = prompts.CallsOf(QStringLiteral("SelectFolder"));
  QCOMPARE(asked.size(), size_t{1});
  QCOMPARE(asked[0].Caption, QStringLiteral("Select Directory"));
  QCOMPARE(asked[0].Text, QString());  // no folder yet: the whole tree
  QCOMPARE(asked[0].Detail, QString());

  // Chosen: saving on, the folder kept and shown.
  prompts.Answer(QStringLiteral("SelectFolder"), {true, folder});
  QTest::mouseClick(f.chkServerSaveImages, Qt::LeftButton);
  QVERIFY(f.chkServerSaveImages->isChecked());
  QVERIFY(f.SaveImages);
  QCOMPARE(AnsiToQString(f.SaveFolder), QDir::toNativeSeparators(folder));
  QVERIFY(!f.lblServerSaveImages->text().isEmpty());
  QVERIFY(f.lblServerSaveImages->text().endsWith(QStringLiteral("pictures")));

  // Unticked: off, the folder is kept.
  QTest::mouseClick(f.chkServerSaveImages, Qt::LeftButton);
  QVERIFY(!f.SaveImages);
  QVERIFY(f.lblServerSaveImages->text().isEmpty());
  QCOMPARE(AnsiToQString(f.SaveFolder), QDir::toNativeSeparators(folder));

  // Ticked again: rooted at the folder's drive, the folder preselected.
  prompts.Forget();
  prompts.Answer(QStringLiteral("SelectFolder"), {true, folder});
  QTest::mouseClick(f.chkServerSaveImages, Qt::LeftButton);
  asked = prompts.CallsOf(QStringLiteral("SelectFolder"));
  QCOMPARE(asked.size(), size_t{1});
  QCOMPARE(asked[0].Text, QDir::rootPath());
  QCOMPARE(asked[0].Detail, QDir::toNativeSeparators(folder));
  QVERIFY(f.SaveImages);

  // The label while saving is on asks again; cancelling turns saving off.
  QTest::mouseClick(f.lblServerSaveImages, Qt::LeftButton);
  QCOMPARE(prompts.CallsOf(QStringLiteral("SelectFolder")).size(), size_t{2});
  QVERIFY(!f.SaveImages && !f.chkServerSaveImages->isChecked());
  QVERIFY(f.lblServerSaveImages->text().isEmpty());

  // The folder outlives the run.
  f.close();
  QVERIFY(QString::fromLatin1(s.Rig.SettingsText()).contains(QStringLiteral("path=") + folder));
}

void TestEventServer::pushedPicturesSavedAndReopened() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  const QString folder = s.Rig.Dir.filePath(QStringLiteral("saved"));
  s.Rig.Prompts->Answer(QStringLiteral("SelectFolder"), {true, folder});
  f.chkServerSaveImages->click();
  QVERIFY(f.SaveImages);

  auto camera = s.Camera(QStringLiteral("127.0.0.31"));
  QVERIFY(camera);
  const TBytes bw = TestJpeg(96, 64, InfoBlock("CAM31", "AB123CD"));
  const TBytes col = TestJpeg(64, 48, InfoBlock("CAM31", "AB123CD"));
  camera->Send(Transit(31, bw, col));
  QTRY_COMPARE(f.MessageList->rowCount(), 5);

  const QString day = folder + QStringLiteral("/20140506/");
  const QString bwName = day + QStringLiteral("CAM31_20140506_123456_AB123CD_BW.jpg");
  const QString colName = day + QStringLiteral("CAM31_20140506_123456_AB123CD_COL.jpg");
  const QString from = QStringLiteral("127.0.0.31");
  const QStringList pictures = {from + "|IMAGE_BW|" + QDir::toNativeSeparators(bwName),
                                from + "|IMAGE_COL|" + QDir::toNativeSeparators(colName)};
  QCOMPARE(Lines(f), TransitLines(from, 31) + pictures);
  QVERIFY(ReadFile(bwName) == bw);
  QVERIFY(ReadFile(colName) == col);

  // The same read again (same camera, plate and second): saved beside the
  // first under a numbered name, never over it.
  camera->Send(Transit(31, bw, col));
  QTRY_COMPARE(f.MessageList->rowCount(), 10);
  const QString bwName2 = day + QStringLiteral("CAM31_20140506_123456_AB123CD_BW_2.jpg");
  const QString colName2 = day + QStringLiteral("CAM31_20140506_123456_AB123CD_COL_2.jpg");
  QCOMPARE(Lines(f).mid(8), (QStringList{from + "|IMAGE_BW|" + QDir::toNativeSeparators(bwName2),
                                         from + "|IMAGE_COL|" + QDir::toNativeSeparators(colName2)}));
  QVERIFY(ReadFile(bwName) == bw && ReadFile(bwName2) == bw);
  QVERIFY(ReadFile(colName) == col && ReadFile(colName2) == col);

  // Double-clicked, a saved picture comes back into its pane and tab.
  f.ClearDevicePanes();
  f.ImageInfo1 = TImageInfo{};
  DoubleClickLine(f, 3);
  QVERIFY(f.Image1->HasPicture());
  QVERIFY(f.Image1->Bytes() == bw);
  QCOMPARE(f.Image1->Image().size(), QSize(96, 64));
  QCOMPARE(f.ImageInfo1.Plate, std::string("AB123CD"));
  QVERIFY(!f.ImageInfo1.AllowEdit && !f.ImageInfo1.AllowCapture);
  QVERIFY(f.MemoInfo1->toPlainText().contains(QStringLiteral("S_NETBIOSNAME=CAM31")));
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE1);
  QVERIFY(f.btnSaveImage1->isEnabled());
  DoubleClickLine(f, 4);
  QVERIFY(f.Image2->Bytes() == col);
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE2);

  // Other lines, and a picture file that is gone, do nothing, silently.
  f.ClearDevicePanes();
  DoubleClickLine(f, 1);
  QVERIFY(QFile::remove(bwName));
  DoubleClickLine(f, 3);
  QVERIFY(!f.Image1->HasPicture() && !f.Image2->HasPicture());
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE2);
  QVERIFY(s.Rig.Prompts->CallsOf(QStringLiteral("ErrorBox")).empty());

  // Saving off: pictures are shown, not saved, and their lines name no file.
  f.chkServerSaveImages->click();
  f.MessageList->Clear();
  camera->Send(Transit(32, bw, col));
  QTRY_COMPARE(f.MessageList->rowCount(), 5);
  QCOMPARE(Lines(f).mid(3), (QStringList{from + "|IMAGE_BW|", from + "|IMAGE_COL|"}));
  QVERIFY(f.Image1->HasPicture() && f.Image2->HasPicture());
  QVERIFY(!QFile::exists(bwName));
}

// Pictures are written beside the window thread, several messages at once;
// of pictures with one name, the one listed first still gets the plain name,
// and each line names the file of its own picture. A picture after one that
// ends its message is not written.
void TestEventServer::picturesOfOneNameSavedInTheOrderOfListing() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  const QString folder = s.SaveInto(QStringLiteral("ordered"));
  auto camera = s.Camera(QStringLiteral("127.0.0.33"));
  QVERIFY(camera);
  const QString from = QStringLiteral("127.0.0.33");

  // One name for all; the pictures differ in width.
  constexpr int Reads = 24;
  std::vector<TBytes> pictures;
  TBytes all;
  for (int i = 0; i < Reads; ++i) {
    pictures.push_back(TestJpeg(16 + 8 * i, 16, InfoBlock("CAM33", "OR1")));
    const TBytes read = Transit(static_cast<uint32_t>(i), pictures.back());
    all.insert(all.end(), read.begin(), read.end());
  }
  camera->Send(all);
  QTRY_COMPARE(Lines(f).size(), 4 * Reads);
  const QString stem = folder + QStringLiteral("/20140506/CAM33_20140506_123456_OR1_BW");
  for (int i = 0; i < Reads; ++i) {
    const QString name = stem + (i == 0 ? QString() : QStringLiteral("_%1").arg(i + 1)) + QStringLiteral(".jpg");
    QCOMPARE(Lines(f)[4 * i + 3], from + "|IMAGE_BW|" + QDir::toNativeSeparators(name));
    QVERIFY2(ReadFile(name) == pictures[static_cast<size_t>(i)], qPrintable(name));
  }

  f.MessageList->Clear();
  TTestMessage broken(40000);
  broken.Word(14009, 99).Record(14020, {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'});
  broken.Record(14021, TestJpeg(16, 16, InfoBlock("CAM33", "OR2")));
  camera->Send(Join({broken.Bytes(), Transit(100)}));
  QTRY_COMPARE(Lines(f), QStringList{from + "|TRANSIT_ID|99"} + TransitLines(from, 100));
  QVERIFY(!QDir(folder + QStringLiteral("/20140506")).exists(QStringLiteral("CAM33_20140506_123456_OR2_COL.jpg")));
}

void TestEventServer::saveButtons() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  TScriptedPrompts& prompts = *s.Rig.Prompts;
  auto camera = s.Camera(QStringLiteral("127.0.0.41"));
  QVERIFY(camera);
  const TBytes bw = TestJpeg(40, 30, InfoBlock("CAM41", "SB1"));
  const TBytes col = TestJpeg(30, 20, InfoBlock("CAM41", "SB1"));
  camera->Send(Transit(41, bw, col));
  QTRY_VERIFY(f.btnSaveImage1->isEnabled() && f.btnSaveImage2->isEnabled());

  // Cancelled: nothing written, nothing said.
  QTest::mouseClick(f.btnSaveImage1, Qt::LeftButton);
  std::vector<TPromptCall> asked = prompts.CallsOf(QStringLiteral("SaveFile"));
  QCOMPARE(asked.size(), size_t{1});
  QCOMPARE(asked[0].Detail, QStringLiteral("JPEG Image File (*.jpg *.jpeg);;All files (*)|jpg"));
  QVERIFY(prompts.CallsOf(QStringLiteral("MessageBox")).empty());

  // Each button saves its own pane, byte for byte, into a new folder tree.
  const QString one = s.Rig.Dir.filePath(QStringLiteral("a/b/one.jpg"));
  const QString two = s.Rig.Dir.filePath(QStringLiteral("two.jpg"));
  prompts.Answer(QStringLiteral("SaveFile"), {true, one});
  QTest::mouseClick(f.btnSaveImage1, Qt::LeftButton);
  prompts.Answer(QStringLiteral("SaveFile"), {true, two});
  QTest::mouseClick(f.btnSaveImage2, Qt::LeftButton);
  QVERIFY(ReadFile(one) == bw);
  QVERIFY(ReadFile(two) == col);
  QCOMPARE(prompts.TextsOf(QStringLiteral("MessageBox")),
           (QStringList{"File saved " + QDir::toNativeSeparators(one), "File saved " + QDir::toNativeSeparators(two)}));

  // A file that cannot be written: the error box, no notice.
  prompts.Forget();
  prompts.Answer(QStringLiteral("SaveFile"), {true, two + QStringLiteral("/under/a/file.jpg")});
  QTest::mouseClick(f.btnSaveImage2, Qt::LeftButton);
  QCOMPARE(prompts.CallsOf(QStringLiteral("ErrorBox")).size(), size_t{1});
  QVERIFY(prompts.CallsOf(QStringLiteral("MessageBox")).empty());
}

void TestEventServer::clearWhileServerRuns() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  auto camera = s.Camera(QStringLiteral("127.0.0.51"));
  QVERIFY(camera);
  const TBytes jpeg = TestJpeg(32, 24, InfoBlock("CAM51", "CL1"));
  camera->Send(Transit(51, jpeg, jpeg));
  QTRY_COMPARE(f.MessageList->rowCount(), 5);
  QVERIFY(f.Image1->HasPicture() && !f.MemoInfo2->toPlainText().isEmpty());
  // Half of the next message is held across the clearing.
  const TBytes next = Transit(52);
  camera->Send(Slice(next, 0, 40));
  QTRY_VERIFY(f.Server->Collector().HeldBytes() > 0);

  f.Clearmessages1->trigger();  // Ctrl+Del
  QCOMPARE(f.MessageList->rowCount(), 0);
  QVERIFY(!f.Image1->HasPicture() && !f.Image2->HasPicture());
  QVERIFY(f.MemoInfo1->toPlainText().isEmpty() && f.MemoInfo2->toPlainText().isEmpty());
  QVERIFY(f.lblServerStatus->text().isEmpty());
  QVERIFY(!f.btnSaveImage1->isEnabled());
  QVERIFY(f.ServerActive() && f.btnServerStop->isEnabled());

  camera->Send(Slice(next, 40, next.size()));
  QTRY_COMPARE(Lines(f), TransitLines(QStringLiteral("127.0.0.51"), 52));
  f.btnServerClear->click();
  QCOMPARE(f.MessageList->rowCount(), 0);
}

// While the list is at its bottom it follows new lines; scrolled up, it stays
// where the user reads and says how many lines came meanwhile.
void TestEventServer::listFollowsNewLinesOnlyAtTheBottom() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  auto camera = s.Camera(QStringLiteral("127.0.0.81"));
  QVERIFY(camera);
  QScrollBar* bar = f.ListViewMsgRx->verticalScrollBar();
  QToolButton* more = f.ListViewMsgRx->NewLinesButton();
  TBytes burst;
  for (uint32_t i = 1; i <= 60; ++i) burst = Join({burst, Transit(i)});
  camera->Send(burst);
  QTRY_COMPARE(f.MessageList->rowCount(), 180);
  QTRY_VERIFY2(bar->maximum() > 0 && bar->value() == bar->maximum(),
               qPrintable(QStringLiteral("%1 of %2, visible %3").arg(bar->value()).arg(bar->maximum()).arg(f.ListViewMsgRx->isVisible())));
  QVERIFY(!more->isVisible());

  bar->setValue(0);
  camera->Send(Join({Transit(61), Transit(62)}));
  QTRY_COMPARE(f.MessageList->rowCount(), 186);
  QTest::qWait(50);  // turns of the event loop in which a scroll would come
  QCOMPARE(bar->value(), 0);
  QVERIFY(more->isVisible());
  QCOMPARE(more->text(), QStringLiteral("6 new"));

  QTest::mouseClick(more, Qt::LeftButton);
  QCOMPARE(bar->value(), bar->maximum());
  QVERIFY(!more->isVisible());
  camera->Send(Transit(63));
  QTRY_COMPARE(f.MessageList->rowCount(), 189);
  QTRY_COMPARE(bar->value(), bar->maximum());
  QVERIFY(!more->isVisible());

  // Scrolled up again, then down by hand: the count goes away.
  bar->setValue(0);
  camera->Send(Transit(64));
  QTRY_VERIFY(more->isVisible());
  bar->setValue(bar->maximum());
  QVERIFY(!more->isVisible());
  QCOMPARE(f.ListViewMsgRx->NewLines(), 0);
}

// The table above the list: reads, pictures saved, failures and the last
// read of each camera that pushed, in the order they first pushed.
void TestEventServer::countersPerCamera() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  s.SaveInto(QStringLiteral("counted"));
  auto a = s.Camera(QStringLiteral("127.0.0.91"));
  auto b = s.Camera(QStringLiteral("127.0.0.92"));
  QVERIFY(a && b);
  const TBytes jpeg = TestJpeg(16, 16, InfoBlock("CAM91", "CT1"));
  a->Send(Join({Transit(1, jpeg, jpeg), Transit(2, jpeg)}));
  QTRY_COMPARE(Lines(f).size(), 9);
  TTestMessage broken(40000);
  broken.Word(14009, 3).Record(14020, {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'});
  b->Send(Join({Transit(4), broken.Bytes()}));
  QTRY_COMPARE(Lines(f).size(), 13);
  b->Send({'t', 'e', 'x', 't'});  // text is no read
  QTRY_COMPARE(Lines(f).size(), 14);

  auto rows = [&f] {
    QStringList out;
    for (int row = 0; row < f.GridServerCameras->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < 4; ++column) {
        const QTableWidgetItem* item = f.GridServerCameras->item(row, column);
        cells.append(item ? item->text() : QString());
      }
      out.append(cells.join(QLatin1Char('|')));
    }
    return out;
  };
  QTRY_COMPARE(rows(), (QStringList{"127.0.0.91|2|3|0", "127.0.0.92|2|0|1"}));
  QVERIFY(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"))
              .match(f.GridServerCameras->item(0, 4)->text())
              .hasMatch());

  f.Clearmessages1->trigger();
  QCOMPARE(f.GridServerCameras->rowCount(), 0);
}

// Server > Export messages... and the list's context menu write every line
// as CSV, values whole, quoted where they need it.
void TestEventServer::exportMessagesAsCsv() {
  TServerRig s;
  QVERIFY(s.Start(false));
  TFormMain& f = s.Form();
  auto camera = s.Camera(QStringLiteral("127.0.0.95"));
  QVERIFY(camera);
  camera->Send(Transit(5));
  QTRY_COMPARE(Lines(f).size(), 3);
  const std::string said = "say \"hi\", =1+2 \xE9";
  camera->Send(TBytes(said.begin(), said.end()));
  QTRY_COMPARE(Lines(f).size(), 4);
  const std::string longText(1000, 'L');
  camera->Send(TBytes(longText.begin(), longText.end()));
  QTRY_COMPARE(Lines(f).size(), 5);

  const QString file = s.Rig.Dir.filePath(QStringLiteral("messages.csv"));
  s.Rig.Prompts->Answer(QStringLiteral("SaveFile"), {true, file});
  QVERIFY(f.ListViewMsgRx->actions().contains(f.popExportMessages));
  f.mnuServerExport->trigger();
  QCOMPARE(s.Rig.Prompts->TextsOf(QStringLiteral("MessageBox")),
           QStringList{QStringLiteral("File saved ") + QDir::toNativeSeparators(file)});
  const TBytes written = ReadFile(file);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(written.data()),
                                         static_cast<qsizetype>(written.size()));
  QVERIFY(written.size() > 3 && written[0] == 0xEF && written[1] == 0xBB && written[2] == 0xBF);
  QStringList records = text.mid(text.startsWith(QChar(0xFEFF)) ? 1 : 0).split(QStringLiteral("\r\n"));
  QCOMPARE(records.takeLast(), QString());
  QCOMPARE(records.size(), 6);
  QCOMPARE(records[0], QStringLiteral("Time,From,Type,Value"));
  for (int i = 1; i < records.size(); ++i) QVERIFY(records[i].startsWith(f.MessageList->Text(i - 1, 0) + ','));
  QCOMPARE(records[2].mid(13), QStringLiteral("127.0.0.95,PLATE,AB123CD"));
  QCOMPARE(records[4].mid(13), QStringLiteral("127.0.0.95,STRING,\"say \"\"hi\"\", =1+2 \u00E9\""));
  QCOMPARE(records[5].mid(13), QStringLiteral("127.0.0.95,STRING,") + QString(1000, 'L'));

  // Through the context menu, cancelled: nothing more written or said.
  s.Rig.Prompts->Forget();
  f.popExportMessages->trigger();
  QCOMPARE(s.Rig.Prompts->CallsOf(QStringLiteral("SaveFile")).size(), size_t{1});
  QVERIFY(s.Rig.Prompts->CallsOf(QStringLiteral("MessageBox")).empty());

  // A write that fails half way, as on a full disk: the error box, and the
  // earlier export is still whole.
  if (TFileSizeLimit::Available) {
    s.Rig.Prompts->Forget();
    s.Rig.Prompts->Answer(QStringLiteral("SaveFile"), {true, file});
    {
      const TFileSizeLimit limit(200);
      QVERIFY(limit.Set());
      f.mnuServerExport->trigger();
    }
    const QStringList errors = s.Rig.Prompts->TextsOf(QStringLiteral("ErrorBox"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Cannot write file \"") + file), qPrintable(errors[0]));
    QVERIFY(s.Rig.Prompts->CallsOf(QStringLiteral("MessageBox")).empty());
    QVERIFY(ReadFile(file) == written);
  }
}

// Without closing first (as a program ending abnormally tears it down): the
// connections end with the window and report nothing to it any more.
void TestEventServer::windowDestroyedWhileCamerasAreConnected() {
  TServerRig s;
  QVERIFY(s.Start(false));
  auto a = s.Camera(QStringLiteral("127.0.0.71"));
  auto b = s.Camera(QStringLiteral("127.0.0.72"));
  QVERIFY(a && b);
  a->Send(Slice(Transit(71), 0, 40));
  b->Send(Transit(72));
  QTRY_VERIFY(s.Form().Server->Collector().HeldBytes() > 0);
  s.Rig.Form.reset();
  QTRY_COMPARE(a->Socket.state(), QAbstractSocket::UnconnectedState);
  QTRY_COMPARE(b->Socket.state(), QAbstractSocket::UnconnectedState);
}

// ------------------------------------------------------------ a simulated camera

void TestEventServer::dozusimPushesPlateReads() {
  TServerRig s;
  QVERIFY(s.Start());
  TFormMain& f = s.Form();
  const QString folder = s.Rig.Dir.filePath(QStringLiteral("pushed"));
  s.Rig.Prompts->Answer(QStringLiteral("SelectFolder"), {true, folder});
  f.chkServerSaveImages->click();
  QVERIFY(f.SaveImages);

  // One plate read with both pictures, written in three pieces 100 ms
  // apart, then a text line.
  TRelay relay(s.Port);
  TSimProcess sim({"--push", QStringLiteral("127.0.0.1:%1").arg(relay.Port()), "--push-count", "1", "--push-chunks",
                   "3", "--push-pause", "100", "--push-text"},
                  1);
  QVERIFY2(sim.Running(), qPrintable(sim.Log()));
  const QString camera = TSimProcess::FirstIp();
  QTRY_VERIFY2_WITH_TIMEOUT(Lines(f).filter(QStringLiteral("|STRING|")).size() == 1, qPrintable(sim.Log()), 10000);

  int records = 0;
  const std::map<uint32_t, TBytes> sent = RecordsOfFirstMessage(relay.Sent, records);
  QVERIFY(sent.count(14020) && sent.count(14021));
  const QStringList lines = Lines(f);
  QCOMPARE(lines.size(), records + 1);
  for (const QString& line : lines) QVERIFY2(line.startsWith(camera + QLatin1Char('|')), qPrintable(line));
  QVERIFY(lines.last().endsWith(QStringLiteral("<CR><LF>")));
  QCOMPARE(f.lblServerStatus->text(), QStringLiteral("Message received from ") + camera);

  // Both pictures saved exactly as the camera sent them.
  int bwLine = -1, colLine = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(QStringLiteral("|IMAGE_BW|"))) bwLine = i;
    if (lines[i].contains(QStringLiteral("|IMAGE_COL|"))) colLine = i;
  }
  QVERIFY(bwLine >= 0 && colLine >= 0);
  const QString bwName = f.MessageList->Text(bwLine, 3);
  const QString colName = f.MessageList->Text(colLine, 3);
  QVERIFY2(bwName.startsWith(QDir::toNativeSeparators(folder)) && bwName.endsWith(QStringLiteral("_BW.jpg")),
           qPrintable(bwName));
  QVERIFY2(colName.endsWith(QStringLiteral("_COL.jpg")), qPrintable(colName));
  QVERIFY(ReadFile(bwName) == sent.at(14020));
  QVERIFY(ReadFile(colName) == sent.at(14021));

  // And loaded back by a double click.
  f.ClearDevicePanes();
  DoubleClickLine(f, bwLine);
  QVERIFY(f.Image1->Bytes() == sent.at(14020));
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE1);
  QVERIFY(f.ImageInfo1.SerialNumber > 0);
  DoubleClickLine(f, colLine);
  QVERIFY(f.Image2->Bytes() == sent.at(14021));
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE2);
}

QTEST_MAIN(TestEventServer)
#include "test_gui_server.moc"
