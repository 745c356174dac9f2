// Screenshots of the device list of a site as a user sees it: thirty
// simulated cameras, two of them on one address and one at a factory address
// outside the PC's subnets, with the state columns shown; the progress box of
// "Set PC time on all listed cameras..." while cameras answer slowly, and its
// summary after Cancel. Run it on a display in a network namespace of its own
// (the PC then has loopback only):
//
//   unshare -n sh -c 'ip link set lo up &&
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/site_screenshots OUTDIR'
//
// It writes OUTDIR/site-list.png, site-progress.png and site-summary.png.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

#include "ULumidor.h"
#include "UMain.h"
#include "USimPorts.h"
#include "UZudirir.h"

namespace {

bool SaveScreen(const QString& file) {
  const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
  std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save", qPrintable(file));
  return saved;
}

void Later(int ms, std::function<void()> step) { QTimer::singleShot(ms, qApp, std::move(step)); }

template <class T>
T* Open() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(out);

  QProcess sim;
  sim.setProcessChannelMode(QProcess::MergedChannels);
  sim.start(QStringLiteral(DOZUSIM_PATH),
            {QStringLiteral("--cameras"), QStringLiteral("30"), QStringLiteral("--quiet"),
             QStringLiteral("--first-ip"), QStringLiteral("127.0.31.11"), QStringLiteral("--udp-port"),
             QStringLiteral("0"), QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
             QStringLiteral("0"), QStringLiteral("--camera"), QStringLiteral("2:ip=127.0.31.11"),
             QStringLiteral("--camera"), QStringLiteral("2:bind=127.0.31.12"), QStringLiteral("--camera"),
             QStringLiteral("5:ip=192.168.0.100"), QStringLiteral("--camera"), QStringLiteral("5:bind=127.0.31.15"),
             QStringLiteral("--fault"), QStringLiteral("delay=300@26010")});
  QByteArray log;
  while (!log.contains("ready") && sim.waitForReadyRead(5000)) log += sim.readAll();
  TSimPorts ports;
  if (!log.contains("ready") || !FindPortsLine(log.toStdString(), ports)) {
    std::fprintf(stderr, "dozusim did not start: %s\n", log.constData());
    return 1;
  }
  TZudirirEndpoints endpoints;
  endpoints.UdpPort = ports.Udp;
  endpoints.TcpPort = ports.Tcp;
  endpoints.HttpPort = ports.Http;
  endpoints.Broadcast = "127.255.255.255";

  TFormZudirir zudirir;
  zudirir.SetEndpoints(endpoints);
  std::unique_ptr<TFormMain> form = CreateForms(zudirir, nullptr, QDir(out).filePath(QStringLiteral("Lumidor.ini")));
  form->resize(1150, 720);
  form->move(20, 20);
  QSignalSpy ready(form.get(), &TFormMain::Ready);
  form->show();
  if (!form->Started() && !ready.wait(10000)) return 1;
  TDeviceGrid& grid = *form->GridDevices;
  for (int c : {int(colFIRMWARE), int(colTEMPERATURE), int(colUPTIME)}) grid.ColumnsMenu()->actions()[c]->setChecked(true);
  form->SplitterTop->setSizes({290, 380});
  grid.SelectRow(5);
  grid.scrollToTop();

  int failures = 0;
  // The list with its marks, and the tooltip of a conflicting row.
  const QRect row = grid.visualRect(grid.Sorted->index(1, colIPADDR));
  QToolTip::showText(grid.viewport()->mapToGlobal(row.center()), grid.MarkTip(1), grid.viewport());
  Later(400, [&] {
    failures += !SaveScreen(QDir(out).filePath(QStringLiteral("site-list.png")));
    QToolTip::hideText();
    form->mnuSetSiteTime->trigger();
  });
  // The question: Yes.
  Later(900, [&] {
    if (auto* box = Open<QMessageBox>()) box->button(QMessageBox::Yes)->click();
  });
  // The progress box while cameras answer, then Cancel.
  Later(2500, [&] {
    failures += !SaveScreen(QDir(out).filePath(QStringLiteral("site-progress.png")));
    if (auto* progress = Open<QProgressDialog>()) progress->cancel();
  });
  // The summary.
  Later(4500, [&] {
    failures += !SaveScreen(QDir(out).filePath(QStringLiteral("site-summary.png")));
    if (auto* box = Open<QMessageBox>()) box->button(QMessageBox::Ok)->click();
    form->close();
    app.quit();
  });
  app.exec();
  sim.terminate();
  sim.waitForFinished(3000);
  return failures;
}
