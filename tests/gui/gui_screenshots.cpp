// Screenshots of the image detail window and the network setup dialog as a
// user sees them: a simulated camera on loopback, a real capture, the real
// (modal) windows. Run it on a display, e.g. under xvfb-run:
//
//   xvfb-run -s "-screen 0 1280x1024x24" build/tests/gui_screenshots OUTDIR
//
// It writes OUTDIR/image_window.png, image_window_info.png,
// image_window_scrolled.png and setup_dialog.png, each a grab of the screen
// while the window is open; server_long_text.png, the message list with a
// camera's long text; server_picture_too_large.png, the line of a pushed
// picture beyond the size limit; and backup_progress.png, the progress box of
// a backup from a camera that answers slowly.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageWriter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <string>

#include "UImage.h"
#include "UPictureBox.h"
#include "ULumidor.h"
#include "UMain.h"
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

bool SaveScreen(const QString& file) {
  const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
  std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save", qPrintable(file));
  return saved;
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

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(out);

  // dozusim takes free ports and says which.
  QProcess sim;
  sim.setProcessChannelMode(QProcess::MergedChannels);
  sim.start(QStringLiteral(DOZUSIM_PATH),
            {QStringLiteral("--cameras"), QStringLiteral("1"), QStringLiteral("--quiet"), QStringLiteral("--udp-port"),
             QStringLiteral("0"), QStringLiteral("--tcp-port"), QStringLiteral("0"),
             QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--broadcast"),
             QStringLiteral("127.255.255.255"), QStringLiteral("--fault"), QStringLiteral("httpslow=3000")});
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
  QSignalSpy ready(form.get(), &TFormMain::Ready);
  form->show();
  if (!form->Started() && !ready.wait(10000)) return 1;
  form->btnGetImageClick(0);
  if (!form->Image1->HasPicture()) {
    std::fprintf(stderr, "no picture captured\n");
    return 1;
  }

  int failures = 0;
  TFormImage& image = *form->FormImage;
  Later(700, [&] {
    failures += !SaveScreen(QDir(out).filePath(QStringLiteral("image_window.png")));
    image.btnShowInfo->click();
    Later(300, [&] {
      failures += !SaveScreen(QDir(out).filePath(QStringLiteral("image_window_info.png")));
      image.btnShowInfo->click();
      // Down to the plate: the strips and the plate move, the boxes stay.
      for (int notch = 0; notch < 22; ++notch) image.FormMouseWheel(-120);
      Later(300, [&] {
        failures += !SaveScreen(QDir(out).filePath(QStringLiteral("image_window_scrolled.png")));
        image.reject();
      });
    });
  });
  form->OnImage1DblClick();

  TFormSetup& setup = *form->FormSetup;
  Later(500, [&] {
    failures += !SaveScreen(QDir(out).filePath(QStringLiteral("setup_dialog.png")));
    setup.reject();
  });
  form->OnSetupIPAddr();

  // A camera pushes 200 kB of text: its lines show their start and size.
  form->resize(1270, 900);
  const quint16 serverPort = FreePort(true);
  form->EditServerPort->setText(QString::number(serverPort));
  form->btnServerStartClick();
  QTcpSocket camera;
  camera.connectToHost(QHostAddress::LocalHost, serverPort);
  if (!camera.waitForConnected(3000)) return 1;
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + " of a camera's long text\r\n";
  camera.write(text.data(), static_cast<qint64>(text.size()));
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  failures += !SaveScreen(QDir(out).filePath(QStringLiteral("server_long_text.png")));

  // A plate read whose black-and-white picture announces 20000 x 20000
  // pixels: listed as a line that says so, not decoded.
  camera.write(PlateReadAnnouncing(20000, 20000));
  wait.restart();
  while (wait.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  failures += !SaveScreen(QDir(out).filePath(QStringLiteral("server_picture_too_large.png")));

  // A backup from a camera that answers after 3 s: the progress box.
  QTimer answerBoxes;
  QObject::connect(&answerBoxes, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* save = qobject_cast<QFileDialog*>(modal)) {
      save->selectFile(QDir(out).filePath(QStringLiteral("backup.bin")));
      static_cast<QDialog*>(save)->accept();
      Later(1500, [&] { failures += !SaveScreen(QDir(out).filePath(QStringLiteral("backup_progress.png"))); });
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::printf("%s\n", qPrintable(box->text()));
      box->accept();
    }
  });
  answerBoxes.start(300);
  form->btnBackupClick();
  answerBoxes.stop();

  form.reset();
  sim.terminate();
  sim.waitForFinished(5000);
  return failures == 0 ? 0 : 1;
}
