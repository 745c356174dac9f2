// The event server's sockets and timers; the rules are TServerInbox's.

#include "UEventServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "UFreeMemory.h"
#include "UQtBridge.h"

namespace {

// Each connection carries the inbox's id and the peer's address.
constexpr const char* ConnectionIdProperty = "ConnectionId";
constexpr const char* PeerProperty = "PeerAddress";

// The listener takes IPv4 connections on its IPv6 socket, where they show as
// ::ffff:a.b.c.d; cameras are listed by their dotted IPv4 address.
QString PeerText(const QHostAddress& address) {
  bool v4 = false;
  const quint32 ipv4 = address.toIPv4Address(&v4);
  if (v4) return QHostAddress(ipv4).toString();
  QHostAddress plain(address);
  plain.setScopeId(QString());
  return plain.toString();
}

QList<QTcpSocket*> Connections(const QTcpServer& server) { return server.findChildren<QTcpSocket*>(); }

TConnectionId IdOf(const QTcpSocket& connection) {
  return static_cast<TConnectionId>(connection.property(ConnectionIdProperty).toULongLong());
}

}  // namespace

int64_t TEventServer::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEventServer::TEventServer(QObject* parent, TServerInbox::TClock clock)
    : QObject(parent), Inbox_(std::move(clock)) {
  // Every plate read brings pictures and their pixels of megabytes through
  // here; they must not leave the heap fragmented over a day.
  KeepLargeBlocksApart();
  TCPServer1 = new QTcpServer(this);
  TCPServer1->setObjectName(QStringLiteral("TCPServer1"));
  TcpServerTimer = new QTimer(this);
  TcpServerTimer->setObjectName(QStringLiteral("TcpServerTimer"));
  TcpServerTimer->setSingleShot(true);
  TcpServerTimer->setInterval(static_cast<int>(Inbox_.Collector().Limits.DropAfterMs));
  // A zero timer comes after paint, input and the other timers, where a
  // queued call would be taken before them turn after turn while cameras
  // keep sending.
  ProcessTimer_ = new QTimer(this);
  ProcessTimer_->setSingleShot(true);
  ProcessTimer_->setInterval(0);
  // A second after connections have closed or dropped what they held (once,
  // however many close meanwhile), the freed memory goes back to the system.
  MemoryTimer_ = new QTimer(this);
  MemoryTimer_->setSingleShot(true);
  MemoryTimer_->setInterval(1000);

  connect(TCPServer1, &QTcpServer::newConnection, this, [this] { Guard([this] { TCPServer1Connect(); }); });
  connect(TcpServerTimer, &QTimer::timeout, this, [this] { Guard([this] { TcpServerTimerTimer(); }); });
  connect(ProcessTimer_, &QTimer::timeout, this, [this] { Guard([this] { ProcessServerData(); }); });
  connect(MemoryTimer_, &QTimer::timeout, this, [this] {
    // With no camera connected, the pixel buffers kept for the next pictures
    // go too.
    if (Connections(*TCPServer1).empty() && Decoder_->Jobs() == 0) Decoder_->ReleaseKeptBuffers();
    ReturnFreedMemory();
  });
  Decoder_ = new TPictureDecoder(Saver_, this);
  connect(Decoder_, &TPictureDecoder::decoded, this, [this] { QueueProcessing(); });
}

// Connections still open report their end as they are deleted with the
// server, after this object is gone: they must not reach it any more.
TEventServer::~TEventServer() {
  for (QTcpSocket* connection : Connections(*TCPServer1)) connection->disconnect(this);
  delete Decoder_;  // its threads stop before the saver they use is gone
}

bool TEventServer::Start(quint16 port) {
  TcpServerTimer->stop();
  Inbox_.Reset();
  bool listening = TCPServer1->listen(QHostAddress::Any, port);
  // Without IPv6 the dual-stack address cannot be had; IPv4 alone then.
  if (!listening && TCPServer1->serverError() != QAbstractSocket::AddressInUseError) {
    listening = TCPServer1->listen(QHostAddress::AnyIPv4, port);
  }
  return listening;
}

void TEventServer::Stop() {
  TcpServerTimer->stop();
  TCPServer1->close();
  for (QTcpSocket* connection : Connections(*TCPServer1)) DropConnection(connection);
  Inbox_.Reset();
  QueueMemoryReturn();
}

bool TEventServer::Active() const { return TCPServer1->isListening(); }

quint16 TEventServer::Port() const { return TCPServer1->serverPort(); }

// Closes a connection at once, without reading what it still holds.
void TEventServer::DropConnection(QTcpSocket* connection) {
  connection->disconnect(this);
  connection->abort();
  connection->setParent(nullptr);  // out of the server's list of connections
  connection->deleteLater();
}

template <class F>
void TEventServer::Guard(F&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    emit failed(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    emit failed(QStringLiteral("Unknown error"));
  }
}

void TEventServer::QueueMemoryReturn() {
  if (!MemoryTimer_->isActive()) MemoryTimer_->start();
}

// The connections the inbox gave up to stay within its limits.
void TEventServer::CloseGivenUp() {
  const std::vector<TConnectionId> closed = Inbox_.TakeClosed();
  if (closed.empty()) return;
  QueueMemoryReturn();
  for (QTcpSocket* connection : Connections(*TCPServer1)) {
    if (std::find(closed.begin(), closed.end(), IdOf(*connection)) != closed.end()) DropConnection(connection);
  }
}

void TEventServer::QueueProcessing() {
  if (Inbox_.Queued() && !ProcessTimer_->isActive()) ProcessTimer_->start();
}

// Runs the drop timer until the next unfinished message is due, or stops it.
void TEventServer::ArmDropTimer() {
  const std::optional<int64_t> delay = Inbox_.DropTimerDelay();
  if (!delay) {
    TcpServerTimer->stop();
    return;
  }
  TcpServerTimer->start(static_cast<int>(*delay));
}

void TEventServer::TCPServer1Connect() {
  while (QTcpSocket* connection = TCPServer1->nextPendingConnection()) {
    const QString peer = PeerText(connection->peerAddress());
    const TConnectionId id = ++LastId_;
    connection->setProperty(ConnectionIdProperty, QVariant::fromValue<qulonglong>(id));
    connection->setProperty(PeerProperty, peer);
    connection->setReadBufferSize(ReadChunk);
    // A new connection starts empty; the others keep what they hold, unless
    // one of them has to make room for it.
    Inbox_.Connect(id, QStringToAnsi(peer));
    CloseGivenUp();
    connect(connection, &QTcpSocket::readyRead, this,
            [this, connection] { Guard([this, connection] { TCPServer1Execute(connection); }); });
    // An error on a connection ends it without a message: the socket closes
    // itself on every error that breaks it.
    connect(connection, &QTcpSocket::disconnected, this, [this, connection, id] {
      // Bytes that came with the close are still the camera's.
      Guard([this, connection] { TCPServer1Execute(connection); });
      Inbox_.Disconnect(id);
      ArmDropTimer();
      QueueMemoryReturn();
      connection->disconnect(this);
      connection->deleteLater();
    });
    emit connected(peer);
  }
}

// Takes whatever the connection has received; every message and text it
// completes is queued for listing. While the listing is behind, the bytes
// stay with the open connection; a closed one is read out.
void TEventServer::TCPServer1Execute(QTcpSocket* connection) {
  if (!Inbox_.MayRead(IdOf(*connection), connection->state() == QAbstractSocket::ConnectedState)) return;
  const QByteArray bytes = connection->readAll();
  if (bytes.isEmpty()) return;
  const QString peer = connection->property(PeerProperty).toString();
  Inbox_.Feed(IdOf(*connection), QStringToAnsi(peer), reinterpret_cast<const uint8_t*>(bytes.constData()),
              static_cast<size_t>(bytes.size()));
  CloseGivenUp();
  emit received(peer);
  DecodeAheadOfListing();
  QueueProcessing();
  ArmDropTimer();
}

const TDecodedPicture* TEventServer::PreparedPicture(size_t offset) const {
  if (!Listing_) return nullptr;
  const auto it = Listing_->find(offset);
  return it == Listing_->end() ? nullptr : &it->second;
}

void TEventServer::DecodeAheadOfListing() {
  size_t pending = Decoder_->Jobs();
  for (const TServerEvent& event : Inbox_.Queue()) {
    if (pending >= DecodeAhead) break;
    if (event.Serial <= ExaminedThrough_) continue;
    ExaminedThrough_ = event.Serial;
    if (event.Kind == TServerEventKind::Message && TPictureDecoder::HasPictures(event.Bytes)) {
      Decoder_->Submit(event.Serial, event.Bytes, Saving_ ? Saving_() : TPictureSaving{});
      ++pending;
    }
  }
}

// A message waits for its pictures; the decoder's "done" brings the next turn.
void TEventServer::ProcessServerData() {
  DecodeAheadOfListing();
  Inbox_.ListTurn(
      [this](const TServerEvent& event) {
        Listing_ = Decoder_->Take(event.Serial);
        struct TDone {
          TEventServer& Server;
          ~TDone() {
            Server.Listing_.reset();
            Server.DecodeAheadOfListing();
          }
        } done{*this};
        emit arrived(event);
      },
      [this](const TServerEvent& event) { return event.Serial <= ExaminedThrough_ && !Decoder_->Pending(event.Serial); });
  // Connections left unread while the queue was full are read now.
  if (!Inbox_.Full()) {
    for (QTcpSocket* connection : Connections(*TCPServer1)) {
      if (connection->bytesAvailable() > 0) TCPServer1Execute(connection);
    }
  }
  QueueProcessing();
}

// The drop time has passed without a byte from a connection that holds an
// unfinished message: the message is dropped without a line.
void TEventServer::TcpServerTimerTimer() {
  if (!Inbox_.Full()) {
    // The window may have been busy (a TCP exchange blocks it): bytes waiting
    // on a socket are the camera's, not its silence, so they are read first.
    for (QTcpSocket* connection : Connections(*TCPServer1)) {
      if (Inbox_.Collector().HeldBytes(IdOf(*connection)) > 0 &&
          connection->state() == QAbstractSocket::ConnectedState) {
        if (connection->bytesAvailable() > 0) TCPServer1Execute(connection);
        connection->waitForReadyRead(0);  // what the system holds comes as readyRead
      }
    }
    if (Inbox_.DropSilent() > 0) QueueMemoryReturn();
  }
  ArmDropTimer();
}
