/*
 * Supplies what the event server benchmarks share: prompts that only log, a main window whose
 * search stays on loopback and whose event server listens on a free port, and builders for
 * camera-shaped MSG_TRANSIT messages. The messages are little-endian words followed by records,
 * each padded to four bytes, with a JPEG carrying the camera's information block. A stall probe
 * measures how late a GUI-thread timer fires, and reads the kernel's scheduling counters to tell
 * where the time went. The application subclass times each GUI-thread event, keyed by receiver
 * class and type, and two readers report the process's memory.
 */
#include "TServerBenchKit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QHostAddress>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <string>

#include "ULumidor.h"

// Each box shown is counted in Shown and written to stderr, so a run can report how many prompts
// came up without blocking on any.
void TQuietPrompts::Print(const char* kind, const QString& text) {
  ++Shown;
  std::fprintf(stderr, "Lumidor %s box: %s\n", kind, qPrintable(text));
}

// Events are processed between polls, at most 50 ms at a time, so the work being waited for can
// advance on the GUI thread; once poll reports done it returns true.
bool TQuietPrompts::Progress(const QString& caption, const std::function<bool(QString& text)>& poll) {
  Print("progress", caption);
  QString text;
  while (!poll(text)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return true;
}

bool TBenchWindow::Open(bool hidden) {
  // The searcher is pointed at a free UDP port and the loopback broadcast before the window is
  // created, so its first search goes only to loopback.
  TZudirirEndpoints endpoints = Zudirir.Endpoints();
  endpoints.UdpPort = FreePort(true);
  endpoints.Broadcast = "127.255.255.255";
  Zudirir.SetEndpoints(endpoints);
  auto owned = std::make_unique<TQuietPrompts>();
  Prompts = owned.get();
  Window = CreateForms(Zudirir, std::move(owned), Dir.filePath(QStringLiteral("Lumidor.ini")));
  TFormMain& f = *Window;
  if (hidden) {
    f.FormShow();  // the first search, which showing the window would run
  } else {
    f.show();
    // Waits at most 10 000 ms for the window to report Started, in 50 ms slices of event
    // processing; if it never starts, the code goes on anyway.
    QElapsedTimer wait;
    wait.start();
    while (!f.Started() && wait.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // The server port is chosen after the window opens, typed into the port field and started
  // through the button's handler as a click would; the result says whether the server is
  // listening.
  Port = FreePort(false);
  f.EditServerPort->setText(QString::number(Port));
  f.btnServerStartClick();
  return f.ServerActive();
}

// ---- The cameras' messages, shaped like a camera's plate read.

namespace {

// Little-endian: 14017 (0x36C1) becomes C1 36 00 00.
void PutWord(TBytes& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

// The length word counts the value without its padding; a 7-byte value takes 8 + 7 + 1 = 16 bytes.
void Record(TBytes& payload, uint32_t id, const TBytes& value) {
  PutWord(payload, id);
  PutWord(payload, static_cast<uint32_t>(value.size()));
  payload.insert(payload.end(), value.begin(), value.end());
  while (payload.size() % 4 != 0) payload.push_back(0);
}

void Word(TBytes& payload, uint32_t id, uint32_t v) {
  TBytes value;
  PutWord(value, v);
  Record(payload, id, value);
}

// The terminating zero is part of the value, so "CAR" is stored with length 4.
void Text(TBytes& payload, uint32_t id, const std::string& text) {
  TBytes value(text.begin(), text.end());
  value.push_back(0);
  Record(payload, id, value);
}

// A road scene of the camera's size with some texture, so that the JPEG
// picture has a camera's weight, and the camera's information block in
// front.
TBytes Picture(int width, int height, bool colour, const std::string& host, const std::string& plate) {
  QImage image(width, height, QImage::Format_RGB888);
  QRandomGenerator random(colour ? 7 : 3);
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      // Brightness rises from about 60 at the top to about 180 at the bottom, plus noise of 0 to
      // 23; the fixed seeds make every run draw the same picture.
      const int base = 60 + (y * 120) / height + static_cast<int>(random.bounded(24));
      line[3 * x] = static_cast<uchar>(colour ? std::min(255, base + 30) : base);
      line[3 * x + 1] = static_cast<uchar>(base);
      line[3 * x + 2] = static_cast<uchar>(colour ? std::max(0, base - 30) : base);
    }
  }
  QPainter painter(&image);
  painter.fillRect(width / 3, height / 2, width / 4, height / 12, Qt::white);
  painter.setFont(QFont(QStringLiteral("Sans"), height / 20));
  painter.drawText(width / 3 + 10, height / 2 + height / 14, QString::fromStdString(plate));
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(80);
  writer.write(colour ? image : image.convertToFormat(QImage::Format_Grayscale8));
  std::string info = "[INFO]\r\nS_FIRMWARE_VER=4.2.1187\r\nS_NETBIOSNAME=" + host +
                     "\r\nI_SN=210001\r\nS_DATE=2015-03-07\r\nS_TIME=09-05-03-250\r\nS_PLATE=" + plate +
                     "\r\nI_NREAD=3\r\nF_OCRSCORE=87\r\nI_JPEG_QUALITY=80\r\nI_GAIN=12\r\nI_SHUTTER=500\r\n"
                     "I_STROBO=1\r\nS_CLASS_STRING=CAR\r\nS_OCR_CFG=Win:(10,20) (1270,950) Ch:8x12 40x60\r\n"
                     "I_PLATE_MIN_X=426\r\nI_PLATE_MIN_Y=480\r\nI_PLATE_MAX_X=746\r\nI_PLATE_MAX_Y=560\r\n";
  // The APP0 length is big-endian and counts the info and its own two length bytes, not the FF E0
  // marker: 500 bytes of info give 502, written as 01 F6.
  const size_t l = info.size() + 2;
  TBytes out;
  out.reserve(6 + info.size() + static_cast<size_t>(jpeg.size()));
  for (const uint8_t b : {uint8_t{0xFF}, uint8_t{0xD8}, uint8_t{0xFF}, uint8_t{0xE0}, static_cast<uint8_t>(l >> 8),
                          static_cast<uint8_t>(l)}) {
    out.push_back(b);
  }
  out.insert(out.end(), info.begin(), info.end());
  // The output already opens with FF D8, so the encoder's start marker is skipped and its other
  // segments follow the APP0 block.
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());  // after the JPEG's own FF D8
  return out;
}

}  // namespace

void TTransit::SetTransitId(uint32_t id) {
  // TransitIdAt must lie at least four bytes inside Bytes, as BuildTransit sets it.
  for (size_t i = 0; i < 4; ++i) Bytes[TransitIdAt + i] = static_cast<uint8_t>(id >> (8 * i));
}

TTransit BuildTransit(int camera) {
  const std::string host = "DOZU-" + std::to_string(camera);
  const std::string plate = "AB" + std::to_string(100 + camera) + "CD";
  TBytes p;
  Word(p, 14017, 210000 + static_cast<uint32_t>(camera));  // SERIAL_NUMBER
  Text(p, 14002, host);                                     // NETBIOSNAME
  Text(p, 14000, "2015-03-07");                             // DATE
  Text(p, 14001, "09:05:03.250");                           // TIME
  // The value starts after the record's id and length words, 8 bytes past where the record begins.
  const size_t idAt = p.size() + 8;
  Word(p, 14009, 0);  // TRANSIT_ID
  Text(p, 14003, plate);
  Text(p, 14004, plate);
  Text(p, 14005, "I");
  Word(p, 14006, 3);
  Word(p, 14007, 87);
  Word(p, 14008, 54);
  Word(p, 14010, 1);
  Text(p, 14011, "CAR");
  Text(p, 14012, "APPROACHING");
  Word(p, 14013, 426);
  Word(p, 14014, 480);
  Word(p, 14015, 746);
  Word(p, 14016, 560);
  Record(p, 14020, Picture(1280, 960, false, host, plate));  // IMAGE_BW
  Record(p, 14021, Picture(800, 600, true, host, plate));    // IMAGE_COL
  TTransit t;
  PutWord(t.Bytes, 24);
  PutWord(t.Bytes, 40000);  // MSG_TRANSIT
  PutWord(t.Bytes, 0);
  PutWord(t.Bytes, 0);
  PutWord(t.Bytes, 0);
  PutWord(t.Bytes, static_cast<uint32_t>(p.size()));
  // The payload follows the 24-byte header, so the id's offset within the payload is shifted by
  // the header's length.
  t.TransitIdAt = t.Bytes.size() + idAt;
  t.Bytes.insert(t.Bytes.end(), p.begin(), p.end());
  return t;
}

TBytes AnnouncingTransit(int camera, uint16_t width, uint16_t height) {
  QImage image(16, 16, QImage::Format_RGB888);
  image.fill(Qt::gray);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "jpeg").write(image);
  TBytes picture(jpeg.begin(), jpeg.end());
  // Finds the FF C0 frame header and rewrites its big-endian height and width, so the 16x16
  // picture announces width x height; if no FF C0 occurs, the picture is left as it is.
  for (size_t i = 0; i + 8 < picture.size(); ++i) {
    if (picture[i] == 0xFF && picture[i + 1] == 0xC0) {  // the frame header: height, then width
      picture[i + 5] = static_cast<uint8_t>(height >> 8);
      picture[i + 6] = static_cast<uint8_t>(height);
      picture[i + 7] = static_cast<uint8_t>(width >> 8);
      picture[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  TBytes p;
  Word(p, 14017, 210000 + static_cast<uint32_t>(camera));  // SERIAL_NUMBER
  Word(p, 14009, 1);                                        // TRANSIT_ID
  Text(p, 14003, "XX000XX");                                // PLATE
  Record(p, 14020, picture);                                // IMAGE_BW
  Record(p, 14021, picture);                                // IMAGE_COL
  TBytes m;
  for (const uint32_t w : {24u, 40000u, 0u, 0u, 0u, static_cast<uint32_t>(p.size())}) PutWord(m, w);
  m.insert(m.end(), p.begin(), p.end());
  return m;
}

// ---- The stall probe.

TStallProbe::TStallProbe() {
  // A precise timer keeps the 5 ms period from being coarsened, so lateness shows how long the
  // thread was held rather than the timer's slack.
  Timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&Timer, &QTimer::timeout, [this] {
    // A tick 17 ms after the last gives 12 ms late. For the longest, the schedstat deltas since
    // the previous tick cover exactly that stall.
    const int64_t late = SinceTick.elapsed() - PeriodMs;
    SinceTick.restart();
    const TWhere sched = SchedNow();
    if (late > Longest) {
      Longest = late;
      LongestAt = Clock.elapsed();
      LongestSched = {sched.RunningMs - LastSched.RunningMs, sched.WaitingForCoreMs - LastSched.WaitingForCoreMs};
    }
    LastSched = sched;
    Lateness.push_back(late);
  });
}

// The thread's time on a core and waiting for one, in ms, so far.
TStallProbe::TWhere TStallProbe::SchedNow() const {
  TWhere where;
  // The first two schedstat fields are nanoseconds on a core and waiting in the run queue; if the
  // file is missing or unreadable, both stay 0.
  if (FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
    unsigned long long running = 0, waiting = 0;
    if (std::fscanf(stat, "%llu %llu", &running, &waiting) == 2) {
      where.RunningMs = static_cast<double>(running) / 1e6;
      where.WaitingForCoreMs = static_cast<double>(waiting) / 1e6;
    }
    std::fclose(stat);
  }
  return where;
}

void TStallProbe::Start() {
  // Clock is started only here, so LongestAt counts from Start even after later Restarts.
  Clock.start();
  Restart();
  Timer.start(PeriodMs);
}

void TStallProbe::Restart() {
  SinceTick.start();
  Lateness.clear();
  Longest = 0;
  LongestAt = 0;
  // Reading the counters now makes the first tick's deltas cover only the time since Restart.
  LastSched = SchedNow();
  LongestSched = {};
}

int64_t TStallProbe::Percentile(double p) const {
  if (Lateness.empty()) return 0;
  std::vector<int64_t> sorted = Lateness;
  std::sort(sorted.begin(), sorted.end());
  // The index is p x (n - 1) truncated: p = 0.99 over 101 ticks picks sorted[99], and p = 1 picks
  // the largest.
  return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
}

int64_t TStallProbe::TicksOver(int64_t ms) const {
  return std::count_if(Lateness.begin(), Lateness.end(), [ms](int64_t late) { return late > ms; });
}

// ---- What held the GUI thread.

bool TBenchApplication::notify(QObject* receiver, QEvent* event) {
  // Only events delivered on the application's own thread are timed, so Kinds is written only from
  // the GUI thread.
  if (receiver == nullptr || event == nullptr || QThread::currentThread() != thread()) {
    return QApplication::notify(receiver, event);
  }
  const int type = static_cast<int>(event->type());
  // Read before: the event may delete its receiver. The name is static.
  std::string className = receiver->metaObject()->className();
  // Timers by their interval, which tells them apart.
  if (const auto* timer = qobject_cast<const QTimer*>(receiver)) className += "(" + std::to_string(timer->interval()) + " ms)";
  QElapsedTimer clock;
  clock.start();
  const bool result = QApplication::notify(receiver, event);
  const int64_t us = clock.nsecsElapsed() / 1000;
  // Kinds keeps only events of 2 ms or more; a nested event's time is also part of the event that
  // delivered it.
  if (us >= 2000) {
    TKind& kind = Kinds[{className, type}];
    kind.LongestUs = std::max(kind.LongestUs, us);
    if (us >= 10000) ++kind.Over10Ms;
  }
  return result;
}

std::vector<std::string> TBenchApplication::Slowest(size_t n) const {
  std::vector<std::pair<std::pair<std::string, int>, TKind>> sorted(Kinds.begin(), Kinds.end());
  // std::sort is not stable, so kinds with equal longest times come out in no fixed order.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.LongestUs > b.second.LongestUs; });
  std::vector<std::string> lines;
  for (size_t i = 0; i < sorted.size() && i < n; ++i) {
    char text[200];
    // Lines longer than 199 characters are cut short.
    std::snprintf(text, sizeof text, "%s event %d: longest %.1f ms, %lld over 10 ms", sorted[i].first.first.c_str(),
                  sorted[i].first.second, static_cast<double>(sorted[i].second.LongestUs) / 1000.0,
                  static_cast<long long>(sorted[i].second.Over10Ms));
    lines.push_back(text);
  }
  return lines;
}

// ---- Ports and memory.

quint16 FreePort(bool udp) {
  if (udp) {
    QUdpSocket probe;
    // Port 0 lets the system choose; the probe closes on return, so the port is only known to be
    // free at the time of the call.
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
  }
  QTcpServer probe;
  probe.listen(QHostAddress::AnyIPv4, 0);
  return probe.serverPort();
}

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux, ru_maxrss is in KiB.
  return usage.ru_maxrss;
}

long ResidentMemoryKiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  // The second statm field is resident pages; with 4096-byte pages each counts 4 KiB. Unreadable
  // input gives 0.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
