#pragma once
// What the event server benchmarks share: Lumidor's main window built as the
// program builds it with its event server listening on loopback, prompts
// that answer nothing, camera-sized plate reads, a stall probe on the GUI
// thread and the process's memory.

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UEventServer.h"
#include "UMain.h"
#include "UPrompts.h"
#include "UZudirir.h"

using TBytes = std::vector<uint8_t>;

// Prompts that answer nothing and print what the window would have shown.
class TQuietPrompts : public TPrompts {
public:
  void MessageBox(const QString& text) override { Print("message", text); }
  void Information(const QString& text) override { Print("information", text); }
  bool Confirm(const QString& text) override { return Print("confirm", text), false; }
  void ErrorBox(const QString& message) override { Print("error", message); }
  bool InputBox(const QString&, const QString&, QString&) override { return false; }
  bool OpenFile(const TFileDialogSpec&, QString&) override { return false; }
  bool SaveFile(const TFileDialogSpec&, QString&) override { return false; }
  bool SelectFolder(const QString&, const QString&, QString&) override { return false; }
  int ExecDialog(QDialog&) override { return 0; }
  void OpenUrl(const QString&) override {}
  bool Progress(const QString& caption, const std::function<bool(QString& text)>& poll) override;
  int Shown = 0;

private:
  void Print(const char* kind, const QString& text);
};

// Lumidor with its event server listening on a free loopback port. Its one
// search stays on loopback and finds nobody.
struct TBenchWindow {
  // hidden: the window is not shown (nothing painted).
  bool Open(bool hidden);
  TFormMain& Form() { return *Window; }

  QTemporaryDir Dir;
  TFormZudirir Zudirir;
  TQuietPrompts* Prompts = nullptr;  // owned by the window
  std::unique_ptr<TFormMain> Window;
  quint16 Port = 0;
};

// A MSG_TRANSIT message of twenty records with both pictures (a 1280x960
// black-and-white and an 800x600 colour JPEG with their information blocks),
// as camera n sends it, and the offset of its TRANSIT_ID value.
struct TTransit {
  TBytes Bytes;
  size_t TransitIdAt = 0;
  void SetTransitId(uint32_t id);
};
TTransit BuildTransit(int camera);
// A plate read of a few records whose two pictures are a few hundred bytes
// each, with frame headers that announce width x height pixels.
TBytes AnnouncingTransit(int camera, uint16_t width, uint16_t height);

// How late a 5 ms timer on the GUI thread comes: how long that thread was
// held by other work.
class TStallProbe {
public:
  static constexpr int PeriodMs = 5;
  TStallProbe();
  void Start();
  void Stop() { Timer.stop(); }
  // Forgets what was measured so far (a new phase of a run).
  void Restart();
  int64_t LongestMs() const { return Longest; }
  int64_t LongestAtMs() const { return LongestAt; }
  // The lateness at fraction p (0..1) of the sorted ticks.
  int64_t Percentile(double p) const;
  int64_t Ticks() const { return static_cast<int64_t>(Lateness.size()); }
  int64_t TicksOver(int64_t ms) const;
  // Where the GUI thread was during the longest stall, from the kernel's
  // account of it (Linux): running, waiting for a core, or neither (asleep
  // or blocked: on a lock, a page, a file).
  struct TWhere {
    double RunningMs = 0, WaitingForCoreMs = 0;
  };
  TWhere LongestWhere() const { return LongestSched; }

private:
  TWhere SchedNow() const;
  QTimer Timer;
  QElapsedTimer SinceTick, Clock;
  std::vector<int64_t> Lateness;
  int64_t Longest = 0, LongestAt = 0;
  TWhere LastSched, LongestSched;
};

// The application, timing every event it delivers on the GUI thread: what
// held that thread longest, by receiver class and event type. Events
// delivered inside others (a window's paint sends its children theirs) are
// timed on their own too.
class TBenchApplication : public QApplication {
public:
  TBenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
  // The n slowest kinds of event, longest first: "TPictureBox Paint: longest
  // 21 ms, 14 over 10 ms".
  std::vector<std::string> Slowest(size_t n) const;
  void Forget() { Kinds.clear(); }

private:
  struct TKind {
    int64_t LongestUs = 0;
    int64_t Over10Ms = 0;
  };
  std::map<std::pair<std::string, int>, TKind> Kinds;
};

quint16 FreePort(bool udp);
// The process's peak resident memory so far, and its resident memory now.
long PeakMemoryKiB();
long ResidentMemoryKiB();
