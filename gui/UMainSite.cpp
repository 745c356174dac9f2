// The device list as a whole, for sites with many cameras: what a search
// says in the status bar, the columns and the filter, the export of the list,
// and the PC's time set on every listed camera in turn.

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include "UCommandErrors.h"
#include "UCsvExport.h"
#include "UMain.h"
#include "UMessages.h"
#include "UQtBridge.h"
#include "USiteTexts.h"
#include "UZudirir.h"

void TFormMain::ShowSearchStatus() {
  const int cameras = GridDevices->AllRowCount();
  StatusBarPanel0->setText(AnsiToQString(Searching_ ? SearchingText(cameras)
                                                    : SearchEndText(cameras, Zudirir().LocalAddress())));
}

void TFormMain::FocusFilter() {
  EditFilter->setFocus(Qt::ShortcutFocusReason);
  EditFilter->selectAll();
}

// A filter that hides the selected row removes the selection with it: the
// device commands act on a row the user sees.
void TFormMain::EditFilterChange() { GridDevices->SetFilterText(EditFilter->text()); }

// The columns shown go to the settings file at close. A column hidden now no
// longer counts for the filter, so the rows shown may change; the enabling
// that follows every handler takes that in.
void TFormMain::GridDevicesColumnsChange() {}

std::vector<std::vector<std::string>> TFormMain::DeviceListRecords() const {
  std::vector<std::vector<std::string>> records;
  records.reserve(static_cast<size_t>(GridDevices->RowCount()));
  for (int row = 0; row < GridDevices->RowCount(); ++row) {
    std::vector<std::string> record;
    for (int c = 0; c < DeviceColumnCount; ++c) {
      if (DeviceColumns[static_cast<size_t>(c)].Flag) {
        record.push_back(GridDevices->Checked(row) ? "yes" : "no");
      } else {
        record.push_back(GridDevices->Cell(c, row).toStdString());
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

// Every column, shown or not, of the rows the list shows, in their order.
void TFormMain::mnuExportDevicesClick() {
  TCsvRecord header;
  for (const TDeviceColumnRow& column : DeviceColumns) header.push_back(tr(column.Header).toStdString());
  const std::vector<TCsvRecord> records = DeviceListRecords();
  const QString file = ExportCsvFile(Prompts(), tr("Export device list"), QStringLiteral("device-list.csv"), header,
                                     records);
  if (!file.isEmpty()) {
    const QString cameras = records.size() == 1 ? tr("1 camera") : tr("%1 cameras").arg(records.size());
    StatusBarPanel0->setText(tr("%1 exported to %2").arg(cameras, QDir::toNativeSeparators(file)));
  }
}

// The PC's time on every listed camera, one after the other, each exactly as
// "Write PC time" sets it (the clock read just before its request), with
// one question before and one summary after instead of a box per camera.
// Cameras that share an address are left out and listed as failed.
void TFormMain::mnuSetSiteTimeClick() {
  TExchangeLock lock(*this);
  if (!lock) return;
  // The cameras as listed now: the list may change while the boxes are open.
  struct TTarget {
    std::string Host;
    std::string Name;
    std::vector<std::string> SharedWith;  // other cameras at Host: not sent
  };
  GridDevices->RefreshMarks();
  std::vector<TTarget> targets;
  for (int row = 0; row < GridDevices->RowCount(); ++row) {
    const std::string host = QStringToAnsi(GridDevices->Cell(colIPADDR, row));
    TTarget target{host, SiteCameraName(QStringToAnsi(GridDevices->Cell(colSN, row)), host), {}};
    for (const QString& serial : GridDevices->SharedWith(row)) target.SharedWith.push_back(QStringToAnsi(serial));
    targets.push_back(std::move(target));
  }
  if (targets.empty()) return;
  const int total = static_cast<int>(targets.size());
  if (!Prompts().Confirm(AnsiToQString(SiteClockQuestion(total)))) return;

  TSiteClockRun run;
  run.Cameras = total;
  size_t next = 0;
  const auto progress = [&] {
    return AnsiToQString(SiteClockProgressText(static_cast<int>(next) + 1, total, targets[next].Name));
  };
  // Each poll sets clocks for about 40 ms, so the box answers Cancel between
  // cameras; the first poll sets one, so the box shows with the next.
  const bool ended = Prompts().Progress(tr("Set PC time on all listed cameras"), [&](QString& text) {
    QElapsedTimer turn;
    turn.start();
    const size_t first = next;
    while (next < targets.size() && (next == first || turn.elapsed() < 40)) {
      const TTarget& target = targets[next];
      std::string failure;
      try {
        // Sent to a shared address, the request would set one of the
        // cameras there, no telling which, and count for both.
        if (!target.SharedWith.empty()) {
          failure = SharedAddressReason(target.SharedWith);
        } else if (const uint32_t status = SendDateTime(target.Host, Clock()); status != 0) {
          failure = FailureText("set date/time", status);
        }
      } catch (const std::exception& error) {
        failure = error.what();
      }
      if (!failure.empty()) run.Failures.push_back({target.Name, failure});
      ++next;
      run.Tried = static_cast<int>(next);
      if (first == 0) break;
    }
    if (next >= targets.size()) return true;
    text = progress();
    return false;
  });
  run.Cancelled = !ended;
  const QString summary = AnsiToQString(SiteClockSummary(run));
  if (run.AllSet()) {
    Prompts().Information(summary);
  } else {
    Prompts().MessageBox(summary);
  }
}
