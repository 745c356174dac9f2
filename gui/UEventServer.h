#pragma once
// The event server: cameras connect to it and push their plate reads (and
// now and then plain text). It listens on every local address and runs on the
// GUI thread: Qt says when a connection has bytes, so nothing is handed
// between threads. What to make of the bytes, when to read, list and drop is
// decided by TServerInbox (gui/logic); this class only moves bytes between
// the sockets and the inbox and runs its timers.
//
// The window learns through signals that a camera connected, that bytes came
// from one, and of each complete message or text line to list, in the order
// they arrived. Listing goes in turns of the event loop, after paint, input
// and the other timers, so a flood of messages never freezes the window.
//
// Bytes waiting are bounded everywhere: by the inbox's limits (connections,
// bytes held, queue), and by ReadChunk in each connection's socket.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "UPictureDecoder.h"
#include "UServerInbox.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

class TEventServer : public QObject {
  Q_OBJECT
public:
  // clock: milliseconds on a steady clock (tests give their own).
  explicit TEventServer(QObject* parent = nullptr, TServerInbox::TClock clock = SteadyMs);
  ~TEventServer() override;

  // Listens at port on every local IPv4 address and, where the system has
  // IPv6, every IPv6 address; false when the port cannot be had. Whatever
  // was held unfinished is dropped. Stop a listening server first.
  bool Start(quint16 port);
  // Stops listening and closes every connection; what they left unfinished
  // is dropped. Messages that arrived whole are still listed.
  void Stop();
  bool Active() const;
  quint16 Port() const;

  TServerInbox& Inbox() { return Inbox_; }
  TServerCollector& Collector() { return Inbox_.Collector(); }

  // Whether and where pushed pictures are saved: asked as each message goes
  // to be decoded, whose job then writes its pictures (see TPictureDecoder).
  void SetSaving(std::function<TPictureSaving()> saving) { Saving_ = std::move(saving); }
  // Saves pictures for the decoder and for whoever else saves received ones,
  // so that no two take the same name.
  TPictureSaver& Saver() { return Saver_; }

  // While a message is being listed: its pictures as decoded (and saved)
  // ahead, by the offset of their record in it (null: none decoded, decode
  // them now).
  const TDecodedPicture* PreparedPicture(size_t offset) const;
  // Messages whose pictures are decoded ahead of their listing; each holds
  // its decoded pixels until it is listed.
  static constexpr size_t DecodeAhead = 4;

  // How much a connection reads in one go (Qt's buffer of the socket).
  static constexpr qint64 ReadChunk = 64 * 1024;
  static int64_t SteadyMs();

  QTcpServer* TCPServer1;
  QTimer* TcpServerTimer;  // drops unfinished messages after their silence

signals:
  void connected(const QString& peer);
  void received(const QString& peer);
  void arrived(const TServerEvent& event);
  // A step of the server failed unexpectedly (out of memory, say).
  void failed(const QString& message);

private:
  // Runs a step of a socket or timer event; an error reaches failed().
  template <class F>
  void Guard(F&& step);
  void TCPServer1Connect();
  // Takes what the connection has received into the inbox.
  void TCPServer1Execute(QTcpSocket* connection);
  void TcpServerTimerTimer();
  // One turn of listing; the rest waits for the next turn.
  void ProcessServerData();
  void QueueProcessing();
  void ArmDropTimer();
  void CloseGivenUp();
  void DropConnection(QTcpSocket* connection);
  void QueueMemoryReturn();
  // Hands the next queued messages with pictures to the decoder.
  void DecodeAheadOfListing();

  TServerInbox Inbox_;
  TPictureSaver Saver_;
  std::function<TPictureSaving()> Saving_;
  TPictureDecoder* Decoder_;
  uint64_t ExaminedThrough_ = 0;  // queued events looked at for pictures
  std::shared_ptr<const TDecodedPictures> Listing_;
  TConnectionId LastId_ = 0;
  QTimer* ProcessTimer_;
  QTimer* MemoryTimer_;
};
