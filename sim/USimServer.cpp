/*
 * Runs the simulated cameras on one Asio event loop. Each camera node owns a UDP socket, TCP and
 * HTTP acceptors and a reboot timer, and a shared broadcast socket takes datagrams meant for
 * several cameras. Start binds every camera, retrying when a port chosen by the system is taken on
 * a later address, then starts the waits and accepts, an HTTP thread pool and the event pushers;
 * Stop closes everything and acts only on its first call. Datagrams pass through one shared
 * reassembler, OnDatagram picks the cameras that answer, and AnswerUdp applies the fault plan and
 * sends. A request that asks for a reboot closes the camera's sockets until its timer reopens
 * them, and pushers retry every 2000 ms while the camera is down or the event server is
 * unreachable.
 */
#include "USimServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <tuple>

#include "USimCapture.h"
#include "USimDestination.h"
#include "USimFaults.h"
#include "USimHttp.h"
#include "USimIds.h"
#include "USimLog.h"
#include "USimRequest.h"
#include "USimUdpRules.h"
#include "UUdpSocket.h"

using asio::ip::tcp;
using asio::ip::udp;

// A steady clock never goes back when the wall clock is set, so the delays and the reassembler
// ages measured with it stay monotonic.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Pairs Now() with SteadyMs() so the request handler gets both readings taken at the same moment.
TSimNow SimNow() { return {Now(), SteadyMs()}; }

namespace {

// ReplyBroadcast uses this in place of Options_.Broadcast for any camera listening on loopback.
constexpr uint32_t LoopbackBroadcast = 0x7FFFFFFF;  // 127.255.255.255
// ReadPayload closes a connection whose header declares more than this (1 MiB), so a bad header
// cannot make Request grow without bound.
constexpr uint32_t MaxTcpPayload = 1048576;
// The time a session has to deliver its whole header and payload before the timer closes it.
constexpr int TcpIdleSeconds = 10;
// How long Drain holds a connection that a hang or no-reply fault leaves unanswered.
constexpr int TcpHangSeconds = 120;
// The pause between a failed or dropped event server connection and the next attempt.
constexpr int PushRetryMs = 2000;

asio::ip::address_v4 V4(uint32_t a) { return asio::ip::address_v4(a); }

std::string Endpoint(const udp::endpoint& e) { return e.address().to_string() + ":" + std::to_string(e.port()); }

// Plural(1, "datagram") gives "1 datagram", and Plural(3, "datagram") gives "3 datagrams".
std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

struct TSimServer::TNode {
  TNode(asio::io_context& io, const TSimCameraConfig& config, TSimFiles files)
      : Camera(config, std::move(files), SteadyMs()), Udp(io), Tcp(io), Http(io), RebootTimer(io) {}
  TSimCamera Camera;
  udp::socket Udp;
  tcp::acceptor Tcp;
  tcp::acceptor Http;
  asio::steady_timer RebootTimer;
  // Written only after every socket of the camera is bound. TakesSender, ReplyBroadcast, the
  // broadcast selection and the pushers' source address all read it.
  uint32_t Listening = 0;  // address its sockets are bound to
  std::string Name() const {
    return "cam " + std::to_string(Camera.Config.Number) + " [" + FormatIPv4(Listening) + "]";
  }
};

// One TCP connection of a camera, in named steps: Start (accepted), ReadHeader,
// ReadPayload, Act (the camera handles the request), SendReply, Finish. The
// fault switches vary the steps: tcphang for every message never reads,
// tcpclose and noreply/tcphang for a message end in CloseWithoutReply and
// NeverAnswer, delay holds the reply back, truncate closes after a short reply.
struct TSimServer::TTcpSession : std::enable_shared_from_this<TTcpSession> {
  // The socket and timer run on the server's io_context; the session keeps references to the
  // server and its node, which outlive it.
  TTcpSession(TSimServer& server, TNode& node) : Server(server), Node(node), Socket(server.Io_), Timer(server.Io_) {}

  // The steps, in their order.
  void Start();
  void ReadHeader();
  void ReadPayload();
  void Act();
  void SendReply();
  void Finish(const asio::error_code& ec);
  // What a fault switch puts in place of the reply.
  void CloseWithoutReply();
  void NeverAnswer();
  // After the request is done with, answered or not.
  void AfterRequest();

  // The log line's start: "cam 1 [127.0.0.11] TCP <- 127.0.0.1:40000".
  std::string From() const { return Node.Name() + " TCP <- " + Peer; }
  // Cancelling the timer makes a pending idle, delay or linger wait finish with an error, and
  // those handlers act only on success. Close errors are ignored, so closing twice is harmless.
  void Close() {
    asio::error_code ec;
    Timer.cancel();
    Socket.close(ec);
  }
  // After the reply: no more sending, then wait for the peer to close so that
  // unread request bytes never turn our close into a reset that eats the reply.
  void Linger(int seconds) {
    asio::error_code ec;
    // Sending FIN here tells the peer that the reply is complete while the socket can still read.
    Socket.shutdown(tcp::socket::shutdown_send, ec);
    Drain(seconds);
  }
  // Arms a timer that closes the session and keeps reading until the peer closes, whichever comes
  // first. Both handlers hold a shared_ptr to the session, so it lives until both have finished.
  void Drain(int seconds) {
    auto self = shared_from_this();
    Timer.expires_after(std::chrono::seconds(seconds));
    Timer.async_wait([self](asio::error_code ec) {
      if (!ec) self->Close();
    });
    ReadToEnd();
  }
  // Reads into Sink and throws the bytes away, one read after another, until EOF, an error or a
  // Close ends the chain.
  void ReadToEnd() {
    auto self = shared_from_this();
    Socket.async_read_some(asio::buffer(Sink), [self](asio::error_code ec, size_t) {
      if (ec) {
        self->Close();
        return;
      }
      self->ReadToEnd();
    });
  }

  TSimServer& Server;
  TNode& Node;
  tcp::socket Socket;
  asio::steady_timer Timer;  // the idle limit while reading, then the delay switch, then the linger
  std::string Peer;
  // Holds only the header at first; ReadPayload grows it to header plus payload.
  std::vector<uint8_t> Request;
  TSimAnswer Answer;   // what the camera made of the request
  TSimFaultPlan Plan;  // the switches for its message
  std::vector<uint8_t> Reply;
  uint8_t Sink[256];
};

void TSimServer::TTcpSession::Start() {
  asio::error_code pe;
  const auto peer = Socket.remote_endpoint(pe);
  // The peer shows as "?" when its endpoint cannot be read, for example after it has already
  // disconnected.
  Peer = pe ? "?" : peer.address().to_string() + ":" + std::to_string(peer.port());
  Server.Log_.Detail(From() + " connected");
  // A camera told to hang on every message takes the connection and reads nothing.
  if (PlanFaultsBeforeRequest(Node.Camera.Config.Faults).Has(TSimFaultKind::TcpHang)) {
    Server.Log_.Info(From() + ": connection taken, never answered [fault: " +
                     SimFaultInfo(TSimFaultKind::TcpHang).Name + "]");
    // Reads and discards whatever arrives for TcpHangSeconds, so the tool sees an open connection
    // that never replies.
    Drain(TcpHangSeconds);
    return;
  }
  auto self = shared_from_this();
  // A single idle limit covers both the header and the payload reads; the payload read's handler
  // cancels it.
  Timer.expires_after(std::chrono::seconds(TcpIdleSeconds));
  Timer.async_wait([self](asio::error_code ec) {
    if (!ec) self->Close();
  });
  ReadHeader();
}

void TSimServer::TTcpSession::ReadHeader() {
  Request.resize(MsgHeaderSize);
  // async_read completes only when the whole header has arrived, so an early EOF or a short header
  // ends here with a log line.
  asio::async_read(Socket, asio::buffer(Request), [self = shared_from_this()](asio::error_code ec, size_t) {
    if (ec) {
      self->Server.Log_.Detail(self->From() + ": closed before a request header");
      self->Close();
      return;
    }
    self->ReadPayload();
  });
}

void TSimServer::TTcpSession::ReadPayload() {
  // Both header words are little-endian at fixed offsets. A header size other than MsgHeaderSize,
  // or a payload of, say, 2000000 bytes, closes the connection without a reply.
  const uint32_t headerSize = ReadWordLE(Request.data() + MsgOffset::HeaderSize);
  const uint32_t payload = ReadWordLE(Request.data() + MsgOffset::PayloadSize);
  if (headerSize != MsgHeaderSize || payload > MaxTcpPayload) {
    Server.Log_.Info(From() + ": not a request (header size " + std::to_string(headerSize) + ", payload " +
                     std::to_string(payload) + "), connection closed");
    Close();
    return;
  }
  Request.resize(MsgHeaderSize + payload);
  asio::async_read(Socket, asio::buffer(Request.data() + MsgHeaderSize, payload),
                   [self = shared_from_this()](asio::error_code ec, size_t) {
                     // The request has either fully arrived or failed, so the idle limit is over
                     // and the timer is free for the delay and the linger.
                     self->Timer.cancel();
                     if (ec) {
                       self->Server.Log_.Info(self->From() + ": connection closed inside a request");
                       self->Close();
                       return;
                     }
                     self->Act();
                   });
}

// The fault plan is keyed by the reply's message number. TcpClose takes precedence over TcpHang
// and NoReply, and those take precedence over a normal reply.
void TSimServer::TTcpSession::Act() {
  Answer = HandleRequest(Node.Camera, Request.data(), Request.size(), TSimTransport::Tcp, SimNow());
  Plan = PlanFaults(Node.Camera.Config.Faults, Answer.Message.MsgNumber);
  if (Plan.Has(TSimFaultKind::TcpClose)) {
    CloseWithoutReply();
    return;
  }
  if (Plan.Has(TSimFaultKind::TcpHang) || Plan.Has(TSimFaultKind::NoReply)) {
    NeverAnswer();
    return;
  }
  // The reply is built before the delay, so the bytes sent later are the ones counted in this log
  // line.
  Reply = FaultedWire(Answer.Message, Plan);
  const int64_t delay = Plan.Value(TSimFaultKind::Delay);
  Server.Log_.Info(From() + " " + Answer.Request + ": Status " +
                   std::to_string(FaultedStatus(Plan, Answer.Message.Status)) + ", " + Answer.Summary + " -> " +
                   std::to_string(Reply.size()) + " bytes" + (delay ? " after " + std::to_string(delay) + " ms" : "") +
                   Plan.Note());
  if (delay <= 0) {
    SendReply();
    return;
  }
  // Reuses the session timer, which is idle once the payload has arrived; a Close during the wait
  // cancels the send.
  Timer.expires_after(std::chrono::milliseconds(delay));
  Timer.async_wait([self = shared_from_this()](asio::error_code ec) {
    if (!ec) self->SendReply();
  });
}

// Reply is a member of the session, and the handler holds the session, so the buffer stays valid
// until the write completes.
void TSimServer::TTcpSession::SendReply() {
  asio::async_write(Socket, asio::buffer(Reply),
                    [self = shared_from_this()](asio::error_code ec, size_t) { self->Finish(ec); });
}

void TSimServer::TTcpSession::Finish(const asio::error_code& ec) {
  // A truncated reply ends with the connection, so the tool sees it cut short.
  if (ec || Plan.Has(TSimFaultKind::Truncate))
    Close();
  else
    Linger(5);
  // Runs whether or not the write succeeded, so a reboot request starts only after the reply has
  // been sent or has failed.
  AfterRequest();
}

void TSimServer::TTcpSession::CloseWithoutReply() {
  Server.Log_.Info(From() + " " + Answer.Request + ": " + Answer.Summary + " -> connection closed without reply" +
                   Plan.Note());
  // The reboot check still follows, so a request that asks for a reboot reboots the camera even
  // without a reply.
  Close();
  AfterRequest();
}

void TSimServer::TTcpSession::NeverAnswer() {
  Server.Log_.Info(From() + " " + Answer.Request + ": " + Answer.Summary + " -> never answered" + Plan.Note());
  // BeginReboot closes only the camera's listeners, so this drained connection stays open through
  // the reboot until its own timer or the peer ends it.
  Drain(TcpHangSeconds);
  AfterRequest();
}

void TSimServer::TTcpSession::AfterRequest() {
  // BeginReboot ignores a camera that is already down, so overlapping sessions start one reboot
  // only.
  if (Answer.Reboot) Server.BeginReboot(Node);
}

// The pushing state of one camera. Sent counts complete transits and numbers the text lines; once
// Finished is set, the push chain stops.
struct TSimServer::TPusher {
  TPusher(asio::io_context& io, TNode& node) : Socket(io), Timer(io), Node(node) {}
  tcp::socket Socket;
  asio::steady_timer Timer;
  TNode& Node;
  tcp::endpoint Target;
  int64_t Sent = 0;
  bool Finished = false;
  std::vector<std::vector<uint8_t>> Chunks;  // the pieces of the message being written, then the text line
  std::string Summary;
};

// Datagram_ holds 65536 bytes, which is room for any UDP datagram. Spread_ is seeded from
// options.Seed, so the same seed gives the same random spread of delays.
TSimServer::TSimServer(asio::io_context& io, const TSimOptions& options, const std::vector<TSimCameraConfig>& cameras,
                       TSimLog& log)
    : Io_(io), Options_(options), Log_(log), Broadcast_(io), Datagram_(65536), Spread_(options.Seed) {
  bool allLoopback = true;
  for (const TSimCameraConfig& c : cameras) {
    TSimFiles files = DefaultFiles(FileIdentityOf(c));
    std::string error;
    // A camera's default files are overlaid from its folder when one is given, and a load failure
    // throws with the camera's number.
    if (!c.FilesFolder.empty() && !LoadFilesFolder(c.FilesFolder, files, error))
      throw std::runtime_error("camera " + std::to_string(c.Number) + ": " + error);
    Nodes_.push_back(std::make_unique<TNode>(io, c, std::move(files)));
    allLoopback = allLoopback && IsLoopback(c.ListenAddress());
  }
  BroadcastListen_ = !options.ListenBroadcast.empty() ? options.ListenBroadcast
                     : allLoopback                    ? "127.255.255.255"
                                                      : "0.0.0.0";
  // A wildcard broadcast socket shares the port with the cameras' own sockets.
  ReuseAddress_ = BroadcastListen_ == "0.0.0.0";
}

// Stop acts only on its first call, so an explicit Stop before destruction is harmless.
TSimServer::~TSimServer() { Stop(); }

uint32_t TSimServer::ReplyBroadcast(const TNode& node) const {
  // A camera on loopback never broadcasts onto a real network.
  return IsLoopback(node.Listening) ? LoopbackBroadcast : Options_.Broadcast;
}

bool TSimServer::TakesSender(const TNode& node, uint32_t sender) const {
  // Cameras on loopback take requests from this machine only.
  return !IsLoopback(node.Listening) || IsLoopback(sender);
}

namespace {

// A port that the system chose for the first camera is held by another
// program on a later camera's address: Start closes every socket and tries a
// new one.
struct TChosenPortTaken : std::runtime_error {
  // Udp tells Start whether to hold the conflicting port with a UDP socket or with a TCP acceptor.
  TChosenPortTaken(const std::string& text, bool udp, uint16_t port)
      : std::runtime_error(text), Udp(udp), Port(port) {}
  bool Udp;
  uint16_t Port;
};
// On the twentieth conflict Start gives up and rethrows.
constexpr int ChosenPortAttempts = 20;

// Sets address reuse, reporting failure through ec instead of throwing.
template <class Socket>
void Reuse(Socket& socket, asio::error_code& ec) {
  socket.set_option(asio::socket_base::reuse_address(true), ec);
}

}  // namespace

void TSimServer::BindCamera(TNode& node, uint32_t address) {
  // Closes the camera's sockets before throwing, so a failed bind leaves nothing half open. Only
  // an address-in-use error on a port the system chose (asked == 0) gives the retryable exception,
  // and what[0] == 'U' marks the UDP case.
  auto fail = [&](const char* what, uint16_t port, uint16_t asked, const asio::error_code& ec) {
    CloseCamera(node);
    std::string hint;
    if (ec == asio::error::access_denied) hint = " (ports below 1024 need root: use --udp-port/--tcp-port/--http-port or the ZUDIRIR_* variables)";
    if (ec == std::errc::address_not_available) hint = " (not an address of this machine)";
    if (ec == asio::error::address_in_use) hint = " (another program, or another dozusim, uses it)";
    const std::string text = "cannot listen on " + FormatIPv4(address) + " " + what + " port " + std::to_string(port) +
                             ": " + ec.message() + hint;
    if (asked == 0 && ec == asio::error::address_in_use) throw TChosenPortTaken(text, what[0] == 'U', port);
    throw std::runtime_error(text);
  };
  // Port 0: the first camera's socket takes a port of the system's choosing
  // and every later socket that same port. The chosen one is bound without
  // sharing and allows it only afterwards: asked for a port while allowing
  // sharing, the system may hand out one that another program's sharing
  // sockets hold.
  asio::error_code ec;
  // Ports_.Udp is 0 only for the first camera when the option was 0. After that camera binds, the
  // port it got is stored, so every later camera binds to the same port. The UDP socket shares its
  // port only when the broadcast socket is a wildcard.
  const bool chooseUdp = Ports_.Udp == 0;
  node.Udp.open(udp::v4(), ec);
  if (!ec && ReuseAddress_ && !chooseUdp) Reuse(node.Udp, ec);
  if (!ec) node.Udp.set_option(asio::socket_base::broadcast(true), ec);
  if (!ec) node.Udp.bind(udp::endpoint(V4(address), Ports_.Udp), ec);
  // local_endpoint reports the port the system actually picked.
  if (!ec && chooseUdp) Ports_.Udp = node.Udp.local_endpoint(ec).port();
  if (!ec && ReuseAddress_ && chooseUdp) Reuse(node.Udp, ec);
  // Non-blocking mode lets DrainUdp read until would_block instead of waiting for more data.
  if (!ec) node.Udp.non_blocking(true, ec);
  if (ec) fail("UDP", Ports_.Udp, Options_.UdpPort, ec);
  IgnorePortUnreachable(node.Udp);
  // The TCP and HTTP acceptors go through the same steps. The pointer into Ports_ lets a chosen
  // port be stored for the later cameras, and unlike UDP an acceptor with a fixed port always
  // allows sharing.
  for (auto [acceptor, port, asked, what] : {std::tuple{&node.Tcp, &Ports_.Tcp, Options_.TcpPort, "TCP"},
                                             std::tuple{&node.Http, &Ports_.Http, Options_.HttpPort, "HTTP"}}) {
    const bool choose = *port == 0;
    acceptor->open(tcp::v4(), ec);
    if (!ec && !choose) Reuse(*acceptor, ec);
    if (!ec) acceptor->bind(tcp::endpoint(V4(address), *port), ec);
    if (!ec && choose) *port = acceptor->local_endpoint(ec).port();
    if (!ec && choose) Reuse(*acceptor, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) fail(what, *port, asked, ec);
  }
  // Written only after all three sockets are bound, so a failure keeps the earlier address.
  node.Listening = address;
}

// Must follow BindCamera: it starts the UDP wait and the two accept loops on the sockets just
// bound.
void TSimServer::ServeCamera(TNode& node) {
  WaitUdp(node.Udp, &node);
  AcceptTcp(node);
  AcceptHttp(node);
}

void TSimServer::OpenCamera(TNode& node, uint32_t address) {
  BindCamera(node, address);
  ServeCamera(node);
}

// Closing cancels a pending wait or accept with operation_aborted, whose handlers then stop
// re-arming. Errors are ignored, so closing a camera twice is harmless.
void TSimServer::CloseCamera(TNode& node) {
  asio::error_code ec;
  node.Udp.close(ec);
  node.Tcp.close(ec);
  node.Http.close(ec);
}

void TSimServer::BindAll() {
  // Reset from the options on every attempt, so ports the system chose in a failed attempt are
  // chosen again.
  Ports_ = {Options_.UdpPort, Options_.TcpPort, Options_.HttpPort};
  for (auto& node : Nodes_) BindCamera(*node, node->Camera.Config.ListenAddress());
  asio::error_code ec;
  // The broadcast socket uses the UDP port the cameras got, which is known only after they are
  // bound.
  const udp::endpoint be(asio::ip::make_address_v4(BroadcastListen_, ec), Ports_.Udp);
  if (ec) throw std::runtime_error("bad broadcast listen address " + BroadcastListen_);
  Broadcast_.open(udp::v4(), ec);
  if (!ec && ReuseAddress_) Reuse(Broadcast_, ec);
  if (!ec) Broadcast_.bind(be, ec);
  if (!ec) Broadcast_.non_blocking(true, ec);
  if (!ec) IgnorePortUnreachable(Broadcast_);
  if (!ec) ListenForBroadcastsOnly();
  if (ec) {
    asio::error_code ignored;
    Broadcast_.close(ignored);
    const std::string text = "cannot listen for broadcasts on " + BroadcastListen_ + " UDP port " +
                             std::to_string(Ports_.Udp) + ": " + ec.message();
    // Only a UDP port the system chose makes this conflict retryable.
    if (Options_.UdpPort == 0 && ec == asio::error::address_in_use) throw TChosenPortTaken(text, true, Ports_.Udp);
    throw std::runtime_error(text);
  }
}

void TSimServer::Start() {
  // A chosen port given up stays held on the first camera's address until
  // the cameras are up, so the system offers another one.
  std::vector<udp::socket> heldUdp;
  std::vector<tcp::acceptor> heldTcp;
  // The held sockets sit in vectors local to Start, so they are released when Start returns, after
  // every camera is bound on other ports.
  for (int attempt = 1;; ++attempt) {
    try {
      BindAll();
      break;
    } catch (const TChosenPortTaken& e) {
      for (auto& node : Nodes_) CloseCamera(*node);
      // The rethrown exception derives from std::runtime_error, so callers see it like any other
      // bind failure.
      if (attempt == ChosenPortAttempts) throw;
      Log_.Detail(std::string(e.what()) + "; trying other ports");
      const uint32_t first = Nodes_.front()->Camera.Config.ListenAddress();
      asio::error_code ec;
      if (e.Udp) {
        udp::socket held(Io_);
        held.open(udp::v4(), ec);
        if (!ec) held.bind(udp::endpoint(V4(first), e.Port), ec);
        // A port that cannot be held is simply not held; the next attempt still runs.
        if (!ec) heldUdp.push_back(std::move(held));
      } else {
        tcp::acceptor held(Io_);
        held.open(tcp::v4(), ec);
        if (!ec) held.bind(tcp::endpoint(V4(first), e.Port), ec);
        if (!ec) heldTcp.push_back(std::move(held));
      }
    }
  }
  // Serving starts only once every socket is bound, so a failed attempt never leaves waits running
  // on closed sockets.
  for (auto& node : Nodes_) ServeCamera(*node);
  WaitUdp(Broadcast_, nullptr);
  // Four worker threads serve HTTP connections, so a slow download does not block the event loop.
  HttpWorkers_ = std::make_unique<httplib::ThreadPool>(4);
  StartPushers();
}

void TSimServer::Stop() {
  // exchange returns the old value, so only the first call (explicit or from the destructor)
  // closes anything. Handlers that run later see Stopping_ and return.
  if (Stopping_.exchange(true)) return;
  asio::error_code ec;
  Broadcast_.close(ec);
  for (auto& node : Nodes_) {
    CloseCamera(*node);
    node->RebootTimer.cancel();
  }
  for (auto& p : Pushers_) {
    p->Finished = true;
    p->Timer.cancel();
    p->Socket.close(ec);
  }
  if (HttpWorkers_) HttpWorkers_->shutdown();
}

// ---- UDP -------------------------------------------------------------------

void TSimServer::WaitUdp(udp::socket& socket, TNode* node) {
  // Waits for readability and then reads synchronously from the non-blocking socket. The socket is
  // captured by reference; it is owned by the node or the server. Re-arming only while the socket
  // is open ends the loop when a reboot closes it during DrainUdp.
  socket.async_wait(udp::socket::wait_read, [this, &socket, node](asio::error_code ec) {
    if (ec || Stopping_) return;
    DrainUdp(socket, node);
    if (socket.is_open()) WaitUdp(socket, node);
  });
}

void TSimServer::DrainUdp(udp::socket& socket, TNode* node) {
  // One buffer serves every socket: each datagram is read and handled before
  // the next is read.
  for (int i = 0; i < 256 && socket.is_open(); ++i) {
    udp::endpoint from;
    asio::error_code ec;
    uint32_t destination = 0;
    const size_t n = node ? socket.receive_from(asio::buffer(Datagram_), from, 0, ec)
                          : ReceiveWithDestination(socket, Datagram_.data(), Datagram_.size(), from, destination, ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return;
    if (ec) {
      Log_.Detail(std::string(node ? node->Name() : "broadcast socket") + " receive: " + ec.message());
      return;
    }
    OnDatagram(node, from, destination, Datagram_.data(), n);
  }
}

// A wildcard socket also takes unicasts to addresses of this machine where no
// camera's socket listens; their destination tells them from broadcasts.
void TSimServer::ListenForBroadcastsOnly() {
  if (!ReuseAddress_) return;  // bound to a broadcast address: nothing else arrives
  if (!ReportDestinations(Broadcast_)) {
    Log_.Notice("the system does not report datagram destinations: every datagram on " + BroadcastListen_ +
                " counts as a broadcast");
    return;
  }
  // The system's directed broadcast addresses plus the configured one; DrainUdp compares each
  // datagram's destination against this list.
  Broadcasts_ = LocalDirectedBroadcasts();
  Broadcasts_.push_back(Options_.Broadcast);
}

void TSimServer::OnDatagram(TNode* node, const udp::endpoint& from, uint32_t destination, const uint8_t* data,
                            size_t size) {
  const uint32_t sender = from.address().to_v4().to_uint();
  // One reassembler serves every socket, so its bound holds for the whole
  // process; the socket is part of the key (0: the broadcast socket).
  const uint64_t socketNumber = node ? static_cast<uint64_t>(node->Camera.Config.Number) & 0xFFFF : 0;
  const uint64_t key = (socketNumber << 48) | (static_cast<uint64_t>(sender) << 16) | from.port();
  const std::string where = node ? node->Name() : "broadcast";
  TSimReassembler::TResult r = Reassembler_.Feed(key, data, size, SteadyMs());
  // Only a complete message goes past here: rejected datagrams are logged with a reason, and
  // fragments wait for the rest.
  if (r.Status == TSimReassembler::TStatus::Rejected) {
    Log_.Detail(where + " UDP <- " + Endpoint(from) + ": datagram of " + std::to_string(size) + " bytes ignored: " +
                r.Reason);
    return;
  }
  if (r.Status == TSimReassembler::TStatus::Partial) {
    Log_.Detail(where + " UDP <- " + Endpoint(from) + ": fragment of " + std::to_string(size) + " bytes held");
    return;
  }
  if (node) {
    // A camera that is down, or a loopback camera hearing from another machine, drops the message
    // without a log line.
    if (node->Camera.IsDown() || !TakesSender(*node, sender)) return;
    if (!TargetMacSelects(r.TargetMac, node->Camera.Config.Mac)) {
      Log_.Info(node->Name() + " UDP <- " + Endpoint(from) + ": request for another MAC, ignored");
      return;
    }
    AnswerUdp(*node, from, r.Message, false);
    return;
  }
  // A broadcast destination reaches every running camera that accepts the sender and the MAC. Any
  // other destination reaches only the camera listening on that address, and each selected camera
  // answers on its own.
  const bool everyCamera = IsBroadcastDestination(destination, Broadcasts_);
  int selected = 0;
  for (auto& n : Nodes_) {
    if (!everyCamera && n->Listening != destination) continue;
    if (n->Camera.IsDown() || !TakesSender(*n, sender) || !TargetMacSelects(r.TargetMac, n->Camera.Config.Mac))
      continue;
    ++selected;
    AnswerUdp(*n, from, r.Message, everyCamera);
  }
  if (!everyCamera && selected == 0) {
    Log_.Info("UDP <- " + Endpoint(from) + " to " + FormatIPv4(destination) +
              ": no running camera listens there, ignored");
    return;
  }
  if (selected == 0 && !TargetMacIsEveryDevice(r.TargetMac)) {
    TSimMac mac;
    // TargetMac holds the bytes in the reverse order of TSimMac, so they are flipped for display.
    for (int i = 0; i < 6; ++i) mac[static_cast<size_t>(i)] = r.TargetMac[static_cast<size_t>(5 - i)];
    Log_.Info("broadcast UDP <- " + Endpoint(from) + " for MAC " + FormatMac(mac) + ": no running camera has it");
  }
}

void TSimServer::AnswerUdp(TNode& node, const udp::endpoint& from, const std::vector<uint8_t>& request,
                           bool viaBroadcast) {
  TSimCamera& cam = node.Camera;
  TSimAnswer a = HandleRequest(cam, request.data(), request.size(), TSimTransport::Udp, SimNow());
  const std::string head =
      node.Name() + " UDP <- " + Endpoint(from) + (viaBroadcast ? " (broadcast) " : " ") +
      (a.Reply ? a.Request : std::string("?"));
  // HandleRequest gives no reply for bytes that are not a request, and then nothing is sent.
  if (!a.Reply) {
    Log_.Detail(head + ": not a request (" + std::to_string(request.size()) + " bytes), ignored");
    return;
  }
  const TSimFaultPlan plan = PlanFaults(cam.Config.Faults, a.Message.MsgNumber);
  const std::string status = "Status " + std::to_string(FaultedStatus(plan, a.Message.Status));
  if (plan.Has(TSimFaultKind::NoReply)) {
    Log_.Info(head + ": " + a.Summary + " -> no answer" + plan.Note());
    // NoReply suppresses the answer but not the reboot the request asked for.
    if (a.Reboot) BeginReboot(node);
    return;
  }
  // The camera's six MAC bytes are written in reverse order into an eight-byte buffer whose last
  // two bytes stay zero, and it goes to FaultedDatagrams together with the wire bytes.
  uint8_t mac[8] = {};
  for (int i = 0; i < 6; ++i) mac[i] = cam.Config.Mac[static_cast<size_t>(5 - i)];
  const std::vector<uint8_t> wire = FaultedWire(a.Message, plan);
  // Shared so that a delayed send can carry the datagrams into the timer handler and keep them
  // alive.
  auto datagrams = std::make_shared<std::vector<std::vector<uint8_t>>>(FaultedDatagrams(wire, mac, plan));
  const TSimReplyRoute route =
      RouteReply(cam.Config.IpAddress, cam.Config.Netmask, from.address().to_v4().to_uint(), from.port(),
                 ReplyBroadcast(node));
  const udp::endpoint to(V4(route.Address), route.Port);
  int64_t delay = plan.Value(TSimFaultKind::Delay);
  // Adds a uniform spread from 0 to SpreadMs inclusive; a delay fault of 100 with SpreadMs 50
  // sends after 100 to 150 ms.
  if (Options_.SpreadMs > 0) delay += std::uniform_int_distribution<int64_t>(0, Options_.SpreadMs)(Spread_);
  Log_.Info(head + ": " + status + ", " + a.Summary + " -> " + std::to_string(wire.size()) + " bytes in " +
            Plural(datagrams->size(), "datagram") +
            (route.Broadcast ? " by broadcast to " + Endpoint(to) + " (sender outside " +
                                   FormatIPv4(cam.Config.IpAddress) + "/" + FormatIPv4(cam.Config.Netmask) + ")"
                             : "") +
            (delay ? " after " + std::to_string(delay) + " ms" : "") + plan.Note());
  const bool reboot = a.Reboot;
  TNode* n = &node;
  // Stops at the first failed send. The reboot starts only after sending, so the reply leaves
  // before the camera's sockets close.
  auto send = [this, n, datagrams, to, reboot]() {
    for (const auto& d : *datagrams) {
      asio::error_code ec;
      n->Udp.send_to(asio::buffer(d), to, 0, ec);
      if (ec) {
        Log_.Notice(n->Name() + " UDP -> " + Endpoint(to) + ": " + ec.message());
        break;
      }
    }
    if (reboot) BeginReboot(*n);
  };
  if (delay <= 0) {
    send();
    return;
  }
  auto timer = std::make_shared<asio::steady_timer>(Io_, std::chrono::milliseconds(delay));
  // The handler holds the timer's own shared_ptr so the timer outlives this function. If the
  // camera's socket has closed by then, neither the send nor the reboot happens.
  timer->async_wait([this, timer, send, n](asio::error_code ec) {
    if (ec || Stopping_ || !n->Udp.is_open()) return;
    send();
  });
}

// ---- TCP -------------------------------------------------------------------

void TSimServer::AcceptTcp(TNode& node) {
  // A fresh session per connection. The handler holds it until the accept completes, and after
  // that its own handlers keep it alive.
  auto session = std::make_shared<TTcpSession>(*this, node);
  node.Tcp.async_accept(session->Socket, [this, session, &node](asio::error_code ec) {
    if (ec) {
      // operation_aborted or a closed acceptor (stop or reboot) ends the accept loop; other errors
      // re-arm it.
      if (ec != asio::error::operation_aborted && node.Tcp.is_open()) AcceptTcp(node);
      return;
    }
    // Re-armed before Start, so a new connection can be accepted while this one is served.
    AcceptTcp(node);
    session->Start();
  });
}

// ---- HTTP ------------------------------------------------------------------

void TSimServer::AcceptHttp(TNode& node) {
  auto socket = std::make_shared<tcp::socket>(Io_);
  node.Http.async_accept(*socket, [this, socket, &node](asio::error_code ec) {
    if (ec) {
      if (ec != asio::error::operation_aborted && node.Http.is_open()) AcceptHttp(node);
      return;
    }
    AcceptHttp(node);
    // The snapshot copies the credentials, a backup archive of the current files and the HTTP
    // fault settings on the loop thread, so the worker reads no camera state.
    TSimBackupSnapshot snap;
    snap.CameraName = node.Name();
    snap.User = node.Camera.Config.HttpUser;
    snap.Password = node.Camera.Config.HttpPassword;
    snap.Body = BackupArchive(node.Camera.Files);
    const TSimFaultPlan faults = PlanHttpFaults(node.Camera.Config.Faults);
    snap.Always401 = faults.Has(TSimFaultKind::Http401);
    snap.DelayMs = faults.Value(TSimFaultKind::HttpSlow);
    asio::error_code re;
    socket->non_blocking(false, re);
    // The worker gets a plain blocking socket handle; if it cannot be released, the connection is
    // dropped.
    const TSimSocket fd = socket->release(re);
    if (re) return;
    HttpWorkers_->enqueue([this, fd, snap]() { ServeBackupConnection(fd, snap, Log_, Stopping_); });
  });
}

// ---- Reboot ----------------------------------------------------------------

void TSimServer::BeginReboot(TNode& node) {
  // A camera already down ignores a second reboot request, so its timer is not restarted.
  if (node.Camera.IsDown()) return;
  node.Camera.BeginReboot();
  CloseCamera(node);
  Log_.Notice(node.Name() + " rebooting: away for " + std::to_string(Options_.RebootMs) + " ms");
  // RebootMs sets how long the camera stays down; Stop cancels the wait and the handler then does
  // nothing.
  node.RebootTimer.expires_after(std::chrono::milliseconds(Options_.RebootMs));
  node.RebootTimer.async_wait([this, &node](asio::error_code ec) {
    if (!ec && !Stopping_) FinishReboot(node);
  });
}

void TSimServer::FinishReboot(TNode& node) {
  const uint32_t before = node.Listening;
  const uint32_t oldIp = node.Camera.Config.IpAddress;
  // The camera's FinishReboot returns a text describing what changed and may give the camera a new
  // IpAddress.
  const std::string changes = node.Camera.FinishReboot(SteadyMs());
  const uint32_t newIp = node.Camera.Config.IpAddress;
  // A camera given a new address moves there when this machine has it;
  // otherwise it stays reachable where it was and answers senders outside its
  // new subnet by broadcast.
  std::string where;
  if (newIp != oldIp) {
    try {
      // Ports_ already hold the ports in use, so a reopened camera binds to the same ones. A
      // failed bind closes the camera's sockets, which sends it to the fallback below.
      OpenCamera(node, newIp);
    } catch (const std::exception& e) {
      where = "; " + FormatIPv4(newIp) + " is not usable here (" + e.what() + "), still listening on " +
              FormatIPv4(before);
    }
  }
  // Covers both an unchanged address and a failed move; the camera reopens where it listened
  // before.
  if (!node.Udp.is_open()) {
    try {
      OpenCamera(node, before);
    } catch (const std::exception& e) {
      Log_.Notice(node.Name() + " cannot come back: " + e.what());
      return;
    }
  }
  node.Camera.Config.BindAddress = node.Listening == newIp ? 0 : node.Listening;
  Log_.Notice(node.Name() + " back after reboot: " + changes + where);
}

// ---- Event pushing ---------------------------------------------------------

void TSimServer::StartPushers() {
  // With no event server host, nothing is pushed.
  if (Options_.Push.Host.empty()) return;
  std::vector<int> numbers;
  std::string error;
  // Camera numbers run from 1 up to the node count, and each number picks Nodes_[n - 1].
  if (!ParseCameraList(Options_.Push.CameraList, static_cast<int>(Nodes_.size()), numbers, error))
    throw std::runtime_error("--push-cameras: " + error);
  asio::error_code ec;
  tcp::resolver resolver(Io_);
  // Resolves once, IPv4 only; every pusher uses the first result, and failure makes Start throw.
  auto results = resolver.resolve(tcp::v4(), Options_.Push.Host, std::to_string(Options_.Push.Port), ec);
  if (ec || results.empty())
    throw std::runtime_error("cannot resolve event server " + Options_.Push.Host + ": " + ec.message());
  const tcp::endpoint target = *results.begin();
  for (int n : numbers) {
    auto p = std::make_shared<TPusher>(Io_, *Nodes_[static_cast<size_t>(n - 1)]);
    p->Target = target;
    Pushers_.push_back(p);
    PushConnect(p);
  }
}

void TSimServer::PushConnect(const std::shared_ptr<TPusher>& p) {
  // While the camera is down, the retry passes an empty reason, so the waiting every 2000 ms is
  // not logged.
  if (Stopping_ || p->Finished) return;
  if (p->Node.Camera.IsDown()) {
    PushRetry(p, "");
    return;
  }
  asio::error_code ec;
  // Every attempt starts from a freshly opened socket.
  p->Socket.close(ec);
  p->Socket.open(tcp::v4(), ec);
  // The event server sees the camera's own address as the peer (a camera on
  // loopback can only reach a server on loopback from its address).
  const bool sameKind = IsLoopback(p->Node.Listening) == p->Target.address().is_loopback();
  // Binds to the camera's address with port 0 only when it and the target are both loopback or
  // both not loopback. A failed bind is ignored, and the connect goes out from any address.
  if (!ec && sameKind) p->Socket.bind(tcp::endpoint(V4(p->Node.Listening), 0), ec);
  if (ec) ec.clear();
  p->Socket.async_connect(p->Target, [this, p](asio::error_code e) {
    if (Stopping_) return;
    if (e) {
      PushRetry(p, "cannot reach event server " + p->Target.address().to_string() + ":" +
                       std::to_string(p->Target.port()) + ": " + e.message());
      return;
    }
    Log_.Notice(p->Node.Name() + " connected to event server " + p->Target.address().to_string() + ":" +
                std::to_string(p->Target.port()));
    PushTransit(p);
  });
}

// Closes the socket first, so a reconnect never reuses a broken connection; Stop's cancel ends the
// timer wait without reconnecting.
void TSimServer::PushRetry(const std::shared_ptr<TPusher>& p, const std::string& why) {
  asio::error_code ec;
  p->Socket.close(ec);
  if (Stopping_ || p->Finished) return;
  if (!why.empty()) Log_.Notice(p->Node.Name() + " " + why + "; trying again in " + std::to_string(PushRetryMs) + " ms");
  p->Timer.expires_after(std::chrono::milliseconds(PushRetryMs));
  p->Timer.async_wait([this, p](asio::error_code e) {
    if (!e) PushConnect(p);
  });
}

void TSimServer::PushTransit(const std::shared_ptr<TPusher>& p) {
  if (Stopping_ || p->Finished) return;
  // A camera that went down while connected drops the connection and goes back to the retry loop.
  if (p->Node.Camera.IsDown()) {
    PushRetry(p, "is rebooting, event server connection dropped");
    return;
  }
  const TSimNow now = SimNow();
  const TZudirirMsg msg = BuildTransit(p->Node.Camera, now, &p->Summary);
  const TSimFaultPlan plan = PlanFaults(p->Node.Camera.Config.Faults, MSG_TRANSIT);
  // The faulted wire message is split into Options_.Push.Chunks pieces. The optional text line is
  // numbered Sent + 1, so the first transit's line gets 1.
  p->Chunks = SplitChunks(FaultedWire(msg, plan), Options_.Push.Chunks);
  if (Options_.Push.Text) {
    const std::string line = TransitTextLine(p->Node.Camera, now, static_cast<int32_t>(p->Sent + 1));
    p->Chunks.emplace_back(line.begin(), line.end());
  }
  PushWrite(p, 0);
}

void TSimServer::PushWrite(const std::shared_ptr<TPusher>& p, size_t index) {
  if (Stopping_ || p->Finished) return;
  // Past the last chunk, one transit is complete. A Count of 0 or less pushes forever; otherwise
  // the pusher stops once Sent reaches Count.
  if (index >= p->Chunks.size()) {
    ++p->Sent;
    Log_.Info(p->Node.Name() + " pushed " + p->Summary +
              (Options_.Push.Chunks > 1 ? " in " + std::to_string(Options_.Push.Chunks) + " pieces" : "") +
              (Options_.Push.Text ? " and a text line" : ""));
    if (Options_.Push.Count > 0 && p->Sent >= Options_.Push.Count) {
      p->Finished = true;
      asio::error_code ec;
      p->Socket.shutdown(tcp::socket::shutdown_send, ec);
      p->Socket.close(ec);
      Log_.Notice(p->Node.Name() + " done pushing: " + Plural(static_cast<size_t>(p->Sent), "transit"));
      return;
    }
    p->Timer.expires_after(std::chrono::milliseconds(Options_.Push.IntervalMs));
    p->Timer.async_wait([this, p](asio::error_code e) {
      if (!e) PushTransit(p);
    });
    return;
  }
  // Chunks are written one at a time with a ChunkPauseMs pause between them but none after the
  // last; three pieces plus a text line make four writes with three pauses. A write error
  // reconnects, and the next transit is built afresh.
  asio::async_write(p->Socket, asio::buffer(p->Chunks[index]), [this, p, index](asio::error_code e, size_t) {
    if (Stopping_) return;
    if (e) {
      PushRetry(p, "lost the event server: " + e.message());
      return;
    }
    if (index + 1 >= p->Chunks.size()) {
      PushWrite(p, index + 1);
      return;
    }
    p->Timer.expires_after(std::chrono::milliseconds(Options_.Push.ChunkPauseMs));
    p->Timer.async_wait([this, p, index](asio::error_code e2) {
      if (!e2) PushWrite(p, index + 1);
    });
  });
}
