// The device list on a site of fifty simulated cameras: what a search says in
// the status bar, the address conflict marks, the columns and the filter, the
// export of the list, the PC's time set on every listed camera, and the
// keyboard. Camera 2 reports camera 1's address (it listens on its own, so
// the search still hears it), until the PC's time test gives it one of its
// own. Every camera starts with its clock off by hours or days.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "TFileSizeLimit.h"
#include "TSimSuite.h"
#include "UDateTime.h"
#include "UHandleZudirir.h"
#include "UMessages.h"
#include "UNumberEdit.h"
#include "UParamIds.h"
#include "USetup.h"

namespace {

constexpr int Cameras = 50;
const QString FirstIp = QStringLiteral("127.0.21.11");

QStringList SimOptions() {
  QStringList options = {QStringLiteral("--camera"), QStringLiteral("2:ip=127.0.21.11"), QStringLiteral("--camera"),
                         QStringLiteral("2:bind=127.0.21.12"), QStringLiteral("--reboot-time"), QStringLiteral("0.3")};
  for (int n = 1; n <= Cameras; ++n) {
    // Hours ahead, or days behind.
    const int offset = n % 2 ? 3600 * n : -86400 * n;
    options << QStringLiteral("--camera") << QStringLiteral("%1:clock_offset=%2").arg(n).arg(offset);
  }
  return options;
}

QStringList Lines(const QByteArray& csv) { return QString::fromUtf8(csv).split(QStringLiteral("\r\n")); }

QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestSite : public QObject, public TSimSuite {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(Start(FirstIp, Cameras, SimOptions())); }
  void init();
  void cleanupTestCase() { Stop(); }

  void searchCountsRowsAsTheyArriveAndSaysHowItEnded();
  void camerasSharingAnAddressAreMarked();
  void columnsShownAndHiddenFromTheHeaderAndKept();
  void filterNarrowsTheRowsToThoseHoldingItsText();
  void exportWritesEveryColumnOfTheListedRows();
  void pcTimeOnEveryListedCamera();
  void pcTimeReportsEachCameraThatFailedAndStopsOnCancel();
  void everyCommandHasAKeyAndEnterOpensSetup();

private:
  // The camera's clock as it answers now; NaN when it does not.
  double CameraClock(int camera);
  QTemporaryDir Dir;
};

void TestSite::init() {
  Forget();
  Form().EditFilter->clear();
  if (Form().GridDevices->RowCount() != Cameras) Form().tbnDiscover->click();
  QCOMPARE(Form().GridDevices->RowCount(), Cameras);
}

double TestSite::CameraClock(int camera) {
  double clock = NAN;
  Client->ExchangeTcp(Host(camera), BuildGetDateTime(), [&](const uint8_t* reply, uint32_t length) {
    WalkParams(reply, length, [&](const TZudirirParam& p) {
      TDateTime value = 0;
      if (p.Id == PARAM_TIME) {
        ParamDateTime(p, value);
        clock = value;
      }
    });
    return true;
  });
  return clock;
}

void TestSite::searchCountsRowsAsTheyArriveAndSaysHowItEnded() {
  TFormMain& f = Form();
  QStringList seen;
  const auto watch = connect(f.GridDevices->Rows, &QAbstractItemModel::rowsInserted, this,
                             [&] { seen.append(f.StatusBarPanel0->text()); });
  f.tbnDiscover->click();
  disconnect(watch);
  QCOMPARE(seen.size(), Cameras);
  QCOMPARE(seen.first(), QStringLiteral("Searching... 1 camera"));
  QCOMPARE(seen.last(), QStringLiteral("Searching... 50 cameras"));
  QCOMPARE(f.StatusBarPanel0->text(), QStringLiteral("50 cameras found"));

  // Nothing answers at an address without a camera; no box is shown.
  Prompts().Answer("InputBox", {true, QStringLiteral("127.0.21.200")});
  f.btnDiscoverOne->click();
  QCOMPARE(f.GridDevices->RowCount(), 0);
  QCOMPARE(f.StatusBarPanel0->text(), QStringLiteral("No camera answered (searched from all interfaces)"));
  QCOMPARE(Prompts().Calls.size(), size_t(1));  // the input box only
}

void TestSite::camerasSharingAnAddressAreMarked() {
  TDeviceGrid& grid = *Form().GridDevices;
  const QString serial1 = grid.Cell(colSN, 0), serial2 = grid.Cell(colSN, 1);
  QCOMPARE(grid.Cell(colIPADDR, 1), grid.Cell(colIPADDR, 0));
  QCOMPARE(grid.MarkTip(0), QStringLiteral("IP address also used by SN ") + serial2);
  QCOMPARE(grid.MarkTip(1), QStringLiteral("IP address also used by SN ") + serial1);
  for (int row : {0, 1}) {
    for (int c : {int(colSN), int(colDESCRIPTION)}) {
      const QModelIndex cell = grid.Sorted->index(row, c);
      QCOMPARE(cell.data(Qt::ToolTipRole).toString(), grid.MarkTip(row));
      QVERIFY(cell.data(Qt::BackgroundRole).value<QColor>().isValid());
    }
  }
  // The others are on loopback, which the PC reaches: no mark.
  for (int row = 2; row < Cameras; ++row) {
    QVERIFY2(grid.MarkTip(row).isEmpty(), qPrintable(grid.MarkTip(row)));
    QVERIFY(!grid.Sorted->index(row, colSN).data(Qt::BackgroundRole).isValid());
  }
}

void TestSite::columnsShownAndHiddenFromTheHeaderAndKept() {
  TFormMain& f = Form();
  TDeviceGrid& grid = *f.GridDevices;
  QMenu& menu = *grid.ColumnsMenu();
  QCOMPARE(menu.actions().size(), int(DeviceColumnCount));
  QAction* firmware = menu.actions()[colFIRMWARE];
  QCOMPARE(firmware->text(), QStringLiteral("Firmware"));
  QVERIFY(!firmware->isChecked() && grid.isColumnHidden(colFIRMWARE));
  firmware->trigger();
  QVERIFY(!grid.isColumnHidden(colFIRMWARE));
  menu.actions()[colDHCP]->trigger();
  QVERIFY(!grid.isColumnHidden(colDHCP));
  // What the reply carries shows in its columns.
  QVERIFY2(grid.Cell(colFIRMWARE, 0).startsWith(QStringLiteral("4.2.118")), qPrintable(grid.Cell(colFIRMWARE, 0)));
  QCOMPARE(grid.Cell(colBOARD, 0), QStringLiteral("0D20 rev. 3"));
  QVERIFY(grid.Cell(colTEMPERATURE, 0).endsWith(QStringLiteral(" \u00B0C")));
  QVERIFY(grid.Cell(colUPTIME, 0).contains(QLatin1Char(':')));

  const QString file = Dir.filePath(QStringLiteral("columns.ini"));
  f.SaveSettings(file);
  QFile saved(file);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains("columns=SN,DHCP,IP address,MAC address,Hostname,Description,Firmware"));

  // Read back at the next start; the last column shown cannot be hidden.
  QFile few(Dir.filePath(QStringLiteral("few.ini")));
  QVERIFY(few.open(QIODevice::WriteOnly));
  few.write("[options]\nport=32000\ncolumns=Uptime\n");
  few.close();
  f.LoadSettings(few.fileName());
  for (int c = 0; c < DeviceColumnCount; ++c) QCOMPARE(grid.isColumnHidden(c), c != colUPTIME);
  QVERIFY(!menu.actions()[colUPTIME]->isEnabled());
  f.LoadSettings(Dir.filePath(QStringLiteral("none.ini")));  // back to the list's own choice
  for (int c = 0; c < DeviceColumnCount; ++c) QCOMPARE(!grid.isColumnHidden(c), DeviceColumns[c].Shown);
}

void TestSite::filterNarrowsTheRowsToThoseHoldingItsText() {
  TFormMain& f = Form();
  TDeviceGrid& grid = *f.GridDevices;
  QVERIFY(SelectCamera(5));
  // Ctrl+F goes to the filter box; what is typed there narrows the list.
  QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(f.EditFilter->hasFocus());
  QTest::keyClicks(f.EditFilter, QStringLiteral("LANE 4"));  // "lane 4" and "lane 40" to "lane 49"
  QCOMPARE(grid.RowCount(), 11);
  QCOMPARE(grid.AllRowCount(), Cameras);
  for (int row = 0; row < grid.RowCount(); ++row) {
    QVERIFY(grid.Cell(colDESCRIPTION, row).contains(QStringLiteral("lane 4")));
  }
  // The selected camera is filtered away: nothing is selected, and the
  // device commands wait for a row the user sees.
  QCOMPARE(grid.SelectedRow(), -1);
  QVERIFY(!f.tbnSetupIP->isEnabled());
  QVERIFY(f.mnuExportDevices->isEnabled() && f.mnuSetSiteTime->isEnabled());

  // Hidden columns are not searched: every camera has the same gateway.
  const QString gateway = grid.Rows->item(0, colGATEWAY)->text();
  f.EditFilter->setText(gateway);
  QCOMPARE(grid.RowCount(), 0);
  QVERIFY(!f.mnuExportDevices->isEnabled() && !f.mnuSetSiteTime->isEnabled());
  grid.ColumnsMenu()->actions()[colGATEWAY]->trigger();
  QCOMPARE(grid.RowCount(), Cameras);
  grid.ColumnsMenu()->actions()[colGATEWAY]->trigger();

  // A camera reporting again while the filter hides its row keeps that one
  // row, and a search keeps the filter.
  f.EditFilter->setText(QStringLiteral("lane 7"));
  QCOMPARE(grid.RowCount(), 1);
  TDeviceInfo again;
  again.SerialNumber = grid.Rows->item(11, colSN)->text().toInt();
  again.IpAddress = Host(12);
  again.Description = "renamed";
  grid.WriteRow(again);
  QCOMPARE(grid.AllRowCount(), Cameras);
  QCOMPARE(grid.RowCount(), 1);
  f.tbnDiscover->click();
  QCOMPARE(grid.AllRowCount(), Cameras);
  QCOMPARE(grid.RowCount(), 1);
}

void TestSite::exportWritesEveryColumnOfTheListedRows() {
  TFormMain& f = Form();
  const QString file = Dir.filePath(QStringLiteral("site.csv"));
  Prompts().Answer("SaveFile", {true, file});
  f.mnuExportDevices->trigger();
  const std::vector<TPromptCall> asked = Prompts().CallsOf("SaveFile");
  QCOMPARE(asked.size(), size_t(1));
  QCOMPARE(asked[0].Caption, QStringLiteral("Export device list"));
  QFile written(file);
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray csv = written.readAll();
  QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = Lines(csv.mid(3));
  QCOMPARE(lines.size(), Cameras + 2);  // header, rows, and the end of the last line
  QCOMPARE(lines[0], QStringLiteral("SN,DHCP,IP address,Netmask,Gateway,MAC address,Hostname,Description,Firmware,"
                                    "Board,Temperature,Uptime"));
  // Hidden columns too; a description with a comma is quoted.
  const TDeviceGrid& grid = *f.GridDevices;
  const QString first = lines[1];
  const QString dhcp = grid.Checked(0) ? QStringLiteral(",yes,") : QStringLiteral(",no,");
  QVERIFY2(first.startsWith(grid.Cell(colSN, 0) + dhcp + grid.Cell(colIPADDR, 0) + QLatin1Char(',') +
                            grid.Cell(colNETMASK, 0) + QLatin1Char(',') + grid.Cell(colGATEWAY, 0) + QLatin1Char(',')),
           qPrintable(first));
  QVERIFY2(first.contains(QStringLiteral(",\"") + grid.Cell(colDESCRIPTION, 0) + QStringLiteral("\",")),
           qPrintable(first));
  QVERIFY(first.contains(QStringLiteral(" \u00B0C,")));
  QVERIFY(lines.last().isEmpty());
  QCOMPARE(f.StatusBarPanel0->text(), QStringLiteral("50 cameras exported to ") + QDir::toNativeSeparators(file));

  // Only the rows the filter lets through.
  f.EditFilter->setText(QStringLiteral("lane 3"));
  Prompts().Answer("SaveFile", {true, file});
  f.mnuExportDevices->trigger();
  written.close();  // the file was replaced, not rewritten in place
  QVERIFY(written.open(QIODevice::ReadOnly));
  QCOMPARE(Lines(written.readAll().mid(3)).size(), 11 + 2);
  written.close();

  // A write that fails half way, as on a full disk: said, and the last
  // export stays whole.
  if (TFileSizeLimit::Available) {
    const QByteArray before = ReadAll(file);
    f.EditFilter->clear();
    Prompts().Answer("SaveFile", {true, file});
    {
      const TFileSizeLimit limit(200);
      QVERIFY(limit.Set());
      f.mnuExportDevices->trigger();
    }
    const QStringList said = Prompts().TextsOf("MessageBox");
    QVERIFY2(!said.isEmpty() && said.last().startsWith(QStringLiteral("Error: cannot write file \"")),
             qPrintable(said.join('|')));
    QCOMPARE(ReadAll(file), before);
    Prompts().Forget();
  }

  // A file that cannot be written is said, and the old one stays whole.
  Prompts().Answer("SaveFile", {true, Dir.filePath(QStringLiteral("missing/folder/site.csv"))});
  f.mnuExportDevices->trigger();
  const QStringList errors = Prompts().TextsOf("MessageBox");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].startsWith(QStringLiteral("Error: cannot write file \"")), qPrintable(errors[0]));
}

// While cameras 1 and 2 share an address, neither is sent the time (the
// request would reach one of them, no telling which) and both are listed as
// failed. Once camera 2 has its own address through Setup IP address, every
// camera is set, each within a second of the PC's clock.
void TestSite::pcTimeOnEveryListedCamera() {
  TFormMain& f = Form();
  TDeviceGrid& grid = *f.GridDevices;
  for (int n : {1, 4, 49}) QVERIFY2(std::abs(CameraClock(n) - Now()) > 0.04, qPrintable(QString::number(n)));
  const QString sn1 = grid.Cell(colSN, 0), sn2 = grid.Cell(colSN, 1);
  Prompts().Answer("Confirm", {true, {}});
  f.mnuSetSiteTime->trigger();
  QCOMPARE(Prompts().TextsOf("Confirm"), QStringList{"Set the PC's date and time on all 50 listed cameras?"});
  const QString advice = QStringLiteral(" (give each camera its own address with Setup IP address)");
  QCOMPARE(Prompts().TextsOf("MessageBox"),
           QStringList{QStringLiteral("Date and time have been changed on 48 of 50 cameras.\n\nFailed:\n"
                                      "SN %1 (127.0.21.11): not set, IP address also used by SN %2%3\n"
                                      "SN %2 (127.0.21.11): not set, IP address also used by SN %1%3")
                           .arg(sn1, sn2, advice)});
  const std::vector<TPromptCall> progress = Prompts().CallsOf("Progress");
  QCOMPARE(progress.size(), size_t(1));
  QCOMPARE(progress[0].Caption, QStringLiteral("Set PC time on all listed cameras"));
  QCOMPARE(progress[0].Text, QStringLiteral("Camera 2 of 50: SN %1 (127.0.21.11)").arg(sn2));
  QCOMPARE(Sim->LogWith(QStringLiteral("MSG_SET_DATE_TIME(26010)")).size(), Cameras - 2);
  QVERIFY(std::abs(CameraClock(1) - Now()) * 86400.0 > 3000);  // untouched

  // Camera 2 gets an address of its own.
  Forget();
  grid.SelectRow(1);
  Prompts().Answer("Confirm", {true, {}});  // reboot now
  Prompts().InDialog([&](QDialog&) {
    f.FormSetup->EditIP4->setText(QStringLiteral("12"));
    f.FormSetup->btnOK->click();
  });
  f.tbnSetupIP->click();
  QVERIFY(Sim->WaitForLog(QStringLiteral("back after reboot")));
  f.tbnDiscover->click();
  QCOMPARE(grid.Cell(colIPADDR, 1), QStringLiteral("127.0.21.12"));
  QCOMPARE(grid.MarkTip(0), QString());

  Forget();
  Prompts().Answer("Confirm", {true, {}});
  f.mnuSetSiteTime->trigger();
  QCOMPARE(Prompts().TextsOf("Information"), QStringList{"Date and time have been changed on all 50 cameras."});
  QCOMPARE(Sim->LogWith(QStringLiteral("MSG_SET_DATE_TIME(26010)")).size(), Cameras);
  for (int n = 1; n <= Cameras; ++n) {
    const double off = std::abs(CameraClock(n) - Now()) * 86400.0;
    QVERIFY2(off < 1.0, qPrintable(QStringLiteral("camera %1 is %2 s off").arg(n).arg(off)));
  }
}

void TestSite::pcTimeReportsEachCameraThatFailedAndStopsOnCancel() {
  TFormMain& f = Form();
  TDeviceGrid& grid = *f.GridDevices;
  // A camera that has left the site since the search: nothing listens there.
  TDeviceInfo gone;
  gone.SerialNumber = 299999;
  gone.IpAddress = "127.0.21.250";
  gone.Description = "DOZU camera, lane 3x, gone";
  grid.WriteRow(gone);
  f.EditFilter->setText(QStringLiteral("lane 3"));  // lane 3, lanes 30 to 39 and the one gone
  QCOMPARE(grid.RowCount(), 12);

  // No: nothing is sent.
  f.mnuSetSiteTime->trigger();
  QCOMPARE(Prompts().TextsOf("Confirm"), QStringList{"Set the PC's date and time on all 12 listed cameras?"});
  QVERIFY(Sim->LogWith(QStringLiteral("MSG_SET_DATE_TIME(26010)")).isEmpty());

  Prompts().Answer("Confirm", {true, {}});
  f.mnuSetSiteTime->trigger();
  QCOMPARE(Sim->LogWith(QStringLiteral("MSG_SET_DATE_TIME(26010)")).size(), 11);
  QCOMPARE(Prompts().TextsOf("Information"), QStringList());
  const QStringList summary = Prompts().TextsOf("MessageBox");
  QCOMPARE(summary.size(), 1);
  const QStringList lines = summary[0].split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 4);
  QCOMPARE(lines[0], QStringLiteral("Date and time have been changed on 11 of 12 cameras."));
  QCOMPARE(lines[2], QStringLiteral("Failed:"));
  QVERIFY2(lines[3].startsWith(QStringLiteral("SN 299999 (127.0.21.250): ")) &&
               lines[3].endsWith(QStringLiteral("(camera 127.0.21.250, set date/time)")),
           qPrintable(lines[3]));

  // Cancel after the first poll: the rest are not tried, and the summary says so.
  Forget();
  Prompts().Answer("Confirm", {true, {}});
  Prompts().CancelProgressWhen([](const QString&, qint64) { return true; });
  f.mnuSetSiteTime->trigger();
  const int sent = int(Sim->LogWith(QStringLiteral("MSG_SET_DATE_TIME(26010)")).size());
  QCOMPARE(sent, 1);
  QCOMPARE(Prompts().TextsOf("MessageBox"),
           QStringList{"Date and time have been changed on 1 of 12 cameras.\nCancelled: 11 cameras not tried."});
  f.EditFilter->clear();
}

void TestSite::everyCommandHasAKeyAndEnterOpensSetup() {
  TFormMain& f = Form();
  for (QAction* title : f.menuBar()->actions()) {
    QVERIFY(title->text().contains(QLatin1Char('&')));
    for (QAction* item : title->menu()->actions()) {
      QVERIFY2(item->isSeparator() || item->text().contains(QLatin1Char('&')), qPrintable(item->text()));
    }
  }
  TDeviceGrid& grid = *f.GridDevices;
  QVERIFY(SelectCamera(7));
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Return);
  const std::vector<TPromptCall> dialogs = Prompts().CallsOf("ExecDialog");
  QCOMPARE(dialogs.size(), size_t(1));
  QCOMPARE(dialogs[0].Caption, QStringLiteral("FormSetup"));
  QCOMPARE(f.CurrentDevice.IpAddress, Host(7));
  // Enter with no row selected does nothing.
  grid.SelectRow(-1);
  QTest::keyClick(&grid, Qt::Key_Enter);
  QCOMPARE(Prompts().CallsOf("ExecDialog").size(), size_t(1));
}

QTEST_MAIN(TestSite)
#include "test_gui_site.moc"
