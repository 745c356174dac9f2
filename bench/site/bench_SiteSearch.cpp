// A search of a site of many simulated cameras with Lumidor's real main
// window shown (on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise), as an installer would run it.
//
//   bench_site_search [--cameras N] [--spread MS]... [--runs R]
//
// For each spread (default 300 and 0: the cameras' answers spread over
// 300 ms, or all at once) dozusim starts with N cameras on loopback and the
// window searches R times. Each search reports:
//   rows       the cameras listed at its end (must be N)
//   tail       from the last row written to the end of the search; bound:
//              the exchange's end rule, nine silent polls of 100 ms
//   stall      the GUI thread's longest stall while rows arrive: the lateness
//              of a 5 ms timer between the first and the last row, beside
//              the timer's period
// and then, with every row listed, the time to filter them (a text that
// leaves 11 rows, and back to all), beside the bound of one plain pass over
// every cell's text looking for it.
//
// Loopback only; broadcasts go to 127.255.255.255. Run it in a private
// namespace: unshare -n sh -c 'ip link set lo up && bench_site_search'.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "UMain.h"
#include "USimPorts.h"
#include "UZudirir.h"

namespace {

// dozusim with its output in a file, so its log never holds it back.
class TSim {
public:
  TSim(int cameras, int spread, const QString& logFile) {
    Process.setStandardOutputFile(logFile);
    Process.setStandardErrorFile(logFile, QIODevice::Append);
    Process.start(QStringLiteral(DOZUSIM_PATH),
                  {QStringLiteral("--cameras"), QString::number(cameras), QStringLiteral("--first-ip"),
                   QStringLiteral("127.1.0.11"), QStringLiteral("--udp-port"), QStringLiteral("0"),
                   QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
                   QStringLiteral("0"), QStringLiteral("--spread"), QString::number(spread), QStringLiteral("--quiet"),
                   QStringLiteral("--run-for"), QStringLiteral("600")});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 && Process.state() != QProcess::NotRunning) {
      QFile log(logFile);
      if (log.open(QIODevice::ReadOnly)) {
        const std::string text = log.readAll().toStdString();
        if (text.find("ready") != std::string::npos && FindPortsLine(text, Ports)) return;
      }
      QThread::msleep(20);
    }
    std::fprintf(stderr, "dozusim did not start\n");
    Ports = TSimPorts();
  }
  ~TSim() {
    Process.terminate();
    if (!Process.waitForFinished(5000)) Process.kill();
    Process.waitForFinished(2000);
  }
  bool Ready() const { return Ports.Udp != 0; }
  TSimPorts Ports;

private:
  QProcess Process;
};

// The lateness of a 5 ms timer on the GUI thread, with the time of each tick.
class TStalls {
public:
  static constexpr int PeriodMs = 5;
  explicit TStalls(const QElapsedTimer& clock) : Clock(clock) {
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      const qint64 now = Clock.elapsed();
      Ticks.push_back({now, now - Last - PeriodMs});
      Last = now;
    });
  }
  void Start() {
    Ticks.clear();
    Last = Clock.elapsed();
    Timer.start(PeriodMs);
  }
  void Stop() { Timer.stop(); }
  // The longest lateness of the ticks that came in [from, to] (a tick's
  // lateness belongs to the wait that ended at it).
  qint64 LongestBetween(qint64 from, qint64 to) const {
    qint64 longest = 0;
    for (const auto& [at, late] : Ticks) {
      if (at >= from && at - late - PeriodMs <= to) longest = std::max(longest, late);
    }
    return longest;
  }

private:
  const QElapsedTimer& Clock;
  QTimer Timer;
  qint64 Last = 0;
  std::vector<std::pair<qint64, qint64>> Ticks;
};

struct TFilterTimes {
  double NarrowMs = 0, WidenMs = 0, PlainPassMs = 0;
  int Shown = 0;
};

TFilterTimes TimeFilter(TFormMain& form) {
  const QString text = QStringLiteral("lane 99");  // lane 99 and 990 to 999
  TFilterTimes t;
  QElapsedTimer clock;
  clock.start();
  form.EditFilter->setText(text);
  QApplication::processEvents();  // the list repaints
  t.NarrowMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  t.Shown = form.GridDevices->RowCount();
  clock.restart();
  form.EditFilter->clear();
  QApplication::processEvents();
  t.WidenMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  // The bound: one pass over every cell's text, looking for the same text.
  const QStandardItemModel& rows = *form.GridDevices->Rows;
  clock.restart();
  int found = 0;
  for (int r = 0; r < rows.rowCount(); ++r) {
    for (int c = 0; c < rows.columnCount(); ++c) {
      if (rows.index(r, c).data().toString().contains(text, Qt::CaseInsensitive)) {
        ++found;
        break;
      }
    }
  }
  t.PlainPassMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  if (found != t.Shown) std::printf("  filter shows %d rows, the plain pass finds %d\n", t.Shown, found);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int cameras = 1000, runs = 3;
  std::vector<int> spreads;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--cameras") cameras = std::atoi(argv[i + 1]);
    else if (a == "--spread") spreads.push_back(std::atoi(argv[i + 1]));
    else if (a == "--runs") runs = std::atoi(argv[i + 1]);
  }
  if (spreads.empty()) spreads = {300, 0};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  bool allListed = true;

  std::printf("Lumidor's main window searching %d dozusim cameras on loopback (UDP poll 100 ms, wait count 10)\n\n",
              cameras);
  std::printf("%-7s %-4s %-6s %-22s %-22s\n", "spread", "run", "rows", "tail ms (bound 900)", "stall ms (period 5)");
  for (const int spread : spreads) {
    TSim sim(cameras, spread, dir.filePath(QStringLiteral("dozusim.log")));
    if (!sim.Ready()) return 2;
    TFormZudirir zudirir;
    TZudirirEndpoints endpoints;
    endpoints.UdpPort = sim.Ports.Udp;
    endpoints.TcpPort = sim.Ports.Tcp;
    endpoints.HttpPort = sim.Ports.Http;
    endpoints.Broadcast = "127.255.255.255";
    zudirir.SetEndpoints(endpoints);
    TFormMain form(zudirir, nullptr, dir.filePath(QStringLiteral("Lumidor.ini")));
    form.show();
    while (!form.Started()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QElapsedTimer clock;
    clock.start();
    qint64 firstRow = -1, lastRow = -1;
    const auto noteRow = [&] {
      lastRow = clock.elapsed();
      if (firstRow < 0) firstRow = lastRow;
    };
    QObject::connect(form.GridDevices->Rows, &QAbstractItemModel::rowsInserted, &form, noteRow);
    QObject::connect(form.GridDevices->Rows, &QAbstractItemModel::dataChanged, &form, [&] {
      if (form.ExchangeRunning()) noteRow();
    });
    TStalls stalls(clock);
    for (int run = 1; run <= runs; ++run) {
      firstRow = lastRow = -1;
      stalls.Start();
      form.btnDiscoverClick();
      const qint64 end = clock.elapsed();
      stalls.Stop();
      const int rows = form.GridDevices->AllRowCount();
      allListed = allListed && rows == cameras;
      std::printf("%-7d %-4d %-6d %-22lld %-22lld\n", spread, run, rows, static_cast<long long>(end - lastRow),
                  static_cast<long long>(stalls.LongestBetween(firstRow, lastRow)));
      QApplication::processEvents();
    }
    const TFilterTimes f = TimeFilter(form);
    std::printf("filter %d rows to %d: %.1f ms, back to all: %.1f ms (bound: plain pass over every cell %.1f ms)\n\n",
                form.GridDevices->AllRowCount(), f.Shown, f.NarrowMs, f.WidenMs, f.PlainPassMs);
    form.close();
  }
  std::printf("%s\n", allListed ? "every search listed every camera" : "SOME SEARCH MISSED CAMERAS");
  return allListed ? 0 : 1;
}
