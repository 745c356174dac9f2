// The main window's commands, one row each: what runs, where the user finds
// it (toolbar button, menu item, context-menu item of the device list, button
// on a page, key) and which enabling flag of ControlRules governs it. The
// controls of the bars and menus are made from the rows, every placement is
// wired to the row's handler, and UpdateControls enables them all from the
// rows. Adding a command is a row here and its handler (and, if it is
// enabled by a rule, a flag in UControlRules).
//
// The order of the rows is the order on the toolbar, in each menu and in the
// context menu; SeparatorBefore starts a new group there.

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <iterator>

#include "UControlRules.h"
#include "UMain.h"
#include "UToolbarPictures.h"

namespace {

enum class TMenuBarMenu { None, File, Options, Device, Server, Help };

struct TMenuBarEntry {
  TMenuBarMenu Menu;
  QMenu* TFormMain::*Member;
  const char* Title;
};

// The main menu, in its order.
const TMenuBarEntry Menus[] = {
    {TMenuBarMenu::File, &TFormMain::mnuFile, "&File"},
    {TMenuBarMenu::Options, &TFormMain::mnuOptions, "&Options"},
    {TMenuBarMenu::Device, &TFormMain::mnuDevice, "&Device"},
    {TMenuBarMenu::Server, &TFormMain::mnuServer, "&Server"},
    {TMenuBarMenu::Help, &TFormMain::mnuHelp, "&Help"},
};

// Where a command shows; a place without a name is none. Member is where
// the window keeps the control for the code that names it (may be none).
struct TToolPlace {
  QToolButton* TFormMain::*Member = nullptr;
  const char* Name = nullptr;
  const char* Hint = nullptr;
  int Picture = 0;  // index into ImgList1
  bool SeparatorBefore = false;
};

struct TMenuPlace {
  TMenuBarMenu Menu = TMenuBarMenu::None;
  QAction* TFormMain::*Member = nullptr;
  const char* Name = nullptr;
  const char* Text = nullptr;
  bool SeparatorBefore = false;
};

// An item of the device list's context menu.
struct TPopupPlace {
  QAction* TFormMain::*Member = nullptr;
  const char* Name = nullptr;
  const char* Text = nullptr;
  bool SeparatorBefore = false;
};

struct TCommand {
  void (TFormMain::*Handler)() = nullptr;
  // Or a handler of the picture panes' twins, given the pane's image kind.
  void (TFormMain::*KindHandler)(int kind) = nullptr;
  int Kind = 0;
  TToolPlace Tool = {};
  TMenuPlace Menu = {};
  TPopupPlace Popup = {};
  QPushButton* TFormMain::*Button = nullptr;  // its button on a page, made with the page
  QKeyCombination Key = QKeyCombination();   // on the menu item, or on the window without one
  bool TControlFlags::*Enabled = nullptr;    // none: always enabled
};

constexpr bool Separated = true;
using F = TFormMain;
using M = TMenuBarMenu;

const TCommand Commands[] = {
    {.Handler = &F::mnuFileOpenClick, .Menu = {M::File, &F::mnuFileOpen, "mnuFileOpen", "&Open"}},
    {.Handler = &F::mnuExportDevicesClick,
     .Menu = {M::File, &F::mnuExportDevices, "mnuExportDevices", "&Export device list..."},
     .Enabled = &TControlFlags::ListEnabled},
    {.Handler = &F::mnuExitClick, .Menu = {M::File, &F::mnuExit, "mnuExit", "E&xit", Separated}},
    {.Handler = &F::mnuSelectNICClick,
     .Menu = {M::Options, &F::mnuSelectNIC, "mnuSelectNIC", "Select &network interface"}},

    {.Handler = &F::btnDiscoverClick,
     .Tool = {&F::tbnDiscover, "tbnDiscover", "Search devices", 0},
     .Menu = {M::Device, &F::mnuDiscover, "mnuDiscover", "&Search devices"},
     .Key = Qt::Key_F5},
    {.Handler = &F::btnDiscoverOneClick,
     .Tool = {&F::btnDiscoverOne, "btnDiscoverOne", "Search one specific device", 8},
     .Menu = {M::Device, &F::mnuDiscoverOne, "mnuDiscoverOne", "Search &one specific device"}},
    {.KindHandler = &F::btnGetImageClick,
     .Kind = 0,
     .Tool = {&F::tbnGetImage, "tbnGetImage", "Capture image", 2, Separated},
     .Menu = {M::Device, &F::mnuGetImage, "mnuGetImage", "&Capture image", Separated},
     .Popup = {&F::popGetImage, "popGetImage", "Capture image"},
     .Button = &F::btnGetImage1,
     .Enabled = &TControlFlags::GetImageEnabled},
    {.KindHandler = &F::btnGetImageClick,
     .Kind = 1,
     .Button = &F::btnGetImage2,
     .Enabled = &TControlFlags::GetImageEnabled},
    {.KindHandler = &F::btnSaveImageClick,
     .Kind = 0,
     .Button = &F::btnSaveImage1,
     .Enabled = &TControlFlags::btnSaveImage1Enabled},
    {.KindHandler = &F::btnSaveImageClick,
     .Kind = 1,
     .Button = &F::btnSaveImage2,
     .Enabled = &TControlFlags::btnSaveImage2Enabled},
    {.Handler = &F::OnSetupIPAddr,
     .Tool = {&F::tbnSetupIP, "tbnSetupIP", "Setup IP address", 7, Separated},
     .Menu = {M::Device, &F::mnuSetupIP, "mnuSetupIP", "Setup &IP address", Separated},
     .Popup = {&F::popSetupIP, "popSetupIP", "Setup IP address", Separated},
     .Enabled = &TControlFlags::SetupIPEnabled},
    {.Handler = &F::btnWebConfigClick,
     .Tool = {&F::tbnWebConfig, "tbnWebConfig", "Open with browser", 1, Separated},
     .Menu = {M::Device, &F::mnuWebConfig, "mnuWebConfig", "Open with &browser", Separated},
     .Popup = {&F::popWebConfig, "popWebConfig", "Open with browser", Separated},
     .Enabled = &TControlFlags::WebConfigEnabled},
    {.Handler = &F::btnPingClick,
     .Tool = {&F::tbnPing, "tbnPing", "Ping", 3},
     .Menu = {M::Device, &F::mnuPing, "mnuPing", "&Ping"},
     .Popup = {&F::popPing, "popPing", "Ping"},
     .Enabled = &TControlFlags::PingEnabled},
    {.Handler = &F::btnRebootClick,
     .Tool = {&F::tbnReboot, "tbnReboot", "Reboot the device", 4},
     .Menu = {M::Device, &F::mnuReboot, "mnuReboot", "&Reboot"},
     .Popup = {&F::popReboot, "popReboot", "Reboot"},
     .Enabled = &TControlFlags::RebootEnabled},
    {.Handler = &F::mnuSetSiteTimeClick,
     .Menu = {M::Device, &F::mnuSetSiteTime, "mnuSetSiteTime", "Set PC &time on all listed cameras...", Separated},
     .Enabled = &TControlFlags::ListEnabled},
    // The filter box above the list.
    {.Handler = &F::FocusFilter, .Key = Qt::CTRL | Qt::Key_F},

    {.Handler = &F::btnReadDateTimeClick, .Button = &F::btnReadDateTime, .Enabled = &TControlFlags::DateTimeEnabled},
    {.Handler = &F::btnWriteDateTimeClick, .Button = &F::btnWriteDateTime, .Enabled = &TControlFlags::DateTimeEnabled},
    {.Handler = &F::btnWritePCDateTimeClick,
     .Button = &F::btnWritePCDateTime,
     .Enabled = &TControlFlags::DateTimeEnabled},
    {.Handler = &F::btnGetErrorsClick, .Button = &F::btnGetErrors, .Enabled = &TControlFlags::ErrorsEnabled},
    {.Handler = &F::btnEraseErrorsClick, .Button = &F::btnEraseErrors, .Enabled = &TControlFlags::ErrorsEnabled},
    {.Handler = &F::btnReadFileClick, .Button = &F::btnReadFile, .Enabled = &TControlFlags::ReadFileEnabled},
    {.Handler = &F::btnWriteFileClick, .Button = &F::btnWriteFile, .Enabled = &TControlFlags::btnWriteFileEnabled},
    {.Handler = &F::btnBackupClick, .Button = &F::btnBackup, .Enabled = &TControlFlags::ReadFileEnabled},

    {.Handler = &F::btnServerStartClick,
     .Tool = {&F::tbnServerStart, "tbnServerStart", "Start server", 5, Separated},
     .Menu = {M::Server, &F::mnuServerStart, "mnuServerStart", "&Start server"},
     .Button = &F::btnServerStart,
     .Key = Qt::Key_F2,
     .Enabled = &TControlFlags::ServerStartEnabled},
    {.Handler = &F::btnServerStopClick,
     .Tool = {&F::tbnServerStop, "tbnServerStop", "Stop server", 6},
     .Menu = {M::Server, &F::mnuServerStop, "mnuServerStop", "S&top server"},
     .Button = &F::btnServerStop,
     .Key = Qt::SHIFT | Qt::Key_F2,
     .Enabled = &TControlFlags::ServerStopEnabled},
    {.Handler = &F::btnServerClearClick,
     .Menu = {M::Server, &F::Clearmessages1, "Clearmessages1", "&Clear messages", Separated},
     .Button = &F::btnServerClear,
     .Key = Qt::CTRL | Qt::Key_Delete},
    {.Handler = &F::mnuServerExportClick,
     .Menu = {M::Server, &F::mnuServerExport, "mnuServerExport", "&Export messages..."}},

    {.Handler = &F::mnuUserGuideClick,
     .Menu = {M::Help, &F::mnuUserGuide, "mnuUserGuide", "&User guide"},
     .Key = Qt::Key_F1},
    {.Handler = &F::mnuAboutClick, .Menu = {M::Help, &F::mnuAbout, "mnuAbout", "&About ...", Separated}},
};

}  // namespace

void TFormMain::CreateCommands() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  for (const TMenuBarEntry& menu : Menus) this->*menu.Member = menuBar()->addMenu(tr(menu.Title));
  auto menuOf = [this](TMenuBarMenu which) -> QMenu* {
    for (const TMenuBarEntry& menu : Menus) {
      if (menu.Menu == which) return this->*menu.Member;
    }
    return nullptr;
  };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  CreateToolBar();

  auto action = [this](QMenu* menu, const char* name, const char* text, bool separated) {
    if (separated && !menu->isEmpty()) menu->addSeparator();
    QAction* a = menu->addAction(tr(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  CommandControls_.clear();
  for (const TCommand& c : Commands) {
    TCommandControls made;
    if (c.Tool.Name) {
      if (c.Tool.SeparatorBefore) ToolBar1->addSeparator();
      auto* b = new QToolButton(ToolBar1);
      b->setObjectName(QString::fromLatin1(c.Tool.Name));
      b->setToolTip(tr(c.Tool.Hint));
      b->setStatusTip(tr(c.Tool.Hint));
      b->setIcon(QIcon(ImgList1.value(c.Tool.Picture)));
      b->setIconSize(QSize(ToolbarPictureWidth, ToolbarPictureHeight));
      b->setFixedSize(71, 38);
      b->setAutoRaise(true);
      ToolBar1->addWidget(b);
      made.Tool = b;
      if (c.Tool.Member) this->*c.Tool.Member = b;
    }
    if (QMenu* menu = menuOf(c.Menu.Menu)) {
      made.MenuItem = action(menu, c.Menu.Name, c.Menu.Text, c.Menu.SeparatorBefore);
      if (c.Menu.Member) this->*c.Menu.Member = made.MenuItem;
    }
    if (c.Popup.Name) {
      made.PopupItem = action(PopupMenu1, c.Popup.Name, c.Popup.Text, c.Popup.SeparatorBefore);
      if (c.Popup.Member) this->*c.Popup.Member = made.PopupItem;
    }
    if (c.Key != QKeyCombination()) {
      // A key without a menu item belongs to the window as a whole.
      QAction* keyed = made.MenuItem;
      if (!keyed) {
        keyed = new QAction(this);
        addAction(keyed);
        made.KeyOnly = keyed;
      }
      keyed->setShortcut(QKeySequence(c.Key));
    }
    CommandControls_.push_back(made);
  }
}

void TFormMain::ConnectCommands() {
  for (size_t i = 0; i < std::size(Commands); ++i) {
    const TCommand& c = Commands[i];
    TCommandControls& made = CommandControls_[i];
    if (c.Button) made.Button = this->*c.Button;
    const auto run = [this, &c] {
      Handle([this, &c] {
        if (c.Handler) {
          (this->*c.Handler)();
        } else {
          (this->*c.KindHandler)(c.Kind);
        }
      });
    };
    if (made.Tool) connect(made.Tool, &QToolButton::clicked, this, run);
    for (QAction* a : {made.MenuItem, made.PopupItem, made.KeyOnly}) {
      if (a) connect(a, &QAction::triggered, this, run);
    }
    if (made.Button) connect(made.Button, &QPushButton::clicked, this, run);
  }
}

void TFormMain::EnableCommands(const TControlFlags& flags) {
  for (size_t i = 0; i < std::size(Commands); ++i) {
    if (!Commands[i].Enabled) continue;
    const bool enabled = flags.*Commands[i].Enabled;
    const TCommandControls& made = CommandControls_[i];
    if (made.Tool) made.Tool->setEnabled(enabled);
    if (made.Button) made.Button->setEnabled(enabled);
    for (QAction* a : {made.MenuItem, made.PopupItem, made.KeyOnly}) {
      if (a) a->setEnabled(enabled);
    }
  }
}
