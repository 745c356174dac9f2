// Device search and the device list: the searches, the selection of a row as
// the current device, "Setup IP address", and the choice of the local
// interface the searches leave from.

#include <QFont>
#include <QListWidget>
#include <QPlainTextEdit>

#include "UMain.h"
#include "UMainCommands.h"
#include "UMessages.h"
#include "UPrompts.h"
#include "UQtBridge.h"
#include "USelect.h"
#include "USetup.h"
#include "UZudirir.h"

// Lists the cameras that answer a device information request: all of them
// (address empty: broadcast) or the one at address. Rows appear as replies
// arrive; the window keeps handling its events meanwhile.
void TFormMain::SearchDevices(const std::string& address) {
  TExchangeLock lock(*this);
  if (!lock) return;
  // Emptying the list removes the selection, which disables the device
  // commands for the wait (the list's selection event updates the controls).
  GridDevices->ClearRows();
  // The rows' addresses are judged against the subnets of the PC as it is now.
  std::vector<TInterfaceEntry> entries;
  if (!ReadInterfaceEntries(entries)) entries.clear();
  GridDevices->SetSubnets(SubnetsOf(entries));
  // The status bar counts the rows as they arrive, and says how it ended.
  Searching_ = true;
  ShowSearchStatus();
  struct TEnd {
    TFormMain& Form;
    ~TEnd() {
      Form.Searching_ = false;
      Form.GridDevices->RefreshMarks();
      Form.ShowSearchStatus();
    }
  } end{*this};
  const uint8_t* reply = nullptr;
  // The result does not matter: no answer simply leaves the list empty.
  CommandUdp("search devices", address, std::string(), BuildDeviceInfo(), reply, WAIT_DEVICE_SEARCH);
}

void TFormMain::btnDiscoverClick() { SearchDevices(std::string()); }

void TFormMain::btnDiscoverOneClick() {
  if (ExchangeRunning()) return;
  QString address;
  if (!Prompts().InputBox(tr("Search one specific device"), tr("Enter IP address: "), address)) return;
  // Not validated: empty searches everywhere, a host name is resolved.
  SearchDevices(QStringToAnsi(address));
}

// Clicking the selected row again changes nothing, so its panes stay.
void TFormMain::GridDevicesBeforeSelect(int, int row, bool& accept) {
  if (row == GridDevices->SelectedRow()) accept = false;
}

// Another camera: the panes show nothing of the one before. The file and the
// error log stay when the same camera is picked again, after a search.
void TFormMain::GridDevicesSelectCell(int, int row) {
  if (row >= 0) {
    ClearDevicePanes();
    CopyRowToDevice(row);
    const TCameraId camera = CameraIdOf(CurrentDevice);
    if (FileCamera.Known() && !SameCamera(FileCamera, camera)) {
      // FileCamera stays, so that "Write file" can say whose file it was.
      MemoFile->clear();
      LastReadFileLoaded = false;
    }
    if (ErrorsCamera.Known() && !SameCamera(ErrorsCamera, camera)) {
      MemoErrors->clear();
      ErrorsCamera = TCameraId();
    }
  }
}

// The row becomes the current device: everything a command or a dialog takes
// from the selected camera is that camera's.
void TFormMain::CopyRowToDevice(int row) { GridDevices->ReadRow(row, CurrentDevice); }

void TFormMain::OnSetupIPAddr() {
  const int row = GridDevices->SelectedRow();
  if (row < 0) return;
  CopyRowToDevice(row);
  if (FormSetup) FormSetup->SetupNetwork(CurrentDevice);
}

// Options > Select network interface: every exchange from now on leaves from
// the chosen address; Cancel, or OK with nothing selected, returns to any
// interface.
void TFormMain::mnuSelectNICClick() {
  // Rebinding closes the UDP socket, which a waiting search still reads.
  TExchangeLock lock(*this);
  if (!lock || !FormSelect) return;
  std::string chosen;
  const int listed = ListLocalInterfaces(Interfaces);
  const int count = std::min(listed, static_cast<int>(Interfaces.size()));
  QStringList items;
  int index = -1;
  for (int i = 0; i < count; ++i) {
    const TNetworkInterface& nic = Interfaces[static_cast<size_t>(i)];
    items.append(AnsiToQString(nic.Address));
    if (!Zudirir().LocalAddress().empty() && nic.Address == Zudirir().LocalAddress() && index < 0) {
      index = i;
    }
  }
  QFont font = FormSelect->Listbox1->font();
  font.setPointSize(24);
  FormSelect->Listbox1->setFont(font);
  if (FormSelect->SelectItem(QString::fromLatin1(ApplicationTitle), tr("Select network interface:"), items, index) &&
      index >= 0 && index < count) {
    chosen = Interfaces[static_cast<size_t>(index)].Address;
  }
  Zudirir().SetLocalAddress(chosen);
}
