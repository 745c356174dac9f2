// The pictures of the user guide (docs/pictures) and a few more of windows in
// hard cases, taken of the real windows against simulated cameras on
// loopback: the main window after the first search, the dialogs, the image
// detail window, the date/time and diagnose pages, the event server with
// pushed plate reads, the progress box of a slow backup; then the device list
// of a small site with its marks, columns menu and filter, and the PC's time
// set on every listed camera. Run it on a display inside a private network
// namespace (one camera of the site lies outside the PC's subnets, and the
// PC's time is sent to it too); scripts/screenshots runs it so, under Xvfb,
// and keeps the guide's:
//
//   build/tests/gui_screenshots OUTDIR
//   build/tests/gui_screenshots --list     (the names it writes, one a line)
//
// Every picture is a grab of one window (with the tooltip or menu open over
// it), not of the screen, so it stays small. It fails when a picture it
// declares was not written.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImageWriter>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUdpSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "UDeviceGrid.h"
#include "UMessageList.h"
#include "UImage.h"
#include "UPictureBox.h"
#include "ULumidor.h"
#include "UMain.h"
#include "USelect.h"
#include "USetup.h"
#include "USimPorts.h"
#include "UZudirir.h"

namespace {

quint16 FreePort(bool tcp) {
  if (tcp) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
  }
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

// Every picture this tool writes, in the order it takes them.
const char* const Pictures[] = {
    "main_window.png",        "search_one.png",         "select_nic.png",
    "setup_dialog.png",       "image_window.png",       "image_window_info.png",
    "image_window_scrolled.png", "datetime_tab.png",    "diagnose_tab.png",
    "backup_progress.png",    "server_messages.png",    "server_long_text.png",
    "server_picture_too_large.png", "site_list.png",   "site_columns.png",
    "site_filter.png",        "site_clock_progress.png", "site_clock_summary.png",
};

QString OutFolder;
std::set<std::string> Written;

// Saves picture as name, which must be one of Pictures; PNG at its strongest
// compression.
bool Save(const char* name, const QPixmap& picture) {
  bool declared = false;
  for (const char* known : Pictures) declared = declared || std::strcmp(known, name) == 0;
  const QString file = QDir(OutFolder).filePath(QString::fromLatin1(name));
  const bool saved = declared && !picture.isNull() && picture.save(file, "PNG", 0);
  std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : declared ? "cannot save" : "undeclared",
               qPrintable(file));
  if (saved) Written.insert(name);
  return saved;
}

bool Save(const char* name, QWidget* window) { return Save(name, window ? window->grab() : QPixmap()); }

// A grab of window with the popups open over it (a tooltip, a menu), which
// are windows of their own, drawn where the user sees them.
QPixmap GrabWithPopups(QWidget& window, std::initializer_list<QWidget*> popups) {
  QPixmap shot = window.grab();
  QPainter paint(&shot);
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  for (QWidget* popup : popups) {
    if (popup && popup->isVisible()) paint.drawPixmap(popup->pos() - origin, popup->grab());
  }
  return shot;
}

QWidget* ShownToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) return w;
  }
  return nullptr;
}

// Runs step on the next modal window once it has had time to draw.
void OnNextModal(std::function<void(QWidget&)> step) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal) return;
    poll->stop();
    poll->deleteLater();
    QTimer::singleShot(500, qApp, [modal, step] {
      if (modal) step(*modal);
    });
  });
  poll->start(50);
}

// Lets queued work and painting run for ms, or until done says so.
void Settle(int ms, const std::function<bool()>& done = {}) {
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < ms && !(done && done())) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A plate read (serial number, plate, black-and-white picture) whose picture,
// a few hundred bytes, has a frame header announcing width x height.
QByteArray PlateReadAnnouncing(quint16 width, quint16 height) {
  QImage image(16, 16, QImage::Format_RGB888);
  image.fill(Qt::gray);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "jpeg").write(image);
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  QByteArray payload;
  const auto word = [](QByteArray& to, quint32 w) {
    for (int i = 0; i < 4; ++i) to.append(static_cast<char>(w >> (8 * i)));
  };
  const auto record = [&](quint32 id, const QByteArray& value) {
    word(payload, id);
    word(payload, static_cast<quint32>(value.size()));
    payload.append(value);
    while (payload.size() % 4 != 0) payload.append('\0');
  };
  QByteArray serial;
  word(serial, 210001);
  record(14017, serial);                            // SERIAL_NUMBER
  record(14003, QByteArray("AB123CD", 8));          // PLATE
  record(14020, jpeg);                              // IMAGE_BW
  QByteArray message;
  for (const quint32 w : {24u, 40000u, 0u, 0u, 0u, static_cast<quint32>(payload.size())}) word(message, w);
  return message + payload;
}

// Runs step once the next modal window has had time to draw.
void Later(int ms, std::function<void()> step) { QTimer::singleShot(ms, qApp, std::move(step)); }


// Starts dozusim with args on free ports of loopback, and says where its
// cameras are.
bool StartSim(QProcess& sim, const QStringList& args, TZudirirEndpoints& endpoints) {
  sim.setProcessChannelMode(QProcess::MergedChannels);
  sim.start(QStringLiteral(DOZUSIM_PATH),
            QStringList{QStringLiteral("--quiet"), QStringLiteral("--udp-port"), QStringLiteral("0"),
                        QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
                        QStringLiteral("0"), QStringLiteral("--broadcast"), QStringLiteral("127.255.255.255")} +
                args);
  QByteArray log;
  while (!log.contains("ready") && sim.waitForReadyRead(5000)) log += sim.readAll();
  TSimPorts ports;
  if (!log.contains("ready") || !FindPortsLine(log.toStdString(), ports)) {
    std::fprintf(stderr, "dozusim did not start: %s\n", log.constData());
    return false;
  }
  endpoints.UdpPort = ports.Udp;
  endpoints.TcpPort = ports.Tcp;
  endpoints.HttpPort = ports.Http;
  endpoints.Broadcast = "127.255.255.255";
  return true;
}

// True when the PC has no network card but loopback and the made-up pair of
// scripts/screenshots: what is sent to the site camera outside the PC's
// subnets then leaves the machine through no card.
bool InPrivateNetwork() {
  for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
    const bool madeUp = card.name() == QStringLiteral("lan0") || card.name() == QStringLiteral("lan1");
    if (!card.flags().testFlag(QNetworkInterface::IsLoopBack) && !madeUp) return false;
  }
  return true;
}

// The device list of a small site: sixteen cameras, camera 9 on camera 4's
// address and camera 12 at a factory address outside the PC's subnets, with
// the firmware and temperature columns shown; its tooltip, columns menu and
// filter; then the PC's time set on every listed camera while each camera
// takes 300 ms to set its clock: the progress box and the summary.
bool ShootSite(const QString& out) {
  if (!InPrivateNetwork()) {
    std::fprintf(stderr, "the site pictures need a private network namespace (scripts/screenshots makes one)\n");
    return false;
  }
  QProcess sim;
  TZudirirEndpoints endpoints;
  if (!StartSim(sim,
                {QStringLiteral("--cameras"), QStringLiteral("16"), QStringLiteral("--first-ip"),
                 QStringLiteral("127.0.31.11"), QStringLiteral("--camera"), QStringLiteral("9:ip=127.0.31.14"),
                 QStringLiteral("--camera"), QStringLiteral("9:bind=127.0.31.19"), QStringLiteral("--camera"),
                 QStringLiteral("12:ip=192.168.0.100"), QStringLiteral("--camera"),
                 QStringLiteral("12:bind=127.0.31.22"), QStringLiteral("--fault"),
                 QStringLiteral("delay=300@MSG_SET_DATE_TIME")},
                endpoints)) {
    return false;
  }
  TFormZudirir zudirir;
  zudirir.SetEndpoints(endpoints);
  std::unique_ptr<TFormMain> form =
      CreateForms(zudirir, nullptr, QDir(out).filePath(QStringLiteral("Lumidor-site.ini")));
  QSignalSpy ready(form.get(), &TFormMain::Ready);
  form->resize(1000, 760);
  form->show();
  if (!form->Started() && !ready.wait(10000)) return false;
  TDeviceGrid& grid = *form->GridDevices;
  for (const int column : {int(colFIRMWARE), int(colTEMPERATURE)}) grid.ColumnsMenu()->actions()[column]->setChecked(true);
  form->SplitterTop->setSizes({420, 300});
  Settle(500);

  // The conflict's tooltip on camera 4's row.
  const QRect row = grid.visualRect(grid.Sorted->index(3, colIPADDR));
  QToolTip::showText(grid.viewport()->mapToGlobal(row.center()), grid.MarkTip(3), grid.viewport());
  Settle(400);
  Save("site_list.png", GrabWithPopups(*form, {ShownToolTip()}));
  QToolTip::hideText();

  // The list's top part: the filter box, the list, and the columns menu
  // opened on the header.
  QRect top(form->PanelDevices->mapTo(form.get(), QPoint(0, 0)), form->PanelDevices->size());
  top.adjust(-6, -6, 6, 6);
  QHeaderView& header = *grid.horizontalHeader();
  grid.ColumnsMenu()->popup(header.mapToGlobal(QPoint(header.sectionViewportPosition(colHOSTNAME) + 40, 10)));
  Settle(400);
  const QRect menu(grid.ColumnsMenu()->pos() - form->mapToGlobal(QPoint(0, 0)), grid.ColumnsMenu()->size());
  Save("site_columns.png", GrabWithPopups(*form, {grid.ColumnsMenu()}).copy(top.united(menu.adjusted(0, 0, 0, 6))));
  grid.ColumnsMenu()->hide();

  form->EditFilter->setText(QStringLiteral("4.2.1187"));
  Settle(400);
  // Down to a little below the rows left.
  const QRect last = grid.visualRect(grid.Sorted->index(grid.RowCount() - 1, colSN));
  top.setBottom(std::min(top.bottom(), grid.viewport()->mapTo(form.get(), last.bottomLeft()).y() + 30));
  Save("site_filter.png", form->grab(top));
  form->EditFilter->clear();
  Settle(200);

  // The question, answered Yes; the progress box a while into the run; the
  // summary.
  bool shotProgress = false;
  QElapsedTimer progressShown, summaryShown;
  QTimer answerBoxes;
  QObject::connect(&answerBoxes, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
      if (!progressShown.isValid()) progressShown.start();
      if (!shotProgress && progressShown.elapsed() > 1500) shotProgress = Save("site_clock_progress.png", progress);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
        return;
      }
      // The summary, once it has drawn.
      if (!summaryShown.isValid()) summaryShown.start();
      if (summaryShown.elapsed() < 300) return;
      Save("site_clock_summary.png", box);
      box->accept();
    }
  });
  answerBoxes.start(100);
  form->mnuSetSiteTime->trigger();
  answerBoxes.stop();

  form.reset();
  sim.terminate();
  sim.waitForFinished(5000);
  return true;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
    for (const char* picture : Pictures) std::printf("%s\n", picture);
    return 0;
  }
  QApplication app(argc, argv);
  OutFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  const QString out = OutFolder;
  QDir().mkpath(out);

  // dozusim takes free ports and says which. Its cameras answer backups
  // slowly, for the progress box.
  QProcess sim;
  TZudirirEndpoints endpoints;
  if (!StartSim(sim, {QStringLiteral("--cameras"), QStringLiteral("3"), QStringLiteral("--fault"),
                      QStringLiteral("httpslow=3000")},
                endpoints)) {
    return 1;
  }

  TFormZudirir zudirir;
  zudirir.SetEndpoints(endpoints);
  std::unique_ptr<TFormMain> form = CreateForms(zudirir, nullptr, QDir(out).filePath(QStringLiteral("Lumidor.ini")));
  QSignalSpy ready(form.get(), &TFormMain::Ready);
  form->resize(1000, 680);
  form->show();
  if (!form->Started() && !ready.wait(10000)) return 1;
  form->btnGetImage1->click();
  if (!form->Image1->HasPicture()) {
    std::fprintf(stderr, "no picture captured\n");
    return 1;
  }
  Settle(500);
  Save("main_window.png", form.get());

  // The dialogs, each closed without a change.
  OnNextModal([](QWidget& box) {
    if (auto* input = qobject_cast<QInputDialog*>(&box)) input->setTextValue(QStringLiteral("192.168.1.10"));
    Settle(200);
    Save("search_one.png", &box);
    static_cast<QDialog&>(box).reject();
  });
  form->btnDiscoverOne->click();
  OnNextModal([](QWidget& box) {
    Save("select_nic.png", &box);
    static_cast<QDialog&>(box).reject();
  });
  form->mnuSelectNIC->trigger();

  TFormImage& image = *form->FormImage;
  OnNextModal([&](QWidget&) {
    Save("image_window.png", &image);
    image.btnShowInfo->click();
    Later(300, [&] {
      Save("image_window_info.png", &image);
      image.btnShowInfo->click();
      // Down to the plate: the strips and the plate move, the boxes stay.
      for (int notch = 0; notch < 22; ++notch) image.FormMouseWheel(-120);
      image.ScrollBox1->horizontalScrollBar()->setValue(330);
      Later(300, [&] {
        Save("image_window_scrolled.png", &image);
        image.reject();
      });
    });
  });
  form->OnImage1DblClick();

  TFormSetup& setup = *form->FormSetup;
  OnNextModal([&](QWidget&) {
    Save("setup_dialog.png", &setup);
    setup.reject();
  });
  form->OnSetupIPAddr();

  // The clock, and the diagnose page with the error log and a camera's file.
  form->PageControlSettings->setCurrentWidget(form->tsDATETIME);
  form->btnReadDateTime->click();
  Settle(300);
  Save("datetime_tab.png", form.get());
  form->PageControlSettings->setCurrentWidget(form->tsDIAGNOSE);
  form->btnGetErrors->click();
  OnNextModal([](QWidget& box) {
    if (auto* select = qobject_cast<TFormSelect*>(&box)) {
      const QList<QListWidgetItem*> ini = select->Listbox1->findItems(QStringLiteral("device.ini"), Qt::MatchExactly);
      if (!ini.isEmpty()) select->Listbox1->setCurrentItem(ini.front());
      select->accept();
    }
  });
  form->btnReadFile->click();
  Settle(300);
  Save("diagnose_tab.png", form.get());

  // A backup from a camera that answers after 3 s: the progress box.
  QTimer answerBoxes;
  QObject::connect(&answerBoxes, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* save = qobject_cast<QFileDialog*>(modal)) {
      save->selectFile(QDir(out).filePath(QStringLiteral("backup.bin")));
      static_cast<QDialog*>(save)->accept();
      Later(1500, [&] { Save("backup_progress.png", QApplication::activeModalWidget()); });
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::printf("%s\n", qPrintable(box->text()));
      box->accept();
    }
  });
  answerBoxes.start(300);
  form->btnBackup->click();
  answerBoxes.stop();

  // The event server, with a camera pushing two plate reads.
  form->PageControlSettings->setCurrentWidget(form->tsSERVER);
  // The default port, as a user sees it, when it is free.
  QTcpServer probe;
  const quint16 serverPort = probe.listen(QHostAddress::Any, 32000) ? 32000 : FreePort(true);
  probe.close();
  form->EditServerPort->setText(QString::number(serverPort));
  form->btnServerStart->click();
  QProcess pusher;
  pusher.setProcessChannelMode(QProcess::MergedChannels);
  pusher.start(QStringLiteral(DOZUSIM_PATH),
               {QStringLiteral("--cameras"), QStringLiteral("1"), QStringLiteral("--quiet"),
                QStringLiteral("--udp-port"), QStringLiteral("0"), QStringLiteral("--tcp-port"), QStringLiteral("0"),
                QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--first-ip"),
                QStringLiteral("127.0.0.12"), QStringLiteral("--first-serial"), QStringLiteral("210002"),
                QStringLiteral("--push"), QStringLiteral("127.0.0.1:%1").arg(serverPort),
                QStringLiteral("--push-count"), QStringLiteral("2"), QStringLiteral("--push-interval"),
                QStringLiteral("700")});
  const TMessageListModel& messages = *form->MessageList;
  int afterFirst = 0;
  Settle(8000, [&] {
    if (afterFirst == 0 && messages.rowCount() > 0) afterFirst = messages.rowCount();
    return afterFirst > 0 && messages.rowCount() >= 2 * afterFirst;
  });
  Settle(500);
  Save("server_messages.png", form.get());
  pusher.terminate();
  pusher.waitForFinished(5000);

  // A camera pushes 200 kB of text: its lines show their start and size.
  form->resize(1270, 900);
  form->btnServerClear->click();
  QTcpSocket camera;
  camera.connectToHost(QHostAddress::LocalHost, serverPort);
  if (!camera.waitForConnected(3000)) return 1;
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + " of a camera's long text\r\n";
  camera.write(text.data(), static_cast<qint64>(text.size()));
  Settle(2000);
  Save("server_long_text.png", form.get());

  // A plate read whose black-and-white picture announces 20000 x 20000
  // pixels: listed as a line that says so, not decoded.
  camera.write(PlateReadAnnouncing(20000, 20000));
  Settle(1000);
  Save("server_picture_too_large.png", form.get());

  form.reset();
  sim.terminate();
  sim.waitForFinished(5000);
  if (!ShootSite(out)) std::fprintf(stderr, "the site pictures were not taken\n");
  int missing = 0;
  for (const char* picture : Pictures) {
    if (Written.count(picture) == 0) {
      std::fprintf(stderr, "not written: %s\n", picture);
      ++missing;
    }
  }
  return missing == 0 ? 0 : 1;
}
