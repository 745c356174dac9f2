// A day at a site, shortened: dozusim's cameras each push one plate read
// with both pictures every second to Lumidor's event server for ten minutes,
// pictures saved. Reported: reads sent, listed and picture files on disk
// (distinct names), the GUI thread's longest stall, and the memory after
// the first and after the last minute beside what the lines themselves
// account for.
//
// Resident memory is sampled every second, less the lines' own cost at that
// moment. Pictures decoded ahead, messages queued and the allocator's spare
// blocks make it swing by a few MiB from one second to the next, so each
// minute is reported by its median and range as well as by its last sample,
// and the two minutes are compared both ways.
//
// The window is the real one (shown on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise). dozusim counts a read once its last byte
// is written and each camera pushes a fixed number, so sent and listed are
// comparable; the run lasts as long as that takes.
//
//   bench_soak --dozusim PATH [--cameras 50] [--minutes 10] [--interval 1000] [--shot FILE]
//
// --shot saves a picture of the window at the end.

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "TServerBenchKit.h"
#include "UMessageList.h"

namespace {

struct TOptions {
  QString Dozusim;
  int Cameras = 50;
  int Minutes = 10;
  int IntervalMs = 1000;
  QString Shot;
};

bool ParseOptions(const QStringList& args, TOptions& o) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == QLatin1String("--dozusim") && more) {
      o.Dozusim = args[++i];
    } else if (a == QLatin1String("--cameras") && more) {
      o.Cameras = args[++i].toInt();
    } else if (a == QLatin1String("--minutes") && more) {
      o.Minutes = args[++i].toInt();
    } else if (a == QLatin1String("--interval") && more) {
      o.IntervalMs = args[++i].toInt();
    } else if (a == QLatin1String("--shot") && more) {
      o.Shot = args[++i];
    } else {
      return false;
    }
  }
  return !o.Dozusim.isEmpty() && o.Cameras > 0 && o.Cameras <= 200 && o.Minutes >= 2 && o.IntervalMs > 0;
}

// What the message list holds by the lines' stated cost: a record each, the
// values' blocks, and 8 bytes a row of the view in an array that doubles as
// it fills (a power of two of bytes).
double LinesMiB(const TMessageLines& lines) {
  size_t viewRows = 4096;
  while (viewRows < lines.Size() * 8) viewRows *= 2;
  return static_cast<double>(lines.Size() * TMessageLines::LineBytes + viewRows + lines.ValueMemory()) /
         (1024.0 * 1024.0);
}

struct TMinuteMemory {
  std::vector<double> Rest;  // resident memory less the lines' cost, MiB, a sample a second
  double Median() const {
    if (Rest.empty()) return 0;
    std::vector<double> sorted = Rest;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Min() const { return Rest.empty() ? 0 : *std::min_element(Rest.begin(), Rest.end()); }
  double Max() const { return Rest.empty() ? 0 : *std::max_element(Rest.begin(), Rest.end()); }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TBenchApplication app(argc, argv);
  TOptions options;
  if (!ParseOptions(app.arguments(), options)) {
    std::fprintf(stderr,
                 "usage: bench_soak --dozusim PATH [--cameras 50] [--minutes 10] [--interval 1000] [--shot FILE]\n");
    return 2;
  }

  TBenchWindow window;
  if (!window.Open(false)) return 1;
  TFormMain& f = window.Form();
  const QString folder = window.Dir.filePath(QStringLiteral("pictures"));
  f.SaveImages = true;
  f.SaveFolder = QDir::toNativeSeparators(folder).toStdString();
  f.chkServerSaveImages->setChecked(true);
  f.PageControlSettings->setCurrentWidget(f.tsSERVER);

  std::map<QString, int64_t> listed;
  int64_t listedAll = 0;
  QObject::connect(f.MessageList, &QAbstractItemModel::rowsInserted, &f,
                   [&](const QModelIndex& parent, int first, int last) {
                     if (parent.isValid()) return;
                     for (int row = first; row <= last; ++row) {
                       if (f.MessageList->Text(row, 2) != QLatin1String("TRANSIT_ID")) continue;
                       ++listed[f.MessageList->Text(row, 1)];
                       ++listedAll;
                     }
                   });

  const int perCamera = options.Minutes * 60000 / options.IntervalMs;
  QProcess sim;
  sim.setProcessChannelMode(QProcess::SeparateChannels);
  sim.start(options.Dozusim, {QStringLiteral("--cameras"), QString::number(options.Cameras),
                              QStringLiteral("--udp-port"), QStringLiteral("0"), QStringLiteral("--tcp-port"),
                              QStringLiteral("0"), QStringLiteral("--http-port"), QStringLiteral("0"),
                              QStringLiteral("--push"), QStringLiteral("127.0.0.1:%1").arg(window.Port),
                              QStringLiteral("--push-cameras"), QStringLiteral("all"),
                              QStringLiteral("--push-interval"), QString::number(options.IntervalMs),
                              QStringLiteral("--push-count"), QString::number(perCamera)});
  if (!sim.waitForStarted(5000)) return 1;

  std::printf("soak: %d dozusim cameras, one read with both pictures every %d ms each, %d reads per camera, "
              "pictures saved\n", options.Cameras, options.IntervalMs, perCamera);
  std::printf("%6s %10s %10s %10s %12s %12s %12s   %s\n", "minute", "sent", "listed", "lines", "stall max ms",
              "RSS MiB", "lines MiB", "RSS less lines, a sample a second: median (min..max) MiB");
  TStallProbe probe;
  probe.Start();
  QElapsedTimer run;
  run.start();
  QByteArray output;
  const QRegularExpression pushed(QStringLiteral("\\[([0-9.]+)\\] pushed transit "));
  std::map<QString, int64_t> sentBy;
  int64_t sentAll = 0;
  qsizetype parsed = 0;
  int64_t doneCount = 0;
  auto takeOutput = [&] {
    output += sim.readAllStandardOutput();
    const qsizetype end = output.lastIndexOf('\n') + 1;
    for (const QByteArray& line : output.mid(parsed, end - parsed).split('\n')) {
      if (line.contains(" done pushing")) ++doneCount;
      const QRegularExpressionMatch m = pushed.match(QString::fromLatin1(line));
      if (!m.hasMatch()) continue;
      ++sentBy[m.captured(1)];
      ++sentAll;
    }
    output.remove(0, end);
    parsed = 0;
  };
  int64_t longestAll = 0;
  long rssMinute1 = 0, rssLast = 0;
  double linesMinute1 = 0, linesLast = 0;
  int minute = 0, lastMinute = 0;
  TMinuteMemory sampled, sampledMinute1, sampledLast;
  int64_t nextSampleMs = 1000;
  const int64_t limitMs = int64_t{options.Minutes + 5} * 60000;
  while (doneCount < options.Cameras && sim.state() != QProcess::NotRunning && run.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    takeOutput();
    if (run.elapsed() >= nextSampleMs) {
      nextSampleMs += 1000;
      sampled.Rest.push_back(static_cast<double>(ResidentMemoryKiB()) / 1024.0 - LinesMiB(f.MessageList->Lines()));
    }
    if (run.elapsed() >= int64_t{minute + 1} * 60000) {
      ++minute;
      longestAll = std::max(longestAll, probe.LongestMs());
      const long rss = ResidentMemoryKiB();
      const double lineMiB = LinesMiB(f.MessageList->Lines());
      if (minute == 1) {
        rssMinute1 = rss;
        linesMinute1 = lineMiB;
        sampledMinute1 = sampled;
      }
      // The minute the run was meant to last, however long the cameras take.
      if (minute <= options.Minutes) {
        rssLast = rss;
        linesLast = lineMiB;
        lastMinute = minute;
        sampledLast = sampled;
      }
      std::printf("%6d %10lld %10lld %10d %12lld %12.1f %12.1f   %.1f (%.1f..%.1f)\n", minute,
                  static_cast<long long>(sentAll), static_cast<long long>(listedAll), f.MessageList->rowCount(),
                  static_cast<long long>(probe.LongestMs()), static_cast<double>(rss) / 1024.0, lineMiB,
                  sampled.Median(), sampled.Min(), sampled.Max());
      sampled.Rest.clear();
      if (probe.LongestMs() >= 40) {
        const TStallProbe::TWhere where = probe.LongestWhere();
        std::printf("         longest stall: the window thread ran %.1f ms, waited %.1f ms for a core\n",
                    where.RunningMs, where.WaitingForCoreMs);
        for (const std::string& slow : app.Slowest(4)) std::printf("         %s\n", slow.c_str());
      }
      app.Forget();
      std::fflush(stdout);
      probe.Restart();
    }
  }
  sim.terminate();
  sim.waitForFinished(5000);
  takeOutput();
  // What is still on its way is listed before counting.
  QElapsedTimer drain;
  drain.start();
  while (listedAll < sentAll && drain.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  longestAll = std::max(longestAll, probe.LongestMs());
  probe.Stop();

  QSet<QString> names;
  int64_t files = 0;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    names.insert(QFileInfo(it.next()).fileName());
    ++files;
  }
  bool perCameraEqual = true;
  for (const auto& [from, n] : sentBy) perCameraEqual = perCameraEqual && listed[from] == n;
  const double growth = static_cast<double>(rssLast - rssMinute1) / 1024.0;
  const double beyondLines = growth - (linesLast - linesMinute1);
  const double share = rssMinute1 > 0 ? beyondLines / (static_cast<double>(rssMinute1) / 1024.0) : 0.0;
  std::printf("reads sent %lld, listed %lld%s; picture files %lld with %lld distinct names (2 per read: %s)\n",
              static_cast<long long>(sentAll), static_cast<long long>(listedAll),
              listedAll == sentAll && perCameraEqual ? " (equal, per camera too)" : " (DIFFERENT)",
              static_cast<long long>(files), static_cast<long long>(names.size()),
              files == 2 * sentAll && names.size() == files ? "equal" : "DIFFERENT");
  std::printf("longest GUI stall %lld ms (goal < 50: %s)\n", static_cast<long long>(longestAll),
              longestAll < 50 ? "met" : "NOT met");
  std::printf("memory: minute 1 %.1f MiB, minute %d %.1f MiB: %+.1f MiB, of which the lines' own cost %+.1f MiB; "
              "the rest %+.1f MiB = %+.1f%% of minute 1 (goal within 10%%: %s)\n",
              static_cast<double>(rssMinute1) / 1024.0, lastMinute, static_cast<double>(rssLast) / 1024.0, growth,
              linesLast - linesMinute1, beyondLines, 100.0 * share, std::abs(share) <= 0.10 ? "met" : "NOT met");
  const double medianShare =
      sampledMinute1.Median() > 0 ? (sampledLast.Median() - sampledMinute1.Median()) / sampledMinute1.Median() : 0.0;
  std::printf("memory less the lines, median of a minute's samples: minute 1 %.1f MiB, minute %d %.1f MiB: "
              "%+.1f%% (goal within 10%%: %s)\n",
              sampledMinute1.Median(), lastMinute, sampledLast.Median(), 100.0 * medianShare,
              std::abs(medianShare) <= 0.10 ? "met" : "NOT met");
  std::printf("the window's per-camera table: %d cameras\n", f.GridServerCameras->rowCount());
  if (!options.Shot.isEmpty()) {
    QCoreApplication::processEvents();
    f.grab().save(options.Shot);
  }
  f.close();
  return listedAll == sentAll && perCameraEqual && files == 2 * sentAll && sentAll > 0 ? 0 : 1;
}
