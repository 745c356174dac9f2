#pragma once
// The main window of Lumidor. One class; its operations are spread over
// files by feature:
//   UMain.cpp             start-up, settings, enabling, File and Help menus
//   UMainLayout.cpp       the controls and their wiring to the handlers
//   UMainCommandTable.cpp the commands: toolbar, menus, context menu, keys,
//                         their handlers and enabling flags, one row each
//   UMainSearch.cpp       device search, the device list, the interface choice
//   UMainSite.cpp         the list as a whole: search feedback, columns and
//                         filter, export, the PC's time on every camera
//   UMainDispatch.cpp     the reply dispatcher HandleReply
//   UMainServer.cpp       the event server's commands and what the window
//                         shows of it (the server itself: UEventServer)
//   UMainMaintenance.cpp  clock, reboot, error log, ping, browser
//   UMainFiles.cpp        device files and backup
//   UMainCapture.cpp      pictures: capture and the panes
//   UMainSave.cpp         saving pictures, re-opening them from the message list
//
// A feature's handler, in its feature file:
//   - takes its decisions from gui/logic (no rule is written inside a widget);
//   - asks the user only through Prompts() (message box, confirmation, input
//     box, pickers, and ExecDialog for the tool's own dialogs);
//   - holds a TExchangeLock around its exchange and returns when it cannot get
//     one, since the window keeps handling events while a UDP exchange waits;
//   - lets network and decoder errors escape, and leaves the enabling of the
//     controls alone: every handler runs through Handle, which shows an error
//     that escapes in the standard error box (Prompts().ErrorBox) and calls
//     UpdateControls after it. The picture panes call it too when their
//     picture changes, whoever changes it.
// Window tests build the program's windows with TLumidorRig (tests/gui), answer
// with TScriptedPrompts and talk to dozusim through TSimProcess.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UBackupDownload.h"
#include "UCameraCounters.h"
#include "UCameraId.h"
#include "UDateTime.h"
#include "UDesktop.h"
#include "UDeviceGrid.h"
#include "UGuarded.h"
#include "UNIC.h"
#include "UPrompts.h"
#include "UTypes.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTimeEdit;
class QTableWidget;
class QWidget;
class TEventServer;
class TFormAbout;
class TFormImage;
class TFormPassword;
class TFormSelect;
class TFormSetup;
class TFormZudirir;
class TMessageListModel;
class TMessageListView;
struct TControlFlags;
struct TServerEvent;
struct TZudirirMsg;
class TPictureBox;
struct TJpegPicture;

class TFormMain : public QMainWindow {
  Q_OBJECT
public:
  // zudirir: the protocol component, created before any window. prompts: the
  // user interaction (null: real dialogs). settingsFile: the settings file
  // (empty: beside the program, named after it).
  TFormMain(TFormZudirir& zudirir, std::unique_ptr<TPrompts> prompts = nullptr,
            const QString& settingsFile = QString(), QWidget* parent = nullptr);
  ~TFormMain() override;

  TPrompts& Prompts() { return *Prompts_; }
  TFormZudirir& Zudirir() { return Zudirir_; }
  const QString& SettingsFile() const { return SettingsFile_; }
  // An exchange is waiting for replies (the window still handles events).
  bool ExchangeRunning() const { return ExchangeActive; }
  // True once the first search after showing has ended.
  bool Started() const { return Started_; }

  // ---- The other windows (created after this one, living as long).
  TFormImage* FormImage = nullptr;
  TFormSelect* FormSelect = nullptr;
  TFormSetup* FormSetup = nullptr;
  TFormAbout* FormAbout = nullptr;
  TFormPassword* FormPassword = nullptr;

  // ---- State besides the controls.
  TNetworkInterfaceList Interfaces;
  // The selected camera, as its row shows it; replies are gathered elsewhere.
  TDeviceInfo CurrentDevice;
  TImageInfo ImageInfo1;  // the picture in Image1 (black-and-white)
  TImageInfo ImageInfo2;  // the picture in Image2 (colour)
  bool SaveImages = false;
  std::string SaveFolder;
  std::string LastReadFile;
  bool AutoSplit = true;
  std::string BackupUserName;  // kept for this run only, never stored
  std::string BackupPassword;
  TBackupLimits BackupLimits;  // of every backup attempt (tests shorten them)
  std::string PeerAddress;  // the camera that last reached the event server
  std::vector<std::string> StringListReadFile;
  std::vector<std::string> StringListWriteFile;
  // MemoFile holds the contents of LastReadFile as read (false after a
  // failed read, so "Write file" cannot send the empty pane over the file).
  bool LastReadFileLoaded = false;
  // The cameras that the file pane and LastReadFile, the error log pane, the
  // plate locator settings in CurrentDevice and each picture pane came from;
  // unknown when they came from no camera. What one camera's file or
  // settings hold is never written to another.
  TCameraId FileCamera;
  TCameraId ErrorsCamera;
  TCameraId PlateLocatorCamera;
  TCameraId PictureCamera[2];

  // ---- Operations shared by the features.
  void UpdateControls();
  void ClearDevicePanes();
  bool HandleReply(const uint8_t* reply, uint32_t length);
  void SearchDevices(const std::string& address);
  void CopyRowToDevice(int row);
  void ShowImageInfo(TPictureBox* picture, TImageInfo& info, QPlainTextEdit* memo, bool allowEdit,
                     bool allowCapture);
  // The picture pane of an image kind (0 black-and-white, 1 colour).
  TPictureBox* PicturePane(int kind);
  void ShowPicture(int kind, const TJpegPicture& picture, bool allowEdit, bool allowCapture);
  void ShowPicture(int kind, const QImage& image, std::vector<uint8_t> bytes, bool allowEdit, bool allowCapture);
  void SaveImageToFolder(const TPictureBox& picture, const std::string& fileName);
  void ShowErrorReport(const uint8_t* payload, uint32_t length);
  void ShowFileContents(const uint8_t* payload, uint32_t length);
  void ShowFileList(const uint8_t* payload, uint32_t length);
  // The exchanges of the device commands, with HandleReply as the reply
  // handler. An error that escapes names the camera and the command, as in
  // "Read timed out. (camera 10.77.0.11, get image)".
  bool CommandUdp(const char* command, const std::string& host, const std::string& mac, const TZudirirMsg& msg,
                  const uint8_t*& reply, int replyWaitCount);
  uint32_t CommandTcp(const char* command, const std::string& host, const TZudirirMsg& msg);
  // Device commands, also used by the dialogs. They run an exchange of their
  // own, so the caller holds TExchangeLock (the handlers do).
  bool SetDateTime(const std::string& host, TDateTime value);
  // The request of SetDateTime without the box that tells its outcome: the
  // reply's Status (0: set). Network errors escape.
  uint32_t SendDateTime(const std::string& host, TDateTime value);
  bool RebootDevice(const std::string& host, const std::string& mac);
  bool ReadDeviceFile(const std::string& host, const std::string& mac, const std::string& fileName);
  // One backup attempt on a thread of its own, with a progress box and
  // Cancel: false when the user cancelled; the attempt's error is thrown.
  bool DownloadBackupWithProgress(const std::string& host, const std::string& userName, const std::string& password,
                                  std::vector<uint8_t>& backup);
  bool WriteDeviceFile(const std::string& host, const std::string& mac, const std::string& fileName);
  bool WriteNetworkSettings(const std::string& host, const std::string& mac, TDeviceInfo record);
  bool WriteOcrSettings(const std::string& host, const std::string& mac, TDeviceInfo record);
  void ReadPlateLocator(const std::vector<std::string>& lines);
  bool GetImage(const std::string& address, int kind);
  // The PC clock that "Write PC time" reads, and the start of ping in a
  // window of its own; tests replace both.
  std::function<TDateTime()> Clock = Now;
  std::function<bool(const std::string& host, std::string& error)> LaunchPing = StartPingWindow;
  // Where Help > "User guide" looks for the guide; empty: the program's own
  // folder. Tests point it elsewhere.
  QString ProgramFolder;
  void LoadSettings(const QString& fileName);
  void SaveSettings(const QString& fileName);
  bool ServerActive() const;
  // The event server on a port the user typed: a number outside 1..65535, or
  // a port that cannot be had, is reported in a message box.
  bool StartServer(int64_t port);
  void StopServer();
  void AddTextMessageLine(const uint8_t* bytes, size_t count);
  // Adds a line to the message list and scrolls it into view. The texts are
  // 8-bit; a long value is shown shortened (valueBytes: its size as
  // received) and kept whole with the line.
  void AddMessageLine(const std::string& from, const std::string& type, const std::string& value,
                      uint64_t valueBytes);
  // The whole value of a message-list line, however it is shown.
  QString MessageLineValue(int row) const;
  // What each camera that pushed has delivered; shown in GridServerCameras.
  TCameraCounters ServerCounters;
  void ShowServerCounters();
  // The message list as CSV: a header and every line, values whole.
  void ExportMessages(const QString& fileName);

  // One exchange at a time: the protocol component has one socket per
  // transport and one reply buffer, and a UDP wait keeps the window's events
  // flowing. A command that would start a second exchange meanwhile is ignored.
  class TExchangeLock {
  public:
    explicit TExchangeLock(TFormMain& form) : Form(form), Owns(!form.ExchangeActive) {
      Form.ExchangeActive = true;
    }
    ~TExchangeLock() {
      if (Owns) Form.ExchangeActive = false;
    }
    explicit operator bool() const { return Owns; }

  private:
    TFormMain& Form;
    bool Owns;
  };

  // ---- Event handlers, named after their controls and events.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormClose();
  void OnSplitterMoved();
  void Timer1Timer();
  void mnuFileOpenClick();
  void mnuExitClick();
  void mnuUserGuideClick();
  void mnuAboutClick();
  void OnImage1DblClick();
  void OnImage2DblClick();
  // device search and list
  void btnDiscoverClick();
  void btnDiscoverOneClick();
  void GridDevicesBeforeSelect(int column, int row, bool& accept);
  void GridDevicesSelectCell(int column, int row);
  void OnSetupIPAddr();
  void mnuSelectNICClick();
  // the list as a whole
  void mnuExportDevicesClick();
  void mnuSetSiteTimeClick();
  void FocusFilter();
  void EditFilterChange();
  void GridDevicesColumnsChange();
  // The status bar's panel 0 while a search listens and after it.
  void ShowSearchStatus();
  // The rows the list shows, every column, as the export writes them.
  std::vector<std::vector<std::string>> DeviceListRecords() const;
  // event server
  void btnServerStartClick();
  void btnServerStopClick();
  void btnServerClearClick();
  void chkServerSaveImagesClick();
  void lblServerSaveImagesClick();
  // what the event server reports: a camera connected, bytes came from one,
  // a complete message or text line to list
  void OnServerConnect(const QString& peer);
  void OnServerReceive(const QString& peer);
  void OnServerEvent(const TServerEvent& event);
  // maintenance
  void btnWebConfigClick();
  void btnPingClick();
  void btnRebootClick();
  void btnReadDateTimeClick();
  void btnWriteDateTimeClick();
  void btnWritePCDateTimeClick();
  void btnGetErrorsClick();
  void btnEraseErrorsClick();
  // device files
  void btnReadFileClick();
  void btnWriteFileClick();
  void btnBackupClick();
  // pictures; kind is the sender's tag (0 black-and-white, 1 colour)
  void btnGetImageClick(int kind);
  void btnSaveImageClick(int kind);
  void ListViewMsgRxDblClick();
  void popCopyValueClick();
  void mnuServerExportClick();

  // ---- Controls.
  QToolBar* ToolBar1;
  QList<QPixmap> ImgList1;
  QToolButton* tbnDiscover;
  QToolButton* btnDiscoverOne;
  QToolButton* tbnGetImage;
  QToolButton* tbnSetupIP;
  QToolButton* tbnWebConfig;
  QToolButton* tbnPing;
  QToolButton* tbnReboot;
  QToolButton* tbnServerStart;
  QToolButton* tbnServerStop;

  QWidget* PanelMain;
  QWidget* PanelDevices;  // the filter box above the list
  QLineEdit* EditFilter;
  TDeviceGrid* GridDevices;
  QSplitter* SplitterTop;
  QWidget* PanelBottom;
  QSplitter* SplitterCenter;
  QWidget* PanelImage;
  QTabWidget* PageControlImage;
  QWidget* tsIMAGE1;
  QWidget* PanelImage1Controls;
  QPushButton* btnGetImage1;
  QPushButton* btnSaveImage1;
  TPictureBox* Image1;
  QPlainTextEdit* MemoInfo1;
  QWidget* tsIMAGE2;
  QWidget* PanelImage2Controls;
  QPushButton* btnGetImage2;
  QPushButton* btnSaveImage2;
  TPictureBox* Image2;
  QPlainTextEdit* MemoInfo2;

  QWidget* PanelSettings;
  QTabWidget* PageControlSettings;
  QWidget* tsSERVER;
  QWidget* PanelServer;
  QLabel* lblServerPort;
  QLineEdit* EditServerPort;
  QPushButton* btnServerStart;
  QPushButton* btnServerStop;
  QPushButton* btnServerClear;
  QCheckBox* chkServerSaveImages;
  QLabel* lblServerSaveImages;
  QSplitter* SplitterServer;
  QTableWidget* GridServerCameras;
  QTimer* ServerCountersTimer;
  TMessageListModel* MessageList;
  TMessageListView* ListViewMsgRx;
  QAction* popCopyValue;
  QAction* popExportMessages;
  QLabel* lblServerStatus;
  QWidget* tsDATETIME;
  QGroupBox* grpSetupDateTime;
  QLabel* lblDate;
  QDateEdit* EditDate1;
  QLabel* lblTime;
  QTimeEdit* EditTime1;
  QPushButton* btnReadDateTime;
  QPushButton* btnWriteDateTime;
  QPushButton* btnWritePCDateTime;
  QWidget* tsDIAGNOSE;
  QSplitter* Splitter1;
  QWidget* PanelErrors;
  QWidget* PanelErrorsButtons;
  QPushButton* btnGetErrors;
  QPushButton* btnEraseErrors;
  QPlainTextEdit* MemoErrors;
  QWidget* PanelFile;
  QWidget* PanelFileButtons;
  QPushButton* btnBackup;
  QPushButton* btnReadFile;
  QPushButton* btnWriteFile;
  QPlainTextEdit* MemoFile;

  QLabel* StatusBarPanel0;
  QLabel* StatusBarPanel1;  // date
  QLabel* StatusBarPanel2;  // time

  QMenu* mnuFile;
  QAction* mnuFileOpen;
  QAction* mnuExportDevices;
  QAction* mnuExit;
  QMenu* mnuOptions;
  QAction* mnuSelectNIC;
  QMenu* mnuDevice;
  QAction* mnuDiscover;
  QAction* mnuDiscoverOne;
  QAction* mnuGetImage;
  QAction* mnuSetupIP;
  QAction* mnuWebConfig;
  QAction* mnuPing;
  QAction* mnuReboot;
  QAction* mnuSetSiteTime;
  QMenu* mnuServer;
  QAction* mnuServerStart;
  QAction* mnuServerStop;
  QAction* Clearmessages1;
  QAction* mnuServerExport;
  QMenu* mnuHelp;
  QAction* mnuUserGuide;
  QAction* mnuAbout;

  QMenu* PopupMenu1;
  QAction* popGetImage;
  QAction* popSetupIP;
  QAction* popWebConfig;
  QAction* popPing;
  QAction* popReboot;

  // The list's context menu while a device is selected, else none.
  QMenu* GridDevicesPopupMenu = nullptr;

  TEventServer* Server;  // the event server TCPServer1 with its TcpServerTimer
  QTimer* Timer1;

signals:
  // The first search after showing the window has ended.
  void Ready();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateLayout();
  void CreateToolBar();
  // The command table (UMainCommandTable.cpp): its bars and menus, their
  // wiring and their enabling.
  void CreateCommands();
  void ConnectCommands();
  void EnableCommands(const TControlFlags& flags);
  QWidget* CreateServerTab();
  QWidget* CreateDateTimeTab();
  QWidget* CreateDiagnoseTab();
  QWidget* CreateImageTab(int kind);
  void ConnectHandlers();
  // Runs one handler; an error that escapes it reaches the standard error box.
  template <class F>
  void Guarded(F&& handler) {
    RunGuarded(std::forward<F>(handler), [this](const char* message) { ShowException(message); });
  }
  void ShowException(const char* message);
  // Runs one event's handler: an error that escapes it reaches the standard
  // error box, and the controls are brought up to date after it either way
  // (before the error box, which may wait for the user). Nothing runs while
  // the window is being destroyed.
  template <class F>
  void Handle(F&& handler) {
    if (Destroying_) return;
    const char* failed = nullptr;
    std::string message;
    try {
      handler();
    } catch (const std::exception& error) {
      message = error.what();
      failed = message.c_str();
    } catch (...) {
      failed = "Unknown error";
    }
    UpdateControls();
    if (failed) ShowException(failed);
  }
  template <class Sender, class Signal>
  void On(Sender* sender, Signal signal, void (TFormMain::*handler)()) {
    connect(sender, signal, this, [this, handler] { Handle([this, handler] { (this->*handler)(); }); });
  }
  void ShowGridPopup(const QPoint& position);
  void ShowSaveFolder();

  // The controls made for each row of the command table, in its order.
  struct TCommandControls {
    QToolButton* Tool = nullptr;
    QAction* MenuItem = nullptr;
    QAction* PopupItem = nullptr;
    QAction* KeyOnly = nullptr;  // a key of a command without a menu item
    QPushButton* Button = nullptr;
  };
  std::vector<TCommandControls> CommandControls_;

  TFormZudirir& Zudirir_;
  std::unique_ptr<TPrompts> Prompts_;
  QString SettingsFile_;
  bool ExchangeActive = false;
  bool Searching_ = false;
  bool Shown_ = false;
  bool Started_ = false;
  bool Closed_ = false;
  bool Destroying_ = false;
};
