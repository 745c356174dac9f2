// The event server's message list at a million lines: how fast lines are
// appended while the list follows them, what a scroll to the end and a full
// repaint cost, and the memory a line takes, each at several sizes so that
// growth with the number of lines would show.
//
// The window is the real one, shown on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Lines go in as the dispatcher adds them,
// shaped like the records of a plate read from ten cameras, a thousand per
// turn of the event loop (the list scrolls once per turn).
//
//   bench_longlist [--lines 1000000] [--shot FILE]
//
// --shot saves a picture of the window at the end, scrolled up from the last
// line with lines come in since ("N new").

#include <QApplication>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "TServerBenchKit.h"
#include "UMessageList.h"

namespace {

struct TRecordShape {
  const char* Type;
  const char* Value;
};

// The records of a plate read as they are listed.
const TRecordShape Shapes[] = {
    {"SERIAL_NUMBER", "210001"}, {"NETBIOSNAME", "DOZU-1"},  {"DATE", "2015-03-07"}, {"TIME", "09:05:03.250"},
    {"TRANSIT_ID", ""},          {"PLATE", "AB101CD"},       {"PLATE_STRING", "AB101CD"}, {"DIRECTION", "I"},
    {"NREAD", "3"},              {"OCR_SCORE", "87"},        {"SPEED", "54"},         {"CLASS", "1"},
    {"CLASS_STRING", "CAR"},     {"STATE", "APPROACHING"},   {"PLATE_MIN_X", "426"},  {"PLATE_MIN_Y", "480"},
    {"PLATE_MAX_X", "746"},      {"PLATE_MAX_Y", "560"},
    {"IMAGE_BW", "/home/installer/pictures/20150307/DOZU-1_20150307_090503_AB101CD_BW.jpg"},
    {"IMAGE_COL", "/home/installer/pictures/20150307/DOZU-1_20150307_090503_AB101CD_COL.jpg"},
};

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int64_t total = 1000000;
  QString shot;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--lines") && i + 1 < args.size()) {
      total = args[++i].toLongLong();
    } else if (args[i] == QLatin1String("--shot") && i + 1 < args.size()) {
      shot = args[++i];
    } else {
      std::fprintf(stderr, "usage: bench_longlist [--lines 1000000] [--shot FILE]\n");
      return 2;
    }
  }

  TBenchWindow window;
  if (!window.Open(false)) return 1;
  TFormMain& f = window.Form();
  f.resize(1280, 900);
  f.PageControlSettings->setCurrentWidget(f.tsSERVER);
  QCoreApplication::processEvents();
  TMessageListView& view = *f.ListViewMsgRx;
  QScrollBar& bar = *view.verticalScrollBar();

  std::printf("message list, %lld lines appended 1000 per turn of the event loop, list following\n",
              static_cast<long long>(total));
  std::printf("%10s %14s %14s %12s %12s %12s %14s\n", "lines", "append/s", "turn p99 ms", "to end ms",
              "repaint ms", "window ms", "RSS MiB");
  const long startKiB = ResidentMemoryKiB();
  const std::vector<int64_t> marks = {10000, 100000, 250000, 500000, 750000, 1000000, 2000000, 5000000};
  int64_t added = 0;
  uint32_t transit = 0;
  QElapsedTimer span;
  span.start();
  int64_t spanStart = 0;
  std::vector<double> turns;
  for (int64_t mark : marks) {
    if (mark > total) break;
    while (added < mark) {
      QElapsedTimer turn;
      turn.start();
      for (int i = 0; i < 1000 && added < mark; ++i, ++added) {
        const size_t at = static_cast<size_t>(added) % std::size(Shapes);
        const TRecordShape& shape = Shapes[at];
        if (at == 0) ++transit;
        const std::string from = "127.0.0." + std::to_string(11 + transit % 10);
        const std::string value = shape.Value[0] ? std::string(shape.Value) : std::to_string(transit);
        f.AddMessageLine(from, shape.Type, value, value.size());
      }
      QCoreApplication::processEvents();
      turns.push_back(Ms(turn));
    }
    const double appendRate = static_cast<double>(added - spanStart) * 1000.0 / static_cast<double>(span.elapsed());
    std::sort(turns.begin(), turns.end());
    const double p99 = turns[static_cast<size_t>(0.99 * static_cast<double>(turns.size() - 1))];
    turns.clear();
    // From the top to the last line, painted.
    view.scrollToTop();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    view.scrollToBottom();
    view.viewport()->repaint();
    const double toEnd = Ms(t);
    const bool atEnd = bar.value() == bar.maximum();
    t.restart();
    view.viewport()->repaint();
    const double repaint = Ms(t);
    t.restart();
    f.repaint();
    const double whole = Ms(t);
    std::printf("%10lld %14.0f %14.2f %12.2f %12.2f %12.2f %14.1f%s\n", static_cast<long long>(added), appendRate, p99,
                toEnd, repaint, whole, static_cast<double>(ResidentMemoryKiB()) / 1024.0, atEnd ? "" : "  (NOT at end)");
    std::fflush(stdout);
    span.restart();
    spanStart = added;
  }
  const TMessageLines& lines = f.MessageList->Lines();
  const double perLine = static_cast<double>(ResidentMemoryKiB() - startKiB) * 1024.0 / static_cast<double>(added);
  const double values = static_cast<double>(lines.ValueMemory()) / static_cast<double>(added);
  std::printf("memory: %.1f bytes a line in all (RSS growth / lines); stated: %zu bytes of record + 8 of the view's "
              "row + the value's own bytes (here %.1f on average, packed in blocks)\n",
              perLine, TMessageLines::LineBytes, values);
  if (!shot.isEmpty()) {
    bar.setValue(bar.maximum() - 40 * view.verticalHeader()->defaultSectionSize());
    for (int i = 0; i < 37; ++i) f.AddMessageLine("127.0.0.11", "PLATE", "AB" + std::to_string(100 + i) + "CD", 7);
    QCoreApplication::processEvents();
    f.grab().save(shot);
  }
  f.close();
  return 0;
}
