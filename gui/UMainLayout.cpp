// The main window's controls: toolbar, device list, picture tabs, the
// SERVER, DATE/TIME and DIAGNOSE tabs, status bar, menus, and the wiring of
// every control to its handler.

#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "UEventServer.h"
#include "UMain.h"
#include "UMessageList.h"
#include "UPictureBox.h"
#include "UToolbarPictures.h"

namespace {

// Gives the button a Latin-1 object name and a fixed size: the width defaults to 95 and the height
// is always 25, so buttons in one row line up whatever their text.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, int width = 95) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(width, 25);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Each memo uses the system's fixed-pitch font at 9 points and never wraps lines. Both scroll bars
// are always shown, so the viewport keeps its size as text comes and goes. With readOnly true, the
// user can select and copy but not type.
QPlainTextEdit* NewMemo(QWidget* parent, const char* name, bool readOnly) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setReadOnly(readOnly);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(9);
  memo->setFont(font);
  return memo;
}

QWidget* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

// Tabs keep their own width instead of filling the bar. The style sheet gives every tab at least
// 112 px and a height of 25 px, so short titles such as SERVER are as wide as long ones.
QTabWidget* NewPageControl(QWidget* parent, const char* name) {
  auto* pages = new QTabWidget(parent);
  pages->setObjectName(QString::fromLatin1(name));
  pages->setDocumentMode(false);
  pages->tabBar()->setExpanding(false);
  pages->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 112px; height: 25px; }"));
  return pages;
}

// Children can't be collapsed, so dragging a handle stops at each pane's minimum size rather than
// hiding the pane. The handle width is set per splitter: 10 here for the main ones, 3 in the
// DIAGNOSE tab.
QSplitter* NewSplitter(Qt::Orientation orientation, QWidget* parent, const char* name, int handle) {
  auto* splitter = new QSplitter(orientation, parent);
  splitter->setObjectName(QString::fromLatin1(name));
  splitter->setHandleWidth(handle);
  splitter->setChildrenCollapsible(false);
  return splitter;
}


}  // namespace

// Each container is built before anything is parented to it. PageControlImage and
// PageControlSettings are assigned before the Create*Tab calls because those calls use them as
// parents. Timer1 is started here, but it reaches the form only once ConnectHandlers connects its
// timeout.
void TFormMain::CreateLayout() {
  resize(808, 680);
  CreateCommands();  // menus, toolbar and context menu, from the command table

  PanelMain = NewPanel(this, "PanelMain");
  auto* mainLayout = new QVBoxLayout(PanelMain);
  mainLayout->setContentsMargins(10, 10, 10, 10);
  setCentralWidget(PanelMain);

  // The device panel becomes the upper pane of this splitter and PanelBottom the lower one.
  SplitterTop = NewSplitter(Qt::Vertical, PanelMain, "SplitterTop", 10);
  mainLayout->addWidget(SplitterTop);

  // The list with its filter box above it, for sites with hundreds of cameras.
  PanelDevices = NewPanel(SplitterTop, "PanelDevices");
  auto* devicesLayout = new QVBoxLayout(PanelDevices);
  devicesLayout->setContentsMargins(0, 0, 0, 0);
  devicesLayout->setSpacing(4);
  EditFilter = new QLineEdit(PanelDevices);
  EditFilter->setObjectName(QStringLiteral("EditFilter"));
  EditFilter->setPlaceholderText(tr("Filter: text in any column (Ctrl+F)"));
  EditFilter->setClearButtonEnabled(true);
  devicesLayout->addWidget(EditFilter);
  GridDevices = new TDeviceGrid(PanelDevices);
  GridDevices->setObjectName(QStringLiteral("GridDevices"));
  GridDevices->setContextMenuPolicy(Qt::CustomContextMenu);
  devicesLayout->addWidget(GridDevices, 1);
  SplitterTop->addWidget(PanelDevices);

  PanelBottom = NewPanel(SplitterTop, "PanelBottom");
  auto* bottomLayout = new QHBoxLayout(PanelBottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  SplitterTop->addWidget(PanelBottom);
  // Stretch factors 0 and 1 make window resizes grow or shrink only the lower pane. The device
  // list keeps the 150 px it starts with, beside 410 for the lower pane, until the handle is
  // dragged.
  SplitterTop->setStretchFactor(0, 0);
  SplitterTop->setStretchFactor(1, 1);
  SplitterTop->setSizes({150, 410});

  SplitterCenter = NewSplitter(Qt::Horizontal, PanelBottom, "SplitterCenter", 10);
  bottomLayout->addWidget(SplitterCenter);

  PanelImage = NewPanel(SplitterCenter, "PanelImage");
  auto* imageLayout = new QVBoxLayout(PanelImage);
  imageLayout->setContentsMargins(0, 0, 0, 0);
  PageControlImage = NewPageControl(PanelImage, "PageControlImage");
  imageLayout->addWidget(PageControlImage);
  tsIMAGE1 = CreateImageTab(0);
  tsIMAGE2 = CreateImageTab(1);
  PageControlImage->addTab(tsIMAGE1, tr("IMAGE_BW"));
  PageControlImage->addTab(tsIMAGE2, tr("IMAGE_COL"));
  SplitterCenter->addWidget(PanelImage);

  PanelSettings = NewPanel(SplitterCenter, "PanelSettings");
  auto* settingsLayout = new QVBoxLayout(PanelSettings);
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  PageControlSettings = NewPageControl(PanelSettings, "PageControlSettings");
  settingsLayout->addWidget(PageControlSettings);
  tsSERVER = CreateServerTab();
  tsDATETIME = CreateDateTimeTab();
  tsDIAGNOSE = CreateDiagnoseTab();
  PageControlSettings->addTab(tsSERVER, tr("SERVER"));
  PageControlSettings->addTab(tsDATETIME, tr("DATE/TIME"));
  PageControlSettings->addTab(tsDIAGNOSE, tr("DIAGNOSE"));
  SplitterCenter->addWidget(PanelSettings);
  // The picture and settings panes share extra width equally.
  SplitterCenter->setStretchFactor(0, 1);
  SplitterCenter->setStretchFactor(1, 1);
  // The form's eventFilter sees this splitter's events, in addition to the splitterMoved signal
  // connected in ConnectHandlers.
  SplitterCenter->installEventFilter(this);

  // Status bar: panel 0 takes the free width, 1 shows the date, 2 the time.
  StatusBarPanel0 = NewLabel(this, "StatusBarPanel0", QString());
  StatusBarPanel1 = NewLabel(this, "StatusBarPanel1", QString());
  StatusBarPanel2 = NewLabel(this, "StatusBarPanel2", QString());
  // Only the date and time panels get a fixed 100 px and centred text. Panel 0 is added with
  // stretch 1 as a normal widget. The other two are permanent widgets, which sit at the right edge
  // and are not covered by temporary status messages.
  for (QLabel* panel : {StatusBarPanel1, StatusBarPanel2}) {
    panel->setFixedWidth(100);
    panel->setAlignment(Qt::AlignCenter);
  }
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(StatusBarPanel0, 1);
  statusBar()->addPermanentWidget(StatusBarPanel1);
  statusBar()->addPermanentWidget(StatusBarPanel2);

  // The server is a child of the form, so Qt deletes it with the window.
  Server = new TEventServer(this);
  Server->setObjectName(QStringLiteral("EventServer"));
  // Pushed pictures are written beside the window thread, as saving is set
  // when they arrive.
  Server->SetSaving([this] { return TPictureSaving{SaveImages, SaveFolder}; });
  // Timer1 ticks once a second, 1000 ms.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  Timer1->start();
}

// The toolbar can't be moved, floated or right-clicked. PreventContextMenu keeps the event from
// reaching the main window, so the window's menu for hiding toolbars never appears over it. The
// icon size comes from the toolbar pictures' width and height, and ImgList1 holds those pictures.
void TFormMain::CreateToolBar() {
  ToolBar1 = addToolBar(tr("Tools"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setFixedHeight(44);
  ToolBar1->setIconSize(QSize(ToolbarPictureWidth, ToolbarPictureHeight));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ImgList1 = ToolbarPictures();
}

// Kind 0 builds the IMAGE_BW page and any other value builds the second page. For example, kind 1
// yields btnGetImage2, btnSaveImage2, Image2 and MemoInfo2, all stored in the second set of
// members.
QWidget* TFormMain::CreateImageTab(int kind) {
  auto* tab = NewPanel(PageControlImage, kind == 0 ? "tsIMAGE1" : "tsIMAGE2");
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  auto* strip = NewPanel(tab, kind == 0 ? "PanelImage1Controls" : "PanelImage2Controls");
  strip->setFixedHeight(35);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  auto* capture = NewButton(strip, kind == 0 ? "btnGetImage1" : "btnGetImage2", tr("Capture"));
  auto* save = NewButton(strip, kind == 0 ? "btnSaveImage1" : "btnSaveImage2", tr("Save"));
  // Both buttons and the picture carry the kind as Tag, so code reached from either pane's
  // controls can tell which pane it is by that value.
  capture->setProperty("Tag", kind);
  save->setProperty("Tag", kind);
  stripLayout->addWidget(capture);
  stripLayout->addWidget(save);
  stripLayout->addStretch(1);
  // The picture gets stretch 1 and takes all the height left between the 35 px button strip and
  // the memo.
  auto* picture = new TPictureBox(tab);
  picture->setObjectName(kind == 0 ? QStringLiteral("Image1") : QStringLiteral("Image2"));
  picture->Tag = kind;
  auto* memo = NewMemo(tab, kind == 0 ? "MemoInfo1" : "MemoInfo2", true);
  // The info memo is fixed at 100 px and starts hidden, so the picture fills the tab until the
  // memo is shown.
  memo->setFixedHeight(100);
  memo->hide();
  layout->addWidget(strip);
  layout->addWidget(picture, 1);
  layout->addWidget(memo);
  if (kind == 0) {
    PanelImage1Controls = strip;
    btnGetImage1 = capture;
    btnSaveImage1 = save;
    Image1 = picture;
    MemoInfo1 = memo;
  } else {
    PanelImage2Controls = strip;
    btnGetImage2 = capture;
    btnSaveImage2 = save;
    Image2 = picture;
    MemoInfo2 = memo;
  }
  return tab;
}

QWidget* TFormMain::CreateServerTab() {
  auto* tab = NewPanel(PageControlSettings, "tsSERVER");
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  PanelServer = NewPanel(tab, "PanelServer");
  PanelServer->setFixedHeight(80);
  auto* grid = new QGridLayout(PanelServer);
  grid->setContentsMargins(4, 4, 4, 4);
  lblServerPort = NewLabel(PanelServer, "lblServerPort", tr("Server port:"));
  // The port field starts at "0".
  EditServerPort = new QLineEdit(QStringLiteral("0"), PanelServer);
  EditServerPort->setObjectName(QStringLiteral("EditServerPort"));
  // The validator lets through only strings of digits, and an empty field passes it too.
  EditServerPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditServerPort));
  EditServerPort->setFixedWidth(70);
  EditServerPort->setAlignment(Qt::AlignRight);
  lblServerPort->setBuddy(EditServerPort);
  // The server buttons are 75 px wide instead of the default 95.
  btnServerStart = NewButton(PanelServer, "btnServerStart", tr("Start"), 75);
  btnServerStop = NewButton(PanelServer, "btnServerStop", tr("Stop"), 75);
  btnServerClear = NewButton(PanelServer, "btnServerClear", tr("Clear"), 75);
  chkServerSaveImages = new QCheckBox(tr("Save images"), PanelServer);
  chkServerSaveImages->setObjectName(QStringLiteral("chkServerSaveImages"));
  lblServerSaveImages = NewLabel(PanelServer, "lblServerSaveImages", QString());
  // An Ignored horizontal policy keeps long text in this label from widening the panel; the label
  // is clipped to the width the row leaves it. The pointing-hand cursor and the event filter make
  // the label act as a click target handled in the form's eventFilter.
  lblServerSaveImages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblServerSaveImages->setCursor(Qt::PointingHandCursor);
  lblServerSaveImages->installEventFilter(this);
  auto* row1 = new QHBoxLayout;
  row1->addWidget(lblServerPort);
  row1->addWidget(EditServerPort);
  row1->addSpacing(8);
  row1->addWidget(btnServerStart);
  row1->addWidget(btnServerStop);
  row1->addWidget(btnServerClear);
  row1->addStretch(1);
  auto* row2 = new QHBoxLayout;
  row2->addWidget(chkServerSaveImages);
  row2->addWidget(lblServerSaveImages, 1);
  // Both rows sit in column 0 of the grid, inside the panel's fixed 80 px height.
  grid->addLayout(row1, 0, 0);
  grid->addLayout(row2, 1, 0);
  layout->addWidget(PanelServer);

  // What each camera that pushed has delivered, above the lines themselves.
  SplitterServer = new QSplitter(Qt::Vertical, tab);
  SplitterServer->setObjectName(QStringLiteral("SplitterServer"));
  SplitterServer->setChildrenCollapsible(false);
  // The table starts with no rows and five columns.
  GridServerCameras = new QTableWidget(0, 5, SplitterServer);
  GridServerCameras->setObjectName(QStringLiteral("GridServerCameras"));
  GridServerCameras->setHorizontalHeaderLabels(
      {tr("Camera"), tr("Reads"), tr("Pictures saved"), tr("Failures"), tr("Last read")});
  GridServerCameras->verticalHeader()->hide();
  // Each row is one line of the table's font plus 4 px.
  GridServerCameras->verticalHeader()->setDefaultSectionSize(GridServerCameras->fontMetrics().height() + 4);
  // The counts as wide as their titles (or seven digits), the address and
  // the time share the rest: all five stay in view on a narrow page. The
  // widths are set once: sized to their contents, the columns would measure
  // every row at each count that changes, a few times a second per camera.
  QHeaderView* countsHeader = GridServerCameras->horizontalHeader();
  countsHeader->setSectionResizeMode(QHeaderView::Stretch);
  // Example: with 7 px digits, "0000000" measures 49 px, and adding 12 gives 61 px. Each count
  // column then gets the larger of 61 and its title's size hint. Columns 0 and 4 keep the Stretch
  // mode set just above.
  const int digits = GridServerCameras->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12;
  for (int column = 1; column <= 3; ++column) {
    countsHeader->setSectionResizeMode(column, QHeaderView::Interactive);
    countsHeader->resizeSection(column, std::max(countsHeader->sectionSizeHint(column), digits));
  }
  GridServerCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridServerCameras->setSelectionMode(QAbstractItemView::NoSelection);
  GridServerCameras->setShowGrid(false);
  GridServerCameras->setAlternatingRowColors(true);
  // The minimum height is the header plus one row plus 4 px, so the splitter can shrink the table
  // to show exactly one camera row but no less.
  GridServerCameras->setMinimumHeight(GridServerCameras->horizontalHeader()->sizeHint().height() +
                                      GridServerCameras->verticalHeader()->defaultSectionSize() + 4);

  // The message model belongs to the form, not to the view that displays it.
  MessageList = new TMessageListModel(this);
  ListViewMsgRx = new TMessageListView(SplitterServer);
  ListViewMsgRx->setObjectName(QStringLiteral("ListViewMsgRx"));
  ListViewMsgRx->setModel(MessageList);
  ListViewMsgRx->setColumnWidth(0, 90);
  ListViewMsgRx->setColumnWidth(1, 90);
  ListViewMsgRx->setColumnWidth(2, 120);
  // Long values are shown shortened; this copies the whole of one.
  popCopyValue = new QAction(tr("Copy value"), ListViewMsgRx);
  popCopyValue->setObjectName(QStringLiteral("popCopyValue"));
  // Ctrl+C fires this action only while the list or one of its children has focus, so Ctrl+C in
  // the memos or the filter box keeps its usual meaning.
  popCopyValue->setShortcut(QKeySequence::Copy);
  popCopyValue->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  ListViewMsgRx->addAction(popCopyValue);
  popExportMessages = new QAction(tr("Export messages..."), ListViewMsgRx);
  popExportMessages->setObjectName(QStringLiteral("popExportMessages"));
  ListViewMsgRx->addAction(popExportMessages);
  // Right-clicking shows the view's actions in the order they were added: Copy value, then Export
  // messages.
  ListViewMsgRx->setContextMenuPolicy(Qt::ActionsContextMenu);
  SplitterServer->addWidget(GridServerCameras);
  SplitterServer->addWidget(ListViewMsgRx);
  // Extra height goes to the message list; the cameras table keeps the 90 px it starts with.
  SplitterServer->setStretchFactor(0, 0);
  SplitterServer->setStretchFactor(1, 1);
  SplitterServer->setSizes({90, 300});
  layout->addWidget(SplitterServer, 1);
  // The counters timer is set to 250 ms but not started here; ConnectHandlers starts it after
  // connecting it to ShowServerCounters.
  ServerCountersTimer = new QTimer(this);
  ServerCountersTimer->setObjectName(QStringLiteral("ServerCountersTimer"));
  ServerCountersTimer->setInterval(250);

  // The status label sits below the splitter.
  lblServerStatus = NewLabel(tab, "lblServerStatus", QString());
  lblServerStatus->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblServerStatus);
  return tab;
}

QWidget* TFormMain::CreateDateTimeTab() {
  auto* tab = NewPanel(PageControlSettings, "tsDATETIME");
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(8, 8, 8, 8);
  grpSetupDateTime = new QGroupBox(tr("Date / time"), tab);
  grpSetupDateTime->setObjectName(QStringLiteral("grpSetupDateTime"));
  auto* grid = new QGridLayout(grpSetupDateTime);
  lblDate = NewLabel(grpSetupDateTime, "lblDate", tr("Date:"));
  EditDate1 = new QDateEdit(grpSetupDateTime);
  EditDate1->setObjectName(QStringLiteral("EditDate1"));
  EditDate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  EditDate1->setCalendarPopup(true);
  // Until a date is set the field reads "0000-00-00": the lowest date shows
  // that text instead of itself.
  EditDate1->setMinimumDate(QDate(100, 1, 1));
  EditDate1->setSpecialValueText(QStringLiteral("0000-00-00"));
  EditDate1->setDate(EditDate1->minimumDate());
  lblTime = NewLabel(grpSetupDateTime, "lblTime", tr("Time:"));
  EditTime1 = new QTimeEdit(grpSetupDateTime);
  EditTime1->setObjectName(QStringLiteral("EditTime1"));
  // The time is shown to the second; milliseconds set by code stay in the value but are not
  // displayed.
  EditTime1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  lblDate->setBuddy(EditDate1);
  lblTime->setBuddy(EditTime1);
  btnReadDateTime = NewButton(grpSetupDateTime, "btnReadDateTime", tr("Read"));
  btnReadDateTime->setToolTip(tr("Read date and time from device"));
  btnWriteDateTime = NewButton(grpSetupDateTime, "btnWriteDateTime", tr("Write"));
  btnWriteDateTime->setToolTip(tr("Write date and time into device"));
  btnWritePCDateTime = NewButton(grpSetupDateTime, "btnWritePCDateTime", tr("Write PC time"));
  btnWritePCDateTime->setToolTip(tr("Write PC date and time into device"));
  grid->addWidget(lblDate, 0, 0);
  grid->addWidget(EditDate1, 0, 1);
  grid->addWidget(btnReadDateTime, 0, 2);
  grid->addWidget(lblTime, 1, 0);
  grid->addWidget(EditTime1, 1, 1);
  grid->addWidget(btnWriteDateTime, 1, 2);
  grid->addWidget(btnWritePCDateTime, 2, 2);
  // Column 3 takes all spare width, so labels, fields and buttons stay packed on the left.
  grid->setColumnStretch(3, 1);
  layout->addWidget(grpSetupDateTime);
  // The stretch keeps the group box at the top of the tab.
  layout->addStretch(1);
  return tab;
}

QWidget* TFormMain::CreateDiagnoseTab() {
  auto* tab = NewPanel(PageControlSettings, "tsDIAGNOSE");
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(4, 4, 4, 4);
  // The handle is 3 px wide here instead of the 10 px used by the main splitters.
  Splitter1 = NewSplitter(Qt::Vertical, tab, "Splitter1", 3);
  layout->addWidget(Splitter1);

  PanelErrors = NewPanel(Splitter1, "PanelErrors");
  auto* errors = new QVBoxLayout(PanelErrors);
  errors->setContentsMargins(0, 0, 0, 0);
  PanelErrorsButtons = NewPanel(PanelErrors, "PanelErrorsButtons");
  auto* errorButtons = new QHBoxLayout(PanelErrorsButtons);
  errorButtons->setContentsMargins(0, 0, 0, 0);
  btnGetErrors = NewButton(PanelErrorsButtons, "btnGetErrors", tr("Get errors"));
  btnEraseErrors = NewButton(PanelErrorsButtons, "btnEraseErrors", tr("Erase errors"));
  errorButtons->addWidget(btnGetErrors);
  errorButtons->addWidget(btnEraseErrors);
  errorButtons->addStretch(1);
  // The error log memo is read-only, while MemoFile below is editable so a file's text can be
  // changed before it is written.
  MemoErrors = NewMemo(PanelErrors, "MemoErrors", true);
  errors->addWidget(PanelErrorsButtons);
  errors->addWidget(MemoErrors, 1);
  Splitter1->addWidget(PanelErrors);

  // The file pane shows only its buttons until a file is read into it.
  PanelFile = NewPanel(Splitter1, "PanelFile");
  auto* file = new QVBoxLayout(PanelFile);
  file->setContentsMargins(0, 0, 0, 0);
  MemoFile = NewMemo(PanelFile, "MemoFile", false);
  // A minimum height of 0 lets the splitter shrink the file pane to just its 35 px button strip.
  // That strip, not the memo, is then what stops the shrinking.
  MemoFile->setMinimumHeight(0);
  PanelFileButtons = NewPanel(PanelFile, "PanelFileButtons");
  PanelFileButtons->setFixedHeight(35);
  auto* fileButtons = new QHBoxLayout(PanelFileButtons);
  fileButtons->setContentsMargins(0, 5, 0, 5);
  // The backup button is 125 px wide to fit its longer text.
  btnBackup = NewButton(PanelFileButtons, "btnBackup", tr("Download backup"), 125);
  btnReadFile = NewButton(PanelFileButtons, "btnReadFile", tr("Read file"));
  btnWriteFile = NewButton(PanelFileButtons, "btnWriteFile", tr("Write file"));
  fileButtons->addWidget(btnBackup);
  fileButtons->addStretch(1);
  fileButtons->addWidget(btnReadFile);
  fileButtons->addWidget(btnWriteFile);
  file->addWidget(MemoFile, 1);
  file->addWidget(PanelFileButtons);
  Splitter1->addWidget(PanelFile);
  // With stretch 0 for the file pane and sizes 400 and 35, extra height goes to the error log and
  // the file pane starts as buttons only.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({400, 35});
  return tab;
}

// The commands are wired by their table; these are the other events.
void TFormMain::ConnectHandlers() {
  // The table-driven commands are connected before these handlers.
  ConnectCommands();
  // OnBeforeSelect is a plain callback, not a signal. The handler receives accept by reference, so
  // it can refuse a cell before the grid selects it.
  GridDevices->OnBeforeSelect = [this](int column, int row, bool& accept) {
    GridDevicesBeforeSelect(column, row, accept);
  };
  connect(GridDevices, &TDeviceGrid::SelectCell, this,
          [this](int column, int row) { Handle([&] { GridDevicesSelectCell(column, row); }); });
  On(GridDevices, &TDeviceGrid::DoubleClick, &TFormMain::OnSetupIPAddr);
  On(GridDevices, &TDeviceGrid::ColumnsChanged, &TFormMain::GridDevicesColumnsChange);
  On(EditFilter, &QLineEdit::textChanged, &TFormMain::EditFilterChange);
  // Down from the filter box goes on into the list.
  connect(EditFilter, &QLineEdit::returnPressed, GridDevices, [this] { GridDevices->setFocus(); });
  // A row that arrives while a search listens is counted at once.
  connect(GridDevices->Rows, &QAbstractItemModel::rowsInserted, this, [this] {
    if (Searching_) ShowSearchStatus();
  });
  // The grid emits customContextMenuRequested because its policy was set to CustomContextMenu when
  // it was created.
  connect(GridDevices, &QWidget::customContextMenuRequested, this, &TFormMain::ShowGridPopup);

  On(Image1, &TPictureBox::doubleClicked, &TFormMain::OnImage1DblClick);
  On(Image2, &TPictureBox::doubleClicked, &TFormMain::OnImage2DblClick);
  // The Save buttons follow the panes, whoever puts a picture there.
  for (TPictureBox* pane : {Image1, Image2}) {
    // Updates are skipped once Destroying_ is set, so a pane that changes its picture during
    // teardown doesn't touch controls that may be going away.
    connect(pane, &TPictureBox::pictureChanged, this, [this] {
      if (!Destroying_) UpdateControls();
    });
  }

  On(chkServerSaveImages, &QCheckBox::clicked, &TFormMain::chkServerSaveImagesClick);
  On(ListViewMsgRx, &QAbstractItemView::doubleClicked, &TFormMain::ListViewMsgRxDblClick);
  On(popCopyValue, &QAction::triggered, &TFormMain::popCopyValueClick);
  On(popExportMessages, &QAction::triggered, &TFormMain::mnuServerExportClick);
  // The timer is started only after this connection exists, so no tick is lost before the counters
  // can be drawn.
  connect(ServerCountersTimer, &QTimer::timeout, this, [this] {
    if (!Destroying_) ShowServerCounters();
  });
  ServerCountersTimer->start();
  // Connection and receive notices go through Handle, like the grid's cell selection.
  connect(Server, &TEventServer::connected, this, [this](const QString& peer) { Handle([&] { OnServerConnect(peer); }); });
  connect(Server, &TEventServer::received, this, [this](const QString& peer) { Handle([&] { OnServerReceive(peer); }); });
  // Server events and failures check Destroying_ directly instead of going through Handle.
  connect(Server, &TEventServer::arrived, this, [this](const TServerEvent& event) {
    if (!Destroying_) OnServerEvent(event);
  });
  connect(Server, &TEventServer::failed, this, [this](const QString& message) {
    if (!Destroying_) Prompts().ErrorBox(message);
  });

  // Moving the center splitter's handle calls OnSplitterMoved, and each Timer1 tick calls
  // Timer1Timer.
  On(SplitterCenter, &QSplitter::splitterMoved, &TFormMain::OnSplitterMoved);
  On(Timer1, &QTimer::timeout, &TFormMain::Timer1Timer);
}
