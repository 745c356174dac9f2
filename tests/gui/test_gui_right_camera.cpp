// Lumidor acts on the camera the installer picked, and on no other: against
// simulated cameras that answer a search one after another, the device list
// stays true while replies keep arriving after a click and while cameras push
// to the event server; files and settings read from one camera are not
// written to another; a camera that connects while a question is open does
// not redirect the command that asked it.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "TSimSuite.h"
#include "TTestMessages.h"
#include "TUserInput.h"
#include "UEventServer.h"
#include "UImage.h"
#include "UNumberEdit.h"
#include "USelect.h"
#include "USetup.h"

namespace {

constexpr int Cameras = 5;

// Camera n answers a search (n - 1) * 3 polls after camera 1, so a search
// still listens for twelve polls after the first row shows (it listens nine
// past each reply). Camera 1 keeps its plate search window in pixels, the
// others in percent.
QStringList SimOptions() {
  QStringList options;
  for (int n = 2; n <= Cameras; ++n) {
    options << QStringLiteral("--fault")
            << QStringLiteral("%1:delay=%2@4096").arg(n).arg((n - 1) * 3 * SimTimes.UdpPoll.count());
  }
  return options + QStringList{QStringLiteral("--camera"), QStringLiteral("1:search_window=pixels"),
                               QStringLiteral("--first-serial"), QStringLiteral("620001"),
                               QStringLiteral("--reboot-time"), QStringLiteral("0.3")};
}

// A row as the list shows it, every column, DHCP as 0 or 1.
// What a row says of the camera's identity and network; the state columns
// (temperature, uptime, ...) change on their own.
QStringList RowTexts(const TDeviceGrid& grid, int row) {
  QStringList cells;
  for (int c = 0; c <= colDESCRIPTION; ++c) {
    cells.append(c == colDHCP ? QString::number(grid.Checked(row)) : grid.Cell(c, row));
  }
  return cells;
}

QList<QStringList> AllRows(const TDeviceGrid& grid) {
  QList<QStringList> rows;
  for (int row = 0; row < grid.RowCount(); ++row) rows.append(RowTexts(grid, row));
  return rows;
}

void ClickRow(TDeviceGrid& grid, int row) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.Sorted->index(row, colIPADDR)).center());
}

TTestCamera CameraOfRow(const QStringList& cells) {
  TTestCamera camera;
  camera.SerialNumber = cells[colSN].toInt();
  camera.Dhcp = cells[colDHCP] == QStringLiteral("1");
  camera.Ip = cells[colIPADDR].toStdString();
  camera.Netmask = cells[colNETMASK].toStdString();
  camera.Gateway = cells[colGATEWAY].toStdString();
  camera.Mac = cells[colMACADDR].toStdString();
  camera.HostName = cells[colHOSTNAME].toStdString();
  camera.Description = cells[colDESCRIPTION].toStdString();
  return camera;
}

// A camera that connects to the event server from its own address.
class TPusher {
public:
  bool Connect(const QString& address, quint16 port) {
    if (!Socket.bind(QHostAddress(address), 0)) return false;
    Socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return Socket.waitForConnected(3000);
  }
  void Send(const std::vector<uint8_t>& bytes) {
    Socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    while (Socket.bytesToWrite() > 0 && Socket.waitForBytesWritten(3000)) {
    }
  }
  QTcpSocket Socket;
};

TScriptedPrompts::TDialogAction ChooseFile(const QString& name) {
  return [name](QDialog& dialog) {
    auto& select = static_cast<TFormSelect&>(dialog);
    const auto found = select.Listbox1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return;
    select.Listbox1->setCurrentItem(found.first());
    select.btnOK->click();
  };
}

}  // namespace

class TestRightCamera : public QObject, public TSimSuite {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void repliesAfterAClickKeepTheirOwnValues();
  void pushedDeviceInfoLeavesTheSelectedCameraAlone();
  void connectionSelectsTheWholeAddressOnly();
  void fileOfOneCameraIsNotWrittenToAnother();
  void settingsOfOneCameraAreNotAppliedToAnother();
  void cameraConnectingDuringAQuestionDoesNotRedirectTheCommand();

private:
  quint16 ServerPort();
  // The list after the first search, when nobody had clicked yet.
  QList<QStringList> Listed;
  QTemporaryDir Files;
};

void TestRightCamera::initTestCase() {
  QVERIFY(Start(QStringLiteral("127.0.12.11"), Cameras, SimOptions()));
  Listed = AllRows(*Form().GridDevices);
  QCOMPARE(Listed.size(), Cameras);
  QStringList macs;
  for (int n = 1; n <= Cameras; ++n) {
    QCOMPARE(Listed[n - 1][colIPADDR], Sim->Address(n));
    macs.append(Listed[n - 1][colMACADDR]);
  }
  macs.removeDuplicates();
  QCOMPARE(macs.size(), Cameras);
}

void TestRightCamera::init() {
  Forget();
  // A test that failed may leave the list wrong; the next one starts true.
  if (AllRows(*Form().GridDevices) != Listed) Form().tbnDiscover->click();
}

void TestRightCamera::cleanupTestCase() { Stop(); }

quint16 TestRightCamera::ServerPort() {
  if (!Form().ServerActive()) {
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    Form().EditServerPort->setText(QString::number(port));
    Form().btnServerStart->click();
  }
  return Form().Server->Port();
}

// The installer clicks the first row as soon as it shows; four cameras
// answer after that. Every row is written from its own reply, and the
// commands on a later row go to that row's camera.
void TestRightCamera::repliesAfterAClickKeepTheirOwnValues() {
  TDeviceGrid& grid = *Form().GridDevices;
  bool clickedWhileListening = false;
  const auto firstRow = connect(grid.Rows, &QStandardItemModel::rowsInserted, this, [&] {
    if (grid.RowCount() != 1) return;
    QTimer::singleShot(0, this, [&] {
      clickedWhileListening = Form().ExchangeRunning();
      ClickRow(grid, 0);
    });
  });
  int selections = 0;
  const auto selected = connect(&grid, &TDeviceGrid::SelectCell, this, [&](int, int row) { selections += row >= 0; });
  Form().tbnDiscover->click();
  disconnect(firstRow);
  disconnect(selected);
  QVERIFY(clickedWhileListening);
  QCOMPARE(AllRows(grid), Listed);
  QCOMPARE(grid.SelectedRow(), 0);
  // The rows sorted in below the selected one did not count as selecting.
  QCOMPARE(selections, 1);
  QCOMPARE(Form().CurrentDevice.IpAddress, Host(1));

  ClickRow(grid, Cameras - 1);
  const QStringList last = Listed[Cameras - 1];
  TDeviceInfo setup;
  Prompts().InDialog([&](QDialog& dialog) { setup = static_cast<TFormSetup&>(dialog).Device; });
  Form().tbnSetupIP->click();
  QCOMPARE(QString::fromStdString(setup.MacAddress), last[colMACADDR]);
  QCOMPARE(QString::fromStdString(setup.IpAddress), last[colIPADDR]);
  QCOMPARE(QString::fromStdString(setup.HostName), last[colHOSTNAME]);

  std::string pinged;
  const auto launchPing = Form().LaunchPing;
  Form().LaunchPing = [&](const std::string& host, std::string&) {
    pinged = host;
    return true;
  };
  Form().tbnPing->click();
  Form().LaunchPing = launchPing;
  QCOMPARE(pinged, Host(Cameras));

  const QString camera = QStringLiteral("cam %1 [").arg(Cameras);
  Sim->ForgetLog();
  Form().tbnGetImage->click();
  QVERIFY(Sim->WaitForLog(QStringLiteral("MSG_GET_IMAGE(25166)")));
  Prompts().Answer("Confirm", {true, {}});
  Form().tbnReboot->click();
  QVERIFY(Sim->WaitForLog(QStringLiteral("MSG_REBOOT(4098)")));
  for (const QString& request : Sim->LogWith(QStringLiteral(" <- "))) {
    QVERIFY2(request.contains(camera), qPrintable(request));
  }
  QVERIFY(Sim->WaitForLog(QStringLiteral("back after reboot")));
}

// Camera 2 connects (its row is selected), the installer picks camera 1, and
// camera 2 pushes device information about itself, renamed, and about a
// camera behind it that the list does not hold yet.
void TestRightCamera::pushedDeviceInfoLeavesTheSelectedCameraAlone() {
  TDeviceGrid& grid = *Form().GridDevices;
  TPusher pusher;
  QVERIFY(pusher.Connect(Sim->Address(2), ServerPort()));
  QTRY_COMPARE(grid.SelectedRow(), 1);
  ClickRow(grid, 0);

  TTestCamera renamed = CameraOfRow(Listed[1]);
  renamed.HostName = "renamed";
  TTestCamera behind{620999, "127.0.12.99", "255.255.0.0", "127.0.12.254", "02-00-00-62-09-99", "behind", "other"};
  pusher.Send(DeviceInfoReply(renamed));
  pusher.Send(DeviceInfoReply(behind));
  QTRY_COMPARE(grid.RowCount(), Cameras + 1);

  QList<QStringList> expected = Listed;
  expected[1][colHOSTNAME] = QStringLiteral("renamed");
  expected.append({"620999", "0", "127.0.12.99", "255.255.0.0", "127.0.12.254", "02-00-00-62-09-99", "behind", "other"});
  QCOMPARE(AllRows(grid), expected);
  QCOMPARE(RowTexts(grid, grid.SelectedRow()), Listed[0]);
  const TDeviceInfo& d = Form().CurrentDevice;
  QCOMPARE(QStringList({QString::number(d.SerialNumber), QString::fromStdString(d.IpAddress),
                        QString::fromStdString(d.MacAddress), QString::fromStdString(d.HostName),
                        QString::fromStdString(d.Description)}),
           QStringList({Listed[0][colSN], Listed[0][colIPADDR], Listed[0][colMACADDR], Listed[0][colHOSTNAME],
                        Listed[0][colDESCRIPTION]}));
  // The next search lists the cameras as they are.
  Form().tbnDiscover->click();
  QCOMPARE(AllRows(grid), Listed);
}

// A peer at 127.0.12.1 is not the camera at 127.0.12.11.
void TestRightCamera::connectionSelectsTheWholeAddressOnly() {
  TDeviceGrid& grid = *Form().GridDevices;
  ClickRow(grid, 2);
  TPusher stranger;
  QVERIFY(stranger.Connect(QStringLiteral("127.0.12.1"), ServerPort()));
  QTRY_COMPARE(Form().lblServerStatus->text(), QStringLiteral("Connected to 127.0.12.1"));
  QCOMPARE(grid.SelectedRow(), -1);
  QVERIFY(!Form().tbnReboot->isEnabled());
  TPusher camera;
  QVERIFY(camera.Connect(Sim->Address(1), ServerPort()));
  QTRY_COMPARE(grid.SelectedRow(), 0);
}

// device.ini and the error log of camera 1, then camera 2 is selected.
void TestRightCamera::fileOfOneCameraIsNotWrittenToAnother() {
  QVERIFY(SelectCamera(1));
  Form().btnGetErrors->click();
  QVERIFY(!Form().MemoErrors->toPlainText().isEmpty());
  Prompts().InDialog(ChooseFile(QStringLiteral("device.ini")));
  Form().btnReadFile->click();
  QVERIFY(Form().MemoFile->toPlainText().contains(QStringLiteral("IP=") + Sim->Address(1)));

  const std::string before = CameraFile(2, "device.ini");
  QVERIFY(SelectCamera(2));
  QCOMPARE(Form().MemoFile->toPlainText(), QString());
  QCOMPARE(Form().MemoErrors->toPlainText(), QString());
  Prompts().Answer("Confirm", {true, {}});
  Prompts().Answer("Confirm", {true, {}});
  Sim->ForgetLog();
  Form().btnWriteFile->click();
  QCOMPARE(Prompts().TextsOf("MessageBox"),
           QStringList{QStringLiteral("Error: device.ini came from camera %1 (%2), not from camera %3 (%4); "
                                      "nothing was written")
                           .arg(Listed[0][colSN], Listed[0][colMACADDR], Listed[1][colSN], Listed[1][colMACADDR])});
  QCOMPARE(Prompts().TextsOf("Confirm"), QStringList());
  QCOMPARE(Sim->LogWith(QStringLiteral(" <- ")), QStringList());
  QCOMPARE(CameraFile(2, "device.ini"), before);
}

// Camera 1's plate search window, read at its capture, shown over a picture
// without camera information while camera 2 is selected.
void TestRightCamera::settingsOfOneCameraAreNotAppliedToAnother() {
  QVERIFY(SelectCamera(1));
  Form().btnGetImageClick(0);
  const TSearchWindow window = Form().CurrentDevice.SearchWindow;
  QVERIFY(!window.Percent);
  QVERIFY(SelectCamera(2));
  const QString picture = Files.filePath(QStringLiteral("plain.jpg"));
  QFile file(picture);
  const std::vector<uint8_t> jpeg = TestJpeg(64, 48);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
  file.close();
  Prompts().Answer("OpenFile", {true, picture});
  Form().mnuFileOpen->trigger();

  TFormImage& f = *Form().FormImage;
  bool stayed = false;
  Prompts().InDialog([&](QDialog& dialog) {
    QCOMPARE(f.SavedWindow, window);
    TypeAndLeave(dialog, f.EditCSLMaxX, QStringLiteral("50"));
    QVERIFY(f.btnApply->isEnabled());
    Sim->ForgetLog();
    f.btnApply->click();
    stayed = dialog.isVisible();
  });
  Form().OnImage1DblClick();
  QVERIFY(stayed);
  QCOMPARE(Prompts().TextsOf("MessageBox"),
           QStringList{QStringLiteral("Error: the plate locator settings came from camera %1 (%2), not from "
                                      "camera %3 (%4); nothing was written")
                           .arg(Listed[0][colSN], Listed[0][colMACADDR], Listed[1][colSN], Listed[1][colMACADDR])});
  QCOMPARE(Sim->LogWith(QStringLiteral(" <- ")), QStringList());
}

// Camera 2 connects while "Write file" asks its question: the file still
// goes to camera 1, where it was read, and so does the reboot.
void TestRightCamera::cameraConnectingDuringAQuestionDoesNotRedirectTheCommand() {
  QVERIFY(SelectCamera(1));
  Prompts().InDialog(ChooseFile(QStringLiteral("io_cfg.ini")));
  Form().btnReadFile->click();
  const QString text = Form().MemoFile->toPlainText();
  QVERIFY(!text.isEmpty());
  const quint16 port = ServerPort();
  TPusher pusher;
  Prompts().Answer("Confirm", {true, {}, [&] {
                                 QVERIFY(pusher.Connect(Sim->Address(2), port));
                                 QTRY_COMPARE(Form().GridDevices->SelectedRow(), 1);
                               }});
  Prompts().Answer("Confirm", {true, {}});
  Sim->ForgetLog();
  Form().btnWriteFile->click();
  QCOMPARE(Prompts().TextsOf("MessageBox"), QStringList());
  QCOMPARE(Prompts().TextsOf("Confirm"),
           (QStringList{"Write file io_cfg.ini ?", "File io_cfg.ini written. Reboot now?"}));
  QVERIFY(Sim->WaitForLog(QStringLiteral("MSG_REBOOT(4098)")));
  const QStringList requests = Sim->LogWith(QStringLiteral(" <- "));
  QCOMPARE(requests.size(), 2);
  for (const QString& request : requests) QVERIFY2(request.contains(QStringLiteral("cam 1 [")), qPrintable(request));
  QVERIFY2(requests[0].contains(QStringLiteral("MSG_WRITE_FILE(4120)")), qPrintable(requests[0]));
  QVERIFY(Sim->WaitForLog(QStringLiteral("back after reboot")));
  QCOMPARE(QString::fromStdString(CameraFile(1, "io_cfg.ini")), text.split('\n').join(QStringLiteral("\r\n")));
}

QTEST_MAIN(TestRightCamera)
#include "test_gui_right_camera.moc"
