// Load run of Lumidor's event server: cameras push plate reads with both
// pictures as fast as the window takes them, over loopback, for a while.
// Reported: messages sent and listed (per camera, and they must be equal),
// the sustained rate, the GUI thread's longest stall (the lateness of a 5 ms
// timer on that thread) and the peak memory of the process.
//
// The window is the real one (shown on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise), built as the program builds it. The
// cameras are either threads of this program, each on its own loopback
// address, sending ready-made messages (default), or dozusim --push in a
// process of its own (--dozusim PATH), which renders every picture afresh.
//
// dozusim counts a message as pushed once its last byte is written; stopped
// in the middle of a write it would miss that message, so in that mode each
// camera pushes a fixed number (--count) and the run lasts as long as that
// takes.
//
//   bench_server [--seconds 30] [--cameras 10] [--save DIR] [--hidden]
//   bench_server --dozusim PATH [--count 300] [--cameras 10] [--save DIR] [--hidden]
//
// --hidden leaves the window unshown, so that the cost of painting can be
// told apart from the cost of listing.
//
// The bound: just before and just after the cameras push, this program
// decodes the same two JPEG pictures (those of the built-in cameras) on one
// thread as fast as it can, with the decoder the window uses, for a few
// seconds each time. The listed rate is reported as a share of that rate;
// the goal is at least 0.8.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TServerBenchKit.h"
#include "UHandleZudirir.h"
#include "UParamNames.h"
#include "UPicture.h"
#include "UPictureDecoder.h"
#include "UMessageList.h"

namespace {

struct TOptions {
  int Seconds = 30;
  int Cameras = 10;
  QString SaveFolder;  // empty: pictures are shown, not saved
  QString Dozusim;     // empty: the built-in cameras
  int Count = 300;     // dozusim: transits per camera
  bool Hidden = false; // the window is not shown (nothing painted)
};

// One built-in camera: connects from its own loopback address and sends
// whole messages back to back until the end of the run; a message begun is
// always finished, so every message counted as sent is complete on the wire.
void RunCamera(int camera, quint16 port, int64_t untilMs, std::atomic<int64_t>& sent, const TTransit& model,
               std::atomic<int>& running) {
  struct TDone {
    std::atomic<int>& Running;
    ~TDone() { --Running; }
  } done{running};
  TTransit transit = model;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(0x7F00000B + static_cast<uint32_t>(camera));  // 127.0.0.11 on
  ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  for (uint32_t id = 1; clock.elapsed() < untilMs; ++id) {
    transit.SetTransitId(id);
    size_t sentBytes = 0;
    while (sentBytes < transit.Bytes.size()) {
      const ssize_t n = ::send(fd, transit.Bytes.data() + sentBytes, transit.Bytes.size() - sentBytes, MSG_NOSIGNAL);
      if (n <= 0) {
        ::close(fd);
        return;
      }
      sentBytes += static_cast<size_t>(n);
    }
    ++sent;
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

// The pictures of a plate read: the values of its IMAGE_BW and IMAGE_COL
// records.
std::vector<TBytes> PicturesOf(const TBytes& message) {
  std::vector<TBytes> pictures;
  WalkPayload(message.data() + MsgHeaderSize, static_cast<uint32_t>(message.size() - MsgHeaderSize),
              [&](const TZudirirParam& param) {
                if (param.Id == PARAM_TRANSIT_IMAGE_BW || param.Id == PARAM_TRANSIT_IMAGE_COL) {
                  pictures.push_back(ParamImageBytes(param));
                }
              });
  return pictures;
}

// Plate reads per second whose pictures one thread only decodes.
double DecodeOnlyRate(const std::vector<TBytes>& pictures, int64_t forMs) {
  const auto buffers = std::make_shared<TPixelBuffers>(TPictureDecoder::KeptBuffers);
  QElapsedTimer clock;
  clock.start();
  int64_t reads = 0;
  while (clock.elapsed() < forMs) {
    for (const TBytes& picture : pictures) {
      if (TPictureDecoder::DecodeForView(picture, buffers).isNull()) return 0;
    }
    ++reads;
  }
  return static_cast<double>(reads) * 1000.0 / static_cast<double>(clock.elapsed());
}

bool ParseOptions(const QStringList& args, TOptions& o) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == QLatin1String("--seconds") && more) {
      o.Seconds = args[++i].toInt();
    } else if (a == QLatin1String("--cameras") && more) {
      o.Cameras = args[++i].toInt();
    } else if (a == QLatin1String("--save") && more) {
      o.SaveFolder = args[++i];
    } else if (a == QLatin1String("--dozusim") && more) {
      o.Dozusim = args[++i];
    } else if (a == QLatin1String("--hidden")) {
      o.Hidden = true;
    } else if (a == QLatin1String("--count") && more) {
      o.Count = args[++i].toInt();
    } else {
      return false;
    }
  }
  return o.Seconds > 0 && o.Count > 0 && o.Cameras > 0 && o.Cameras <= 200;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TOptions options;
  if (!ParseOptions(app.arguments(), options)) {
    std::fprintf(stderr,
                 "usage: bench_server [--seconds 30] [--cameras 10] [--save DIR] [--hidden]\n"
                 "       bench_server --dozusim PATH [--count 300] [--cameras 10] [--save DIR] [--hidden]\n");
    return 2;
  }

  TBenchWindow window;
  const bool listening = window.Open(options.Hidden);
  TFormMain& f = window.Form();
  TQuietPrompts* prompts = window.Prompts;
  const quint16 port = window.Port;
  if (!listening) return 1;
  if (!options.SaveFolder.isEmpty()) {
    f.SaveImages = true;
    f.SaveFolder = QDir::toNativeSeparators(options.SaveFolder).toStdString();
    f.chkServerSaveImages->setChecked(true);
  }

  // Listed messages: one TRANSIT_ID line each, counted per camera as lines
  // are added; the first and last line give the sustained rate.
  std::map<QString, int64_t> listed;
  int64_t listedAll = 0;
  QElapsedTimer run;
  int64_t firstLineMs = -1, lastLineMs = -1;
  QObject::connect(f.MessageList, &QAbstractItemModel::rowsInserted, &f,
                   [&](const QModelIndex& parent, int first, int last) {
                     if (parent.isValid()) return;
                     for (int row = first; row <= last; ++row) {
                       if (f.MessageList->Text(row, 2) != QLatin1String("TRANSIT_ID")) continue;
                       ++listed[f.MessageList->Text(row, 1)];
                       ++listedAll;
                       if (firstLineMs < 0) firstLineMs = run.elapsed();
                       lastLineMs = run.elapsed();
                     }
                   });

  TStallProbe probe;
  std::map<QString, int64_t> sentBy;
  int64_t sentAll = 0;
  std::vector<std::thread> cameras;
  std::vector<std::unique_ptr<std::atomic<int64_t>>> counters;
  std::unique_ptr<QProcess> sim;
  size_t messageBytes = 0;  // built-in cameras: the size of every message
  const int64_t runMs = int64_t{options.Seconds} * 1000;

  // The built-in cameras' messages are made before the clock starts.
  std::vector<TTransit> models;
  if (options.Dozusim.isEmpty()) {
    for (int c = 0; c < options.Cameras; ++c) models.push_back(BuildTransit(c + 1));
    messageBytes = models[0].Bytes.size();
    std::fprintf(stderr, "built-in cameras: message of %zu bytes\n", messageBytes);
  }
  const std::vector<TBytes> pictures = PicturesOf(BuildTransit(1).Bytes);
  constexpr int64_t BoundMs = 5000;
  const double boundBefore = DecodeOnlyRate(pictures, BoundMs);
  run.start();
  probe.Start();
  if (options.Dozusim.isEmpty()) {
    std::atomic<int> running{options.Cameras};
    for (int c = 0; c < options.Cameras; ++c) {
      counters.push_back(std::make_unique<std::atomic<int64_t>>(0));
      cameras.emplace_back(RunCamera, c, port, runMs, std::ref(*counters.back()),
                           std::cref(models[static_cast<size_t>(c)]), std::ref(running));
    }
    // The cameras finish the message they are writing, which needs the window.
    while (running > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (std::thread& t : cameras) t.join();
    for (int c = 0; c < options.Cameras; ++c) {
      const QString from = QStringLiteral("127.0.0.%1").arg(11 + c);
      sentBy[from] = *counters[static_cast<size_t>(c)];
      sentAll += sentBy[from];
    }
  } else {
    // dozusim logs one "pushed transit" line per message written whole and
    // "done pushing" when a camera has pushed its count.
    sim = std::make_unique<QProcess>();
    sim->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args = {QStringLiteral("--cameras"), QString::number(options.Cameras),
                        // Only pushing: any free ports do.
                        QStringLiteral("--udp-port"), QStringLiteral("0"),
                        QStringLiteral("--tcp-port"), QStringLiteral("0"),
                        QStringLiteral("--http-port"), QStringLiteral("0"),
                        QStringLiteral("--push"), QStringLiteral("127.0.0.1:%1").arg(port),
                        QStringLiteral("--push-cameras"), QStringLiteral("all"),
                        QStringLiteral("--push-interval"), QStringLiteral("1"),
                        QStringLiteral("--push-count"), QString::number(options.Count)};
    sim->start(options.Dozusim, args);
    if (!sim->waitForStarted(5000)) return 1;
    QByteArray output;
    while (sim->state() != QProcess::NotRunning && output.count(" done pushing") < options.Cameras &&
           run.elapsed() < 600000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      output += sim->readAllStandardOutput();
    }
    sim->terminate();
    sim->waitForFinished(5000);
    output += sim->readAllStandardOutput();
    // "cam 3 [127.0.0.13] pushed transit ...": counted per camera address.
    const QRegularExpression pushed(QStringLiteral("\\[([0-9.]+)\\] pushed transit "));
    for (const QByteArray& line : output.split('\n')) {
      const QRegularExpressionMatch m = pushed.match(QString::fromLatin1(line));
      if (!m.hasMatch()) continue;
      ++sentBy[m.captured(1)];
      ++sentAll;
    }
    const QString errors = QString::fromLocal8Bit(sim->readAllStandardError()).trimmed();
    if (!errors.isEmpty()) std::fprintf(stderr, "dozusim: %s\n", qPrintable(errors));
  }
  const int64_t pushEndMs = run.elapsed();

  // Whatever is still on its way is listed before counting.
  QElapsedTimer drain;
  drain.start();
  int64_t seen = -1;
  while (drain.elapsed() < 20000 && (listedAll < sentAll || f.Server->Collector().HeldBytes() > 0)) {
    if (listedAll != seen) {
      seen = listedAll;
      drain.restart();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (drain.elapsed() > 5000) break;
  }
  probe.Stop();
  const double boundAfter = DecodeOnlyRate(pictures, BoundMs);
  const double bound = (boundBefore + boundAfter) / 2;

  const double spanS = lastLineMs > firstLineMs ? static_cast<double>(lastLineMs - firstLineMs) / 1000.0 : 0.0;
  std::printf("event server load: %d camera(s), %s, %.1f s of pushing (%s)\n", options.Cameras,
              options.Dozusim.isEmpty() ? "built-in cameras" : "dozusim --push", static_cast<double>(pushEndMs) / 1000.0,
              options.SaveFolder.isEmpty() ? "pictures shown" : "pictures shown and saved");
  std::printf("  messages sent     %lld\n", static_cast<long long>(sentAll));
  std::printf("  messages listed   %lld%s\n", static_cast<long long>(listedAll),
              listedAll == sentAll ? "  (equal)" : "  (DIFFERENT)");
  bool perCameraEqual = true;
  for (const auto& [from, n] : sentBy) {
    if (listed[from] != n) {
      perCameraEqual = false;
      std::printf("  %s sent %lld, listed %lld\n", qPrintable(from), static_cast<long long>(n),
                  static_cast<long long>(listed[from]));
    }
  }
  std::printf("  lines listed      %d\n", f.MessageList->rowCount());
  std::printf("  sustained rate    %.1f messages/s", spanS > 0 ? static_cast<double>(listedAll) / spanS : 0.0);
  if (messageBytes > 0 && spanS > 0) std::printf(" (%.1f MB/s)", static_cast<double>(listedAll) * static_cast<double>(messageBytes) / spanS / 1e6);
  std::printf("\n");
  const double rate = spanS > 0 ? static_cast<double>(listedAll) / spanS : 0.0;
  std::printf("  decode-only bound %.1f reads/s (one thread, both pictures; %.1f before, %.1f after)\n", bound,
              boundBefore, boundAfter);
  std::printf("  listed / bound    %.2f (goal 0.8: %s)\n", bound > 0 ? rate / bound : 0.0,
              bound > 0 && rate / bound >= 0.8 ? "met" : "NOT met");
  std::printf("  last line         %.1f s after the start, pushing ended at %.1f s\n", static_cast<double>(lastLineMs) / 1000.0,
              static_cast<double>(pushEndMs) / 1000.0);
  std::printf("  GUI thread stall  longest %lld ms (at %.1f s); 5 ms timer late by median %lld, p90 %lld, p99 %lld ms;\n"
              "                    %lld of %lld ticks over 50 ms, %lld over 100 ms\n",
              static_cast<long long>(probe.LongestMs()), static_cast<double>(probe.LongestAtMs()) / 1000.0,
              static_cast<long long>(probe.Percentile(0.5)), static_cast<long long>(probe.Percentile(0.9)),
              static_cast<long long>(probe.Percentile(0.99)), static_cast<long long>(probe.TicksOver(50)),
              static_cast<long long>(probe.Ticks()), static_cast<long long>(probe.TicksOver(100)));
  std::printf("  reads held back   %llu times (queue full)\n",
              static_cast<unsigned long long>(f.Server->Inbox().ReadsHeld()));
  std::printf("  peak memory       %.1f MiB (whole process)\n", static_cast<double>(PeakMemoryKiB()) / 1024.0);
  if (prompts->Shown > 0) std::printf("  boxes shown       %d\n", prompts->Shown);
  f.close();
  return listedAll == sentAll && perCameraEqual && sentAll > 0 ? 0 : 1;
}
