// The main window against dozusim, the simulated cameras: the search lists
// the cameras, sorted and selectable, with the right commands enabled.

#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolButton>

#include "TLumidorRig.h"
#include "TDozusim.h"

// Each private slot runs as one test, and each test starts its own simulator and rig, so no state
// carries over between them.
class TestWithSimulatedCameras : public QObject {
  Q_OBJECT
private slots:
  void camerasListedSortedAndSelectable();
  void searchOneSpecificDevice();
  void cameraAnsweringWithErrorStatusIsNotListed();
  void rowsAppearWhileTheSearchWaits();
  void programSavesScreenshotAfterFirstSearch();
};

namespace {
// Collects every row of one column in view order, so comparing the result against a list checks
// both contents and sorting.
QStringList Column(TDeviceGrid* grid, int column) {
  QStringList cells;
  for (int row = 0; row < grid->RowCount(); ++row) cells.append(grid->Cell(column, row));
  return cells;
}

// The index comes from the Sorted proxy, so row is a row as the user sees it after sorting. The
// click lands in the middle of that row's IP address cell.
void ClickRow(TDeviceGrid* grid, int row) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->Sorted->index(row, colIPADDR)).center());
}

// The tests expect camera n at 127.0.5.(10+n), counting from the first address given to TDozusim.
// For example, camera 3 is 127.0.5.13.
QString Ip(int camera) { return QStringLiteral("127.0.5.%1").arg(10 + camera); }
}  // namespace

void TestWithSimulatedCameras::camerasListedSortedAndSelectable() {
  // Camera 1 (SN 1200) answers before camera 2 (SN 800), six polls later.
  TDozusim sim(Ip(1), 3,
               {"--camera", "1:serial=1200", "--camera", "2:serial=800", "--camera", "3:serial=5000", "--fault",
                QStringLiteral("2:delay=%1@MSG_DEVICE_INFO").arg(6 * SimTimes.UdpPoll.count())});
  // LogText goes into the failure message, so a simulator that will not start shows its own
  // output.
  QVERIFY2(sim.Start(), qPrintable(sim.LogText()));
  TLumidorRig rig(sim.UdpPort);
  rig.Zudirir.Times = SimTimes;
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  // The order follows the serial number as a number even though camera 2 answers last. A plain
  // text sort would give "1200", "5000", "800".
  QCOMPARE(Column(f.GridDevices, colSN), (QStringList{"800", "1200", "5000"}));
  // The IP column follows the same rows: camera 2 (SN 800), then camera 1, then camera 3.
  QCOMPARE(Column(f.GridDevices, colIPADDR), (QStringList{Ip(2), Ip(1), Ip(3)}));
  for (const QString& cell : Column(f.GridDevices, colMACADDR)) {
    // Each MAC address must be six upper-case hex pairs joined by hyphens.
    QVERIFY2(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(cell).hasMatch(), qPrintable(cell));
  }
  QVERIFY(!Column(f.GridDevices, colHOSTNAME).contains(QString()));

  // The first row is selected at start; the device commands follow it.
  QCOMPARE(f.GridDevices->SelectedRow(), 0);
  // CurrentDevice follows the selected row, so row 0 means camera 2.
  QCOMPARE(QString::fromStdString(f.CurrentDevice.IpAddress), Ip(2));
  QVERIFY(f.tbnPing->isEnabled() && f.btnGetImage1->isEnabled() && f.btnReadFile->isEnabled());
  QVERIFY(!f.btnWriteFile->isEnabled());
  QCOMPARE(f.GridDevicesPopupMenu, f.PopupMenu1);

  // View row 2 is SN 5000, which is camera 3, so its address and hostname become current.
  ClickRow(f.GridDevices, 2);
  QCOMPARE(QString::fromStdString(f.CurrentDevice.IpAddress), Ip(3));
  QCOMPARE(QString::fromStdString(f.CurrentDevice.HostName), f.GridDevices->Cell(colHOSTNAME, 2));

  // Sorting by another visible column, and a fresh search.
  QHeaderView* header = f.GridDevices->horizontalHeader();
  // This clicks 10 pixels into the IP section at mid height. That sorts by address, giving .11,
  // .12, .13, which is camera order.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(colIPADDR) + 10, header->height() / 2));
  QCOMPARE(Column(f.GridDevices, colIPADDR), (QStringList{Ip(1), Ip(2), Ip(3)}));
  // The click returns after the search ends. The same three cameras come back, but nothing is
  // selected any more, so the device commands are disabled.
  QTest::mouseClick(f.tbnDiscover, Qt::LeftButton);
  QCOMPARE(f.GridDevices->RowCount(), 3);
  QCOMPARE(f.GridDevices->SelectedRow(), -1);
  QVERIFY(!f.tbnPing->isEnabled());
  QVERIFY(rig.Prompts->TextsOf(QStringLiteral("ErrorBox")).isEmpty());
}

void TestWithSimulatedCameras::searchOneSpecificDevice() {
  TDozusim sim(Ip(1), 3);
  QVERIFY2(sim.Start(), qPrintable(sim.LogText()));
  TLumidorRig rig(sim.UdpPort);
  rig.Zudirir.Times = SimTimes;
  QVERIFY(rig.Start());
  QCOMPARE(rig.Form->GridDevices->RowCount(), 3);
  // The queued answer accepts the input box with camera 3's address, so the search lists only that
  // camera.
  rig.Prompts->Answer(QStringLiteral("InputBox"), {true, Ip(3)});
  QTest::mouseClick(rig.Form->btnDiscoverOne, Qt::LeftButton);
  QCOMPARE(Column(rig.Form->GridDevices, colIPADDR), QStringList{Ip(3)});
  // An accepted but empty address ends with all three cameras listed again.
  rig.Prompts->Answer(QStringLiteral("InputBox"), {true, QString()});
  QTest::mouseClick(rig.Form->btnDiscoverOne, Qt::LeftButton);
  QCOMPARE(rig.Form->GridDevices->RowCount(), 3);
}

void TestWithSimulatedCameras::cameraAnsweringWithErrorStatusIsNotListed() {
  // Camera 2 answers the device query with status 5. Its row is left out, and no prompt of any
  // kind is raised.
  TDozusim sim(Ip(1), 3, {"--fault", "2:status=5@MSG_DEVICE_INFO"});
  QVERIFY2(sim.Start(), qPrintable(sim.LogText()));
  TLumidorRig rig(sim.UdpPort);
  rig.Zudirir.Times = SimTimes;
  QVERIFY(rig.Start());
  QCOMPARE(Column(rig.Form->GridDevices, colIPADDR), (QStringList{Ip(1), Ip(3)}));
  QVERIFY(rig.Prompts->Calls.empty());
}

void TestWithSimulatedCameras::rowsAppearWhileTheSearchWaits() {
  // The third camera is always late: six polls, where the window listens
  // for nine after the last reply.
  const int poll = static_cast<int>(SimTimes.UdpPoll.count());
  TDozusim sim(Ip(1), 3, {"--fault", QStringLiteral("3:delay=%1@MSG_DEVICE_INFO").arg(6 * poll)});
  QVERIFY2(sim.Start(), qPrintable(sim.LogText()));
  TLumidorRig rig(sim.UdpPort);
  rig.Zudirir.Times = SimTimes;
  QVERIFY(rig.Start());
  // Half way through the next search the window has drawn the first rows and
  // runs its timers, though the last camera has not answered yet.
  int rowsMidway = -1;
  bool waitingMidway = false;
  // The timer fires at three poll periods, halfway to camera 3's six-poll delay. It runs inside
  // the event loop that the click keeps turning while the search waits. With the form as context,
  // the timer is dropped if the form goes away.
  QTimer::singleShot(3 * poll, rig.Form.get(), [&] {
    rowsMidway = rig.Form->GridDevices->RowCount();
    waitingMidway = rig.Form->ExchangeRunning();
  });
  // Only after this click returns can the midway values and the final three rows be checked.
  QTest::mouseClick(rig.Form->tbnDiscover, Qt::LeftButton);
  QVERIFY(waitingMidway);
  QCOMPARE(rowsMidway, 2);
  QCOMPARE(rig.Form->GridDevices->RowCount(), 3);
}

// The program itself, as a demo runs it on a machine without a display.
void TestWithSimulatedCameras::programSavesScreenshotAfterFirstSearch() {
  TDozusim sim(Ip(1), 3);
  QVERIFY2(sim.Start(), qPrintable(sim.LogText()));
  QTemporaryDir dir;
  const QString shot = dir.filePath(QStringLiteral("lumidor.png"));
  // The program runs as a separate process. Environment variables point it at the simulator's
  // port, a loopback broadcast and the test poll period. The offscreen platform lets it run
  // without a display.
  QProcess lumidor;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZUDIRIR_UDP_PORT"), QString::number(sim.UdpPort));
  env.insert(QStringLiteral("ZUDIRIR_BROADCAST"), QStringLiteral("127.255.255.255"));
  env.insert(QStringLiteral("ZUDIRIR_UDP_POLL_MS"), QString::number(SimTimes.UdpPoll.count()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  lumidor.setProcessEnvironment(env);
  // Merged channels put stderr into readAll, so a non-zero exit shows all of the program's output.
  lumidor.setProcessChannelMode(QProcess::MergedChannels);
  lumidor.start(QStringLiteral(LUMIDOR_PATH), {QStringLiteral("--screenshot"), shot});
  QVERIFY(lumidor.waitForFinished(20000));
  QVERIFY2(lumidor.exitCode() == 0, lumidor.readAll().constData());
  const QImage image(shot);
  // A saved window is expected at 808 by 680 pixels.
  QCOMPARE(image.size(), QSize(808, 680));
}

// The moc include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestWithSimulatedCameras)
#include "test_gui_sim.moc"
