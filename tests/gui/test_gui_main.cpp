// The main window driven as a user drives it: start-up and close with the
// settings file, enabling, the device search against stand-in cameras on
// loopback, selection, the reply dispatcher, File > Open and the panes.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include "UMessageList.h"

#include "TCameraPeer.h"
#include "TLumidorRig.h"
#include "TTestMessages.h"
#include "UImage.h"
#include "UPicture.h"
#include "UPictureBox.h"
#include "UQtBridge.h"
#include "USetup.h"

namespace {

TTestCamera Camera(int32_t serial, const std::string& ip, const std::string& host) {
  TTestCamera c;
  c.SerialNumber = serial;
  c.Ip = ip;
  c.Mac = "00-0A-1B-2C-3D-" + std::to_string(10 + serial % 80);
  c.HostName = host;
  c.Description = "DOZU unit " + std::to_string(serial);
  return c;
}

// Reads one column top to bottom through the grid's own Cell accessor. The tests compare the
// result with sorted lists, so they rely on Cell giving rows in the order they are shown, not the
// order the replies arrived.
QStringList Column(TDeviceGrid* grid, int column) {
  QStringList cells;
  for (int row = 0; row < grid->RowCount(); ++row) cells.append(grid->Cell(column, row));
  return cells;
}

// The row is a shown row: it goes through the grid's Sorted proxy to find that cell on screen. A
// real mouse click on the cell's centre then runs the same selection path a user's click does.
void ClickRow(TDeviceGrid* grid, int row) {
  const QRect cell = grid->visualRect(grid->Sorted->index(row, colIPADDR));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Every control that acts on the selected device, by name, with its state.
QMap<QString, bool> DeviceCommands(TFormMain& f) {
  // Maps each control's objectName to whether it is enabled, so a failed check can name the
  // control. Two controls sharing a name would collapse into one entry.
  QMap<QString, bool> state;
  for (QWidget* w : std::initializer_list<QWidget*>{
           f.tbnGetImage, f.btnGetImage1, f.btnGetImage2, f.tbnSetupIP, f.tbnWebConfig, f.tbnPing, f.tbnReboot,
           f.btnReadDateTime, f.btnWriteDateTime, f.btnWritePCDateTime, f.btnGetErrors, f.btnEraseErrors,
           f.btnReadFile, f.btnBackup}) {
    // Widgets and menu actions go into the same map, so the toolbar, the buttons, the main menu
    // and the popup are all checked at once.
    state[w->objectName()] = w->isEnabled();
  }
  for (QAction* a : {f.popGetImage, f.mnuSetupIP, f.popSetupIP, f.mnuWebConfig, f.popWebConfig, f.mnuPing, f.popPing,
                     f.mnuReboot, f.popReboot}) {
    state[a->objectName()] = a->isEnabled();
  }
  return state;
}

// Stops at the first entry that differs from value and warns with its name and state, so the
// QVERIFY that fails tells which control was wrong. An empty map passes.
bool AllAre(const QMap<QString, bool>& state, bool value) {
  for (auto it = state.begin(); it != state.end(); ++it) {
    if (it.value() != value) {
      qWarning("%s is %s", qPrintable(it.key()), it.value() ? "enabled" : "disabled");
      return false;
    }
  }
  return true;
}

// Settings pages are hidden and shown rather than removed, so visibility is asked by the page's
// index in PageControlSettings.
bool TabShown(TFormMain& f, QWidget* tab) {
  return f.PageControlSettings->isTabVisible(f.PageControlSettings->indexOf(tab));
}

// Builds a get-image reply (code 25166, the number the simulator logs as MSG_GET_IMAGE) for one
// channel, with the JPEG bytes in record 2000. The channel picks the pane, as
// pictureGoesToPaneOfItsChannel shows.
std::vector<uint8_t> ImageReply(uint32_t channel, const std::vector<uint8_t>& jpeg) {
  return TTestMessage(25166, channel).Record(2000, jpeg).Bytes();
}

// Feeds a whole message to the window's reply handler as if it had come from the network. The size
// is narrowed to uint32_t, which is ample for these small test messages. The tests read the
// returned bool as "the message was complete".
bool Dispatch(TFormMain& f, const std::vector<uint8_t>& message) {
  return f.HandleReply(message.data(), static_cast<uint32_t>(message.size()));
}

// Lines of the information block that TestJpeg embeds in a picture. The window reads the serial
// from I_SN. A saved picture's name is built from NETBIOSNAME, S_DATE, S_TIME and S_PLATE: serial
// 45 gives CAM45_20140506_123456_AB123CD, with the time's milliseconds dropped.
std::vector<std::string> InfoBlock(int serial) {
  return {"[INFO]", "S_NETBIOSNAME=CAM" + std::to_string(serial), "I_SN=" + std::to_string(serial),
          "S_DATE=2014-05-06", "S_TIME=12-34-56-789", "S_PLATE=AB123CD"};
}

// Writes the bytes to a file in the test's temporary folder and returns its full path. File > Open
// is then answered with that path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::vector<uint8_t>& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

}  // namespace

// Each test builds its own rig, and where it needs answering cameras its own TCameraPeer. No
// window, settings file or socket is therefore shared between tests, and none needs an init slot
// to reset it.
class TestFormMain : public QObject {
  Q_OBJECT
private slots:
  void startWithNoCameraAndNoSettingsFile();
  // Follows the QtTest data-driven convention: this slot adds named rows, and the slot of the same
  // name without _data runs once per row, reading the columns with QFETCH.
  void startReadsSettings_data();
  void startReadsSettings();
  void closeWritesPortAndFolder();
  void closeMakesTheSettingsFolder();
  void layoutNamesEveryControl();
  void menusInTheirOrderWithTheirKeys();
  void clockInStatusBar();

  void searchSortsSerialNumbersAsNumbers();
  void searchKeysRowsBySerialNumber_data();
  void searchKeysRowsBySerialNumber();
  void searchOneDevice_data();
  void searchOneDevice();
  void keyF5Searches();
  void replyWithErrorStatusMakesNoRow();
  void brokenPictureReachesErrorBoxAndWindowGoesOn();

  void selectingAnotherRowClearsPanesTheSameRowDoesNot();
  void selectionCopiesTheWholeRow();
  void contextMenuAndCommandsFollowSelection();
  void doubleClickOnListOpensSetup();

  void dispatcherCompletenessAndRejection();
  void transitMessageListsOneLinePerRecord();
  void pictureGoesToPaneOfItsChannel();
  void pushedPictureSavedWhenAsked();
  void clockStoredFromAnyReplyTheRestLeftAlone();
  void recordlessRepliesRouted();

  void fileOpenShowsPictureAndInformation();
  void fileOpenKeepsPaneOnUnreadableFile();
  void picturesBeyondTheLimitAreRefused();
  void doubleClickOnPanesOpensImageWindow();
  void aboutBoxFromHelpMenu();
  void userGuideOpensInTheBrowser();
  void centreSplitStaysWhereUserPutsIt();
};

// ------------------------------------------------------------ start and close

void TestFormMain::startWithNoCameraAndNoSettingsFile() {
  // A free port with nothing listening, so the search made at start gets no answer and the list
  // stays empty.
  TLumidorRig rig(FreeUdpPort());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  // The expected version comes from a build-time macro, so the title check follows whatever
  // version is built.
  QCOMPARE(f.windowTitle(), QStringLiteral("KALTO Lumidor v" LUMIDOR_EXPECTED_VERSION));
  // 32000 is the port used when no settings file gives one; close writes the same default back.
  QCOMPARE(f.EditServerPort->text(), QStringLiteral("32000"));
  QVERIFY(f.SaveFolder.empty());
  QCOMPARE(f.GridDevices->RowCount(), 0);
  QCOMPARE(f.GridDevices->SelectedRow(), -1);
  QVERIFY(!TabShown(f, f.tsDATETIME));
  QVERIFY(!TabShown(f, f.tsDIAGNOSE));
  QVERIFY(TabShown(f, f.tsSERVER));
  // With no row selected, every control that acts on a device must be off, including the popup and
  // main-menu twins of the toolbar buttons.
  QVERIFY(AllAre(DeviceCommands(f), false));
  QVERIFY(!f.btnWriteFile->isEnabled());
  QVERIFY(!f.btnSaveImage1->isEnabled() && !f.btnSaveImage2->isEnabled());
  // The list's popup is only attached while a device is selected;
  // contextMenuAndCommandsFollowSelection sees it become PopupMenu1.
  QVERIFY(f.GridDevicesPopupMenu == nullptr);
  // The server can be started from the button, the toolbar or the menu, and all three must agree;
  // Stop is the reverse.
  QVERIFY(f.btnServerStart->isEnabled() && f.tbnServerStart->isEnabled() && f.mnuServerStart->isEnabled());
  QVERIFY(f.EditServerPort->isEnabled());
  QVERIFY(!f.btnServerStop->isEnabled() && !f.tbnServerStop->isEnabled() && !f.mnuServerStop->isEnabled());
  QVERIFY(f.tbnDiscover->isEnabled() && f.btnDiscoverOne->isEnabled() && f.btnServerClear->isEnabled());
  QVERIFY(f.MemoInfo1->isHidden() && f.MemoInfo2->isHidden());
  QCOMPARE(f.PageControlImage->currentWidget(), f.tsIMAGE1);
  QCOMPARE(f.PageControlSettings->currentWidget(), f.tsSERVER);
  // Starting without a camera or a settings file must not prompt the user at all.
  QVERIFY(rig.Prompts->Calls.empty());

  // Nothing is written to the settings file until the window closes.
  QVERIFY(rig.SettingsText().isEmpty());
  f.close();
  // Splitting on an optional carriage return lets the check pass whether the file is written with
  // CRLF or LF line ends.
  const QStringList lines = QString::fromLatin1(rig.SettingsText()).split(QRegularExpression(QStringLiteral("\r?\n")));
  QVERIFY(lines.contains(QStringLiteral("[options]")));
  QVERIFY(lines.contains(QStringLiteral("port=32000")));
  // An empty save folder is still written, as a key with no value.
  QVERIFY(lines.contains(QStringLiteral("path=")));
}

void TestFormMain::startReadsSettings_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("folder");
  // 0x7D01 is 7*4096 + 13*256 + 1 = 32001, so a port written in hexadecimal must be read as a
  // number.
  QTest::newRow("hexadecimal port") << QByteArray("[options]\r\nport=0x7D01\r\npath=/data/pictures\r\n")
                                    << QStringLiteral("32001") << QStringLiteral("/data/pictures");
  // A port that is not a number falls back to the default 32000, and a file with no path leaves
  // the folder empty.
  QTest::newRow("port that is a word") << QByteArray("[Options]\nPORT=several\n") << QStringLiteral("32000")
                                       << QString();
  // The options section follows another section here; the $ prefix is the other hexadecimal form,
  // and $7D02 gives 32002.
  QTest::newRow("dollar port, other sections") << QByteArray("[x]\na=1\n[options]\nport=$7D02\n")
                                               << QStringLiteral("32002") << QString();
}

// Start is never called: the settings are expected to be read while the rig builds the window,
// before any search.
void TestFormMain::startReadsSettings() {
  QFETCH(QByteArray, settings);
  QFETCH(QString, port);
  QFETCH(QString, folder);
  TLumidorRig rig(FreeUdpPort(), settings);
  QCOMPARE(rig.Form->EditServerPort->text(), port);
  QCOMPARE(QString::fromStdString(rig.Form->SaveFolder), folder);
  QVERIFY(rig.Prompts->Calls.empty());
}

void TestFormMain::closeWritesPortAndFolder() {
  TLumidorRig rig(FreeUdpPort(), QByteArray("[options]\nport=100\npath=/srv/pics\n[other]\nkey=kept\n"));
  QVERIFY(rig.Start());
  rig.Form->EditServerPort->setText(QStringLiteral("4242"));
  // Exit must run the same save as closing the window, so the edited port reaches the file.
  rig.Form->mnuExit->trigger();  // File > Exit closes like the window's close box
  QVERIFY(!rig.Form->isVisible());
  const QString text = QString::fromLatin1(rig.SettingsText());
  // The port comes from the edit box as it stands at close, not from the value read at start.
  QVERIFY2(text.contains(QStringLiteral("port=4242")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("path=/srv/pics")), qPrintable(text));
  // Keys in other sections are kept when the options are rewritten.
  QVERIFY2(text.contains(QStringLiteral("key=kept")), qPrintable(text));
}

// An installed Lumidor keeps its file in a configuration folder that may not
// exist yet.
void TestFormMain::closeMakesTheSettingsFolder() {
  TLumidorRig rig(FreeUdpPort());
  const QString file = rig.Dir.filePath(QStringLiteral("config/lumitools/Lumidor.ini"));
  // SaveSettings is given a path whose folders do not exist yet; the check only passes if the save
  // creates them.
  rig.Form->SaveSettings(file);
  QFile saved(file);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains("port=32000"));
}

void TestFormMain::layoutNamesEveryControl() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // The window opens at a fixed 808 x 680.
  QCOMPARE(f.size(), QSize(808, 680));

  struct Tool {
    const char* Name;
    const char* Hint;
  };
  // A null entry stands for a toolbar separator. The table follows the order of ToolBar1's actions
  // one for one.
  const Tool tools[] = {{"tbnDiscover", "Search devices"}, {"btnDiscoverOne", "Search one specific device"},
                        {nullptr, nullptr},                {"tbnGetImage", "Capture image"},
                        {nullptr, nullptr},                {"tbnSetupIP", "Setup IP address"},
                        {nullptr, nullptr},                {"tbnWebConfig", "Open with browser"},
                        {"tbnPing", "Ping"},               {"tbnReboot", "Reboot the device"},
                        {nullptr, nullptr},                {"tbnServerStart", "Start server"},
                        {"tbnServerStop", "Stop server"}};
  const QList<QAction*> actions = f.ToolBar1->actions();
  // The counts are compared before the loop, so tools[i] cannot be read past its end.
  QCOMPARE(actions.size(), int(std::size(tools)));
  for (int i = 0; i < actions.size(); ++i) {
    if (!tools[i].Name) {
      QVERIFY(actions[i]->isSeparator());
      continue;
    }
    // Each toolbar action is shown through a QToolButton, and its name, hint, icon and icon size
    // are checked on that button.
    auto* button = qobject_cast<QToolButton*>(f.ToolBar1->widgetForAction(actions[i]));
    QVERIFY(button);
    QCOMPARE(button->objectName(), QString::fromLatin1(tools[i].Name));
    QCOMPARE(button->toolTip(), QString::fromLatin1(tools[i].Hint));
    QCOMPARE(button->iconSize(), QSize(64, 32));
    QVERIFY(!button->icon().isNull());
  }
  // Nine toolbar pictures, all the same 64 x 32 as the buttons' icon size.
  QCOMPARE(f.ImgList1.size(), 9);
  for (const QPixmap& picture : f.ImgList1) QCOMPARE(picture.size(), QSize(64, 32));

  const QStringList headers = {"SN",       "DHCP",        "IP address", "Netmask",  "Gateway",     "MAC address",
                               "Hostname", "Description", "Firmware",   "Board",    "Temperature", "Uptime"};
  // Which columns are visible, by column index. Both this array and headers must hold at least
  // DeviceColumnCount entries, because the loop indexes them by column.
  const bool shown[] = {true, false, true, false, false, true, true, true, false, false, false, false};
  for (int c = 0; c < DeviceColumnCount; ++c) {
    QCOMPARE(f.GridDevices->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    QCOMPARE(!f.GridDevices->isColumnHidden(c), shown[c]);
  }
  // The list starts sorted by serial number.
  QCOMPARE(f.GridDevices->horizontalHeader()->sortIndicatorSection(), int(colSN));

  QCOMPARE(f.PageControlImage->tabText(0), QStringLiteral("IMAGE_BW"));
  QCOMPARE(f.PageControlImage->tabText(1), QStringLiteral("IMAGE_COL"));
  QCOMPARE(f.PageControlSettings->tabText(0), QStringLiteral("SERVER"));
  QCOMPARE(f.PageControlSettings->tabText(1), QStringLiteral("DATE/TIME"));
  QCOMPARE(f.PageControlSettings->tabText(2), QStringLiteral("DIAGNOSE"));
  // The shared capture and save handlers tell the panes apart by the Tag property: 1 on the second
  // pane's capture button, 0 on the first pane's save button.
  QCOMPARE(f.btnGetImage2->property("Tag").toInt(), 1);
  QCOMPARE(f.btnSaveImage1->property("Tag").toInt(), 0);
  // Before any clock reading the date edit shows all zeros.
  QCOMPARE(f.EditDate1->text(), QStringLiteral("0000-00-00"));
  QCOMPARE(f.EditTime1->displayFormat(), QStringLiteral("HH:mm:ss"));
  QCOMPARE(f.btnWritePCDateTime->toolTip(), QStringLiteral("Write PC date and time into device"));
  QCOMPARE(f.MessageList->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Value"));

  struct Key {
    QAction* Action;
    QKeySequence Sequence;
  };
  // Each of these actions must carry exactly this key sequence.
  for (const Key& key : {Key{f.mnuDiscover, QKeySequence(Qt::Key_F5)}, Key{f.mnuServerStart, QKeySequence(Qt::Key_F2)},
                         Key{f.mnuServerStop, QKeySequence(Qt::SHIFT | Qt::Key_F2)},
                         Key{f.Clearmessages1, QKeySequence(Qt::CTRL | Qt::Key_Delete)}}) {
    QCOMPARE(key.Action->shortcut(), key.Sequence);
  }
  QStringList popup;
  // Separators are recorded as "-" so the expected list shows where they fall.
  for (QAction* a : f.PopupMenu1->actions()) popup.append(a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(popup, (QStringList{"Capture image", "-", "Setup IP address", "-", "Open with browser", "Ping", "Reboot"}));
}

// Each menu's items in order ("-" a separator), a key after a tab.
void TestFormMain::menusInTheirOrderWithTheirKeys() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  QStringList bar;
  QList<QStringList> menus;
  for (QAction* title : f.menuBar()->actions()) {
    bar.append(title->text());
    QStringList items;
    // Each menu's items are listed in order, with the shortcut after a tab in QKeySequence's
    // portable text, so Shift+F2 reads "Shift+F2" on every platform.
    for (QAction* a : title->menu()->actions()) {
      QString item = a->isSeparator() ? QStringLiteral("-") : a->text();
      if (!a->shortcut().isEmpty()) item += QLatin1Char('\t') + a->shortcut().toString();
      items.append(item);
    }
    menus.append(items);
  }
  QCOMPARE(bar, (QStringList{"&File", "&Options", "&Device", "&Server", "&Help"}));
  const QList<QStringList> expected = {
      {"&Open", "&Export device list...", "-", "E&xit"},
      {"Select &network interface"},
      {"&Search devices\tF5", "Search &one specific device", "-", "&Capture image", "-", "Setup &IP address", "-",
       "Open with &browser", "&Ping", "&Reboot", "-", "Set PC &time on all listed cameras..."},
      {"&Start server\tF2", "S&top server\tShift+F2", "-", "&Clear messages\tCtrl+Del", "&Export messages..."},
      {"&User guide\tF1", "-", "&About ..."},
  };
  QCOMPARE(menus, expected);
}

void TestFormMain::clockInStatusBar() {
  TLumidorRig rig(FreeUdpPort());
  // The first status panel holds the date as yyyy-MM-dd.
  QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(rig.Form->StatusBarPanel1->text()).hasMatch());
  const QString before = rig.Form->StatusBarPanel2->text();
  QVERIFY(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(before).hasMatch());
  // Waits up to 3 s for the time panel to change. A clock updated once a second changes well
  // within that, so this proves the panel keeps ticking.
  QTRY_VERIFY_WITH_TIMEOUT(rig.Form->StatusBarPanel2->text() != before, 3000);
}

// ---------------------------------------------------------------- searching

void TestFormMain::searchSortsSerialNumbersAsNumbers() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  // The replies arrive in the order 1200, 800, 95 and in no sorted order.
  peer.Replies = {DeviceInfoReply(Camera(1200, "127.0.0.12", "zeta")), DeviceInfoReply(Camera(800, "127.0.0.18", "alpha")),
                  DeviceInfoReply(Camera(95, "127.0.0.9", "mid"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  // Start makes exactly one search request.
  QCOMPARE(peer.Requests, 1);
  // Sorted as text the order would be "1200", "800", "95"; as numbers it is 95, 800, 1200.
  QCOMPARE(Column(f.GridDevices, colSN), (QStringList{"95", "800", "1200"}));
  // At start the first row as shown is selected.
  QCOMPARE(f.GridDevices->SelectedRow(), 0);
  // The selection made at start is copied into CurrentDevice, so the device record names camera
  // 95.
  QCOMPARE(f.CurrentDevice.IpAddress, std::string("127.0.0.9"));

  // A header click sorts by that column.
  QHeaderView* header = f.GridDevices->horizontalHeader();
  // Clicks 10 pixels inside the Hostname header section, at half the header's height.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(colHOSTNAME) + 10, header->height() / 2));
  QCOMPARE(Column(f.GridDevices, colHOSTNAME), (QStringList{"alpha", "mid", "zeta"}));
  QCOMPARE(f.GridDevices->Cell(colIPADDR, f.GridDevices->SelectedRow()), QStringLiteral("127.0.0.9"));
}

void TestFormMain::searchKeysRowsBySerialNumber_data() {
  QTest::addColumn<QList<TTestCamera>>("replies");
  QTest::addColumn<QStringList>("serials");
  QTest::addColumn<QStringList>("hosts");
  // A camera whose replies carry serial number 0, that is no serial.
  TTestCamera anonymous = Camera(0, "127.0.0.30", "anon");
  QTest::newRow("same camera twice: one row, last values")
      << QList<TTestCamera>{Camera(5, "127.0.0.5", "first"), Camera(5, "127.0.0.5", "second")}
      << QStringList{"5"} << QStringList{"second"};
  // Each reply is gathered on its own: a reply without a serial number
  // never replaces the camera that answered before it.
  QTest::newRow("no serial number after another camera: SN 0")
      << QList<TTestCamera>{Camera(9, "127.0.0.9", "nine"), anonymous} << QStringList{"0", "9"}
      << QStringList{"anon", "nine"};
  // The reply without a serial comes first this time; the outcome must not depend on the order.
  QTest::newRow("no serial number at start: SN 0")
      << QList<TTestCamera>{anonymous, Camera(3, "127.0.0.3", "three")} << QStringList{"0", "3"}
      << QStringList{"anon", "three"};
}

// Serials are checked in ascending order, since the list is sorted by SN. Hosts are checked row by
// row in the same order, so each host stays with its serial.
void TestFormMain::searchKeysRowsBySerialNumber() {
  QFETCH(QList<TTestCamera>, replies);
  QFETCH(QStringList, serials);
  QFETCH(QStringList, hosts);
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  for (const TTestCamera& c : replies) peer.Replies.push_back(DeviceInfoReply(c));
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  QCOMPARE(Column(rig.Form->GridDevices, colSN), serials);
  QCOMPARE(Column(rig.Form->GridDevices, colHOSTNAME), hosts);
}

// ok and text answer the input box; requests counts every search, the one made at Start included;
// destination is where the last request went; rows is the list size after the search.
void TestFormMain::searchOneDevice_data() {
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("requests");
  QTest::addColumn<QString>("destination");
  QTest::addColumn<int>("rows");
  // An empty address searches by broadcast on the loopback network.
  QTest::newRow("empty text broadcasts") << true << QString() << 2 << QStringLiteral("127.255.255.255") << 1;
  QTest::newRow("an address asks that camera") << true << QStringLiteral("127.0.0.1") << 2 << QStringLiteral("127.0.0.1") << 1;
  // Cancel sends nothing more, so one request remains. The empty destination turns that check off.
  QTest::newRow("Cancel keeps the list") << false << QStringLiteral("127.0.0.1") << 1 << QString() << 1;
}

void TestFormMain::searchOneDevice() {
  QFETCH(bool, ok);
  QFETCH(QString, text);
  QFETCH(int, requests);
  QFETCH(QString, destination);
  QFETCH(int, rows);
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  peer.Replies = {DeviceInfoReply(Camera(11, "127.0.0.11", "cam"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  // The input box is answered in advance, so the click runs without a waiting dialog.
  rig.Prompts->Answer(QStringLiteral("InputBox"), {ok, text});
  QTest::mouseClick(rig.Form->btnDiscoverOne, Qt::LeftButton);
  const std::vector<TPromptCall> asked = rig.Prompts->CallsOf(QStringLiteral("InputBox"));
  QCOMPARE(asked.size(), size_t(1));
  QCOMPARE(asked[0].Caption, QStringLiteral("Search one specific device"));
  QCOMPARE(asked[0].Text, QStringLiteral("Enter IP address: "));
  QCOMPARE(peer.Requests, requests);
  // The address is only checked for rows that give one.
  if (!destination.isEmpty()) QCOMPARE(peer.LastDestination.toString(), destination);
  // The same camera answers the second search, and rows are keyed by serial number, so the list
  // still holds one row.
  QCOMPARE(rig.Form->GridDevices->RowCount(), rows);
}

void TestFormMain::keyF5Searches() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  // The replies are set after Start, so the first search found nothing and any row must come from
  // the F5 search.
  peer.Replies = {DeviceInfoReply(Camera(21, "127.0.0.21", "late"))};
  // The window must be active for the key press to reach its shortcut.
  rig.Form->activateWindow();
  QTest::keyClick(rig.Form.get(), Qt::Key_F5);
  QCOMPARE(peer.Requests, 2);
  QCOMPARE(Column(rig.Form->GridDevices, colSN), QStringList{"21"});
  // The search itself selects nothing.
  QCOMPARE(rig.Form->GridDevices->SelectedRow(), -1);
}

void TestFormMain::replyWithErrorStatusMakesNoRow() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  // A device-information reply carrying status 5, with a serial and an address that must not make
  // a row.
  TTestMessage refused(4096, 0, 5);
  refused.Word(12000, 77).Address(12002, "127.0.0.77");
  peer.Replies = {refused.Bytes()};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  QCOMPARE(peer.Requests, 1);
  QCOMPARE(rig.Form->GridDevices->RowCount(), 0);
  // The device record keeps serial 0 and no prompt appears, so a refused reply passes without a
  // word.
  QCOMPARE(rig.Form->CurrentDevice.SerialNumber, 0);
  QVERIFY(rig.Prompts->Calls.empty());
}

void TestFormMain::brokenPictureReachesErrorBoxAndWindowGoesOn() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  TTestMessage broken(4096);
  // A picture record that is not a JPEG, placed between a serial and a later text record.
  broken.Word(12000, 31).Record(14020, {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}).Text(12008, "after");
  peer.Replies = {broken.Bytes()};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  const QStringList errors = rig.Prompts->TextsOf(QStringLiteral("ErrorBox"));
  // The decode failure reaches exactly one error box, and that box has a message.
  QCOMPARE(errors.size(), 1);
  QVERIFY(!errors[0].isEmpty());
  // The walk stopped at the picture: no row, nothing after it stored.
  QCOMPARE(rig.Form->GridDevices->RowCount(), 0);
  // The text record after the broken picture was never stored, so the host name is still empty.
  QCOMPARE(rig.Form->CurrentDevice.HostName, std::string());

  // A second search afterwards works as usual and adds no further error box.
  peer.Replies = {DeviceInfoReply(Camera(32, "127.0.0.32", "fine"))};
  QTest::mouseClick(rig.Form->tbnDiscover, Qt::LeftButton);
  QCOMPARE(Column(rig.Form->GridDevices, colHOSTNAME), QStringList{"fine"});
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("ErrorBox")).size(), 1);
}

// ---------------------------------------------------------------- selection

void TestFormMain::selectingAnotherRowClearsPanesTheSameRowDoesNot() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  peer.Replies = {DeviceInfoReply(Camera(1, "127.0.0.1", "one")), DeviceInfoReply(Camera(2, "127.0.0.2", "two"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  QCOMPARE(f.GridDevices->SelectedRow(), 0);
  // The first pane gets a picture with an information block, the second a bare one, so the memo
  // under the first pane has text.
  QVERIFY(Dispatch(f, ImageReply(0, TestJpeg(64, 48, InfoBlock(1)))));
  QVERIFY(Dispatch(f, ImageReply(1, TestJpeg(64, 48))));
  // The status text is set by hand so the test can see whether the selection clears it.
  f.lblServerStatus->setText(QStringLiteral("Connected to 127.0.0.1"));
  QVERIFY(f.Image1->HasPicture() && f.Image2->HasPicture());
  QVERIFY(!f.MemoInfo1->toPlainText().isEmpty());

  // Clicking the row that is already selected must keep both pictures, the memo and the status.
  ClickRow(f.GridDevices, 0);  // the selected row again
  QCOMPARE(f.GridDevices->SelectedRow(), 0);
  QVERIFY(f.Image1->HasPicture() && f.Image2->HasPicture());
  QVERIFY(!f.MemoInfo1->toPlainText().isEmpty());
  QVERIFY(!f.lblServerStatus->text().isEmpty());

  // Selecting another camera clears both panes, the memo and the status, and turns off saving.
  ClickRow(f.GridDevices, 1);
  QCOMPARE(f.GridDevices->SelectedRow(), 1);
  QVERIFY(!f.Image1->HasPicture() && !f.Image2->HasPicture());
  QVERIFY(f.MemoInfo1->toPlainText().isEmpty());
  QVERIFY(f.lblServerStatus->text().isEmpty());
  QVERIFY(!f.btnSaveImage1->isEnabled());
  // The records of the pictures stay as they were.
  QCOMPARE(f.ImageInfo1.SerialNumber, 1);
}

void TestFormMain::selectionCopiesTheWholeRow() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  TTestCamera dhcp = Camera(40, "127.0.0.40", "dhcp-cam");
  dhcp.Dhcp = true;
  dhcp.Netmask = "255.255.0.0";
  dhcp.Gateway = "127.0.0.254";
  peer.Replies = {DeviceInfoReply(dhcp), DeviceInfoReply(Camera(50, "127.0.0.50", "last"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  QCOMPARE(Column(f.GridDevices, colSN), (QStringList{"40", "50"}));
  // Row 1 then row 0: the device record was last written by the selection of row 0. Camera 50's
  // reply came last, so its values would show if the record were taken from the replies instead of
  // the row.
  ClickRow(f.GridDevices, 1);
  ClickRow(f.GridDevices, 0);
  const TDeviceInfo& d = f.CurrentDevice;
  QCOMPARE(d.Dhcp, true);
  QCOMPARE(d.IpAddress, std::string("127.0.0.40"));
  QCOMPARE(d.Netmask, std::string("255.255.0.0"));
  QCOMPARE(d.Gateway, std::string("127.0.0.254"));
  QCOMPARE(d.MacAddress, dhcp.Mac);
  QCOMPARE(d.HostName, std::string("dhcp-cam"));
  // Serial number and description are the row's too, not the last reply's.
  QCOMPARE(d.SerialNumber, 40);
  QCOMPARE(d.Description, std::string("ANPR unit 40"));
  QCOMPARE(f.GridDevices->Cell(colDESCRIPTION, 0), QStringLiteral("ANPR unit 40"));
  // Only the selected row is checked.
  QVERIFY(f.GridDevices->Checked(0));
  QVERIFY(!f.GridDevices->Checked(1));
}

void TestFormMain::contextMenuAndCommandsFollowSelection() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  peer.Replies = {DeviceInfoReply(Camera(60, "127.0.0.60", "cam"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  QCOMPARE(f.GridDevices->SelectedRow(), 0);
  // With a row selected at start, every device command is enabled.
  QVERIFY(AllAre(DeviceCommands(f), true));
  QVERIFY(TabShown(f, f.tsDATETIME) && TabShown(f, f.tsDIAGNOSE));
  QCOMPARE(f.GridDevicesPopupMenu, f.PopupMenu1);
  QVERIFY(!f.btnWriteFile->isEnabled());  // no file read yet
  // A file name is set by hand and UpdateControls run, so the Write file button takes account of
  // it.
  f.LastReadFile = "device.ini";
  f.UpdateControls();
  QVERIFY(f.btnWriteFile->isEnabled());

  // A new search keeps the row (the same camera answers again) but drops the selection, and with
  // it every device command, the popup and the extra pages.
  QTest::mouseClick(f.tbnDiscover, Qt::LeftButton);  // a new search empties the selection
  QCOMPARE(f.GridDevices->SelectedRow(), -1);
  QCOMPARE(f.GridDevices->RowCount(), 1);
  QVERIFY(AllAre(DeviceCommands(f), false));
  QVERIFY(f.GridDevicesPopupMenu == nullptr);
  QVERIFY(!TabShown(f, f.tsDATETIME));
}

void TestFormMain::doubleClickOnListOpensSetup() {
  TCameraPeer peer;
  QVERIFY(peer.Listen());
  peer.Replies = {DeviceInfoReply(Camera(70, "127.0.0.70", "seventy")), DeviceInfoReply(Camera(71, "127.0.0.71", "other"))};
  TLumidorRig rig(peer.Port());
  QVERIFY(rig.Start());
  TFormMain& f = *rig.Form;
  // Shown row 1 is camera 71, since the list is sorted by serial.
  const QRect cell = f.GridDevices->visualRect(f.GridDevices->Sorted->index(1, colHOSTNAME));
  QTest::mouseDClick(f.GridDevices->viewport(), Qt::LeftButton, {}, cell.center());
  // Dialogs open through the prompt recorder, which notes the call; FormSetup must get the camera
  // of the clicked row.
  const std::vector<TPromptCall> opened = rig.Prompts->CallsOf(QStringLiteral("ExecDialog"));
  QCOMPARE(opened.size(), size_t(1));
  QCOMPARE(opened[0].Caption, QStringLiteral("FormSetup"));
  QCOMPARE(f.FormSetup->Device.IpAddress, std::string("127.0.0.71"));
  QCOMPARE(f.FormSetup->Device.HostName, std::string("other"));

  // After a search nothing is selected, so Setup IP opens no dialog and the count stays at one.
  QTest::mouseClick(f.tbnDiscover, Qt::LeftButton);  // nothing selected now
  f.OnSetupIPAddr();
  QCOMPARE(rig.Prompts->CallsOf(QStringLiteral("ExecDialog")).size(), size_t(1));
}

// --------------------------------------------------------------- dispatcher

void TestFormMain::dispatcherCompletenessAndRejection() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  const std::vector<uint8_t> info = DeviceInfoReply(Camera(90, "127.0.0.90", "ninety"));
  // Fewer bytes than the header, or than the header announces: not complete.
  QVERIFY(!f.HandleReply(info.data(), 23));
  // One byte short of what the header announces is still incomplete, and makes no row.
  QVERIFY(!f.HandleReply(info.data(), static_cast<uint32_t>(info.size() - 1)));
  QCOMPARE(f.GridDevices->RowCount(), 0);

  struct Case {
    const char* Name;
    TTestMessage Message;
  };
  // A header size of 28 and a status of 5 are two replies the handler must take (it returns true)
  // yet apply nothing from.
  TTestMessage badHeader(4096);
  badHeader.HeaderSize = 28;
  TTestMessage badStatus(4096, 0, 5);
  std::vector<Case> ignored = {{"header size 28", badHeader}, {"status 5", badStatus}};
  for (Case& c : ignored) {
    // Each ignored message also carries a serial and a text, which would show up in the record if
    // it were read.
    c.Message.Word(12000, 91).Text(12008, "ignored");
    const std::vector<uint8_t> bytes = c.Message.Bytes();
    QVERIFY2(f.HandleReply(bytes.data(), static_cast<uint32_t>(bytes.size())), c.Name);
    QCOMPARE(f.GridDevices->RowCount(), 0);
    QCOMPARE(f.CurrentDevice.SerialNumber, 0);
  }
  // A bare MSG_DEVICE_INFO writes the row of SN 0, whatever the selected
  // camera's serial number.
  f.CurrentDevice.SerialNumber = 17;
  QVERIFY(Dispatch(f, TTestMessage(4096).Bytes()));
  QCOMPARE(Column(f.GridDevices, colSN), QStringList{"0"});
  // An 8-byte payload (one record of length 0) is not walked.
  QVERIFY(Dispatch(f, TTestMessage(4096).Raw({0xE0, 0x2E, 0, 0, 0, 0, 0, 0}).Bytes()));
  // The row count stays at one: the record-less payload adds nothing.
  QCOMPARE(f.GridDevices->RowCount(), 1);
}

void TestFormMain::transitMessageListsOneLinePerRecord() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // The sender column of the message list shows PeerAddress, set here by hand.
  f.PeerAddress = "10.0.0.5";
  TTestMessage transit(40000);
  // A pushed transit message, code 40000, with four records: a plate text, a transit id, a word
  // the list shows with an empty type, and a record code it has no name for.
  transit.Text(14003, "AB123CD").Word(14009, 7).Word(14017, 0).Record(55555, {0x01, 0x02, 0x03, 0x04});
  QVERIFY(Dispatch(f, transit.Bytes()));
  // One list line per record.
  QCOMPARE(f.MessageList->rowCount(), 4);
  const QStringList types = {"PLATE", "TRANSIT_ID", "", "55555"};
  // A record with no name lists its code as the type and its bytes as hex with the last byte
  // first, so 01 02 03 04 becomes "04030201".
  const QStringList values = {"AB123CD", "7", "", "04030201"};
  // The time column has milliseconds, as hh:mm:ss.zzz.
  const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"));
  for (int i = 0; i < 4; ++i) {
    QVERIFY(time.match(f.MessageList->Text(i, 0)).hasMatch());
    QCOMPARE(f.MessageList->Text(i, 1), QStringLiteral("10.0.0.5"));
    QCOMPARE(f.MessageList->Text(i, 2), types[i]);
    QCOMPARE(f.MessageList->Text(i, 3), values[i]);
  }
  // Only pushed messages are listed.
  QVERIFY(Dispatch(f, TTestMessage(4096).Text(14003, "XY").Bytes()));
  QCOMPARE(f.MessageList->rowCount(), 4);
}

void TestFormMain::pictureGoesToPaneOfItsChannel() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  const std::vector<uint8_t> jpeg = TestJpeg(80, 60, InfoBlock(44));
  // Channel 1 is the colour pane: Image2 gets the picture, its exact bytes and its information,
  // and Image1 stays empty.
  QVERIFY(Dispatch(f, ImageReply(1, jpeg)));
  QVERIFY(!f.Image1->HasPicture());
  QVERIFY(f.Image2->HasPicture());
  QCOMPARE(f.Image2->Image().size(), QSize(80, 60));
  QVERIFY(f.Image2->Bytes() == jpeg);
  QCOMPARE(f.ImageInfo2.SerialNumber, 44);
  // A captured colour picture may be both edited and captured again from the image window.
  QVERIFY(f.ImageInfo2.AllowEdit && f.ImageInfo2.AllowCapture);
  QVERIFY(f.MemoInfo2->toPlainText().contains(QStringLiteral("S_PLATE=AB123CD")));
  QVERIFY(f.btnSaveImage2->isEnabled() && !f.btnSaveImage1->isEnabled());
  // Another channel shows no picture.
  QVERIFY(Dispatch(f, ImageReply(2, jpeg)));
  QVERIFY(!f.Image1->HasPicture());
  // Pushed black-and-white pictures go to the first pane, not editable.
  QVERIFY(Dispatch(f, TTestMessage(40000).Record(14020, jpeg).Bytes()));
  QVERIFY(f.Image1->HasPicture());
  QVERIFY(!f.ImageInfo1.AllowEdit && f.ImageInfo1.AllowCapture);
}

void TestFormMain::pushedPictureSavedWhenAsked() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // Saving is turned on, with a folder that does not exist yet.
  f.SaveImages = true;
  // SaveFolder is an std::string, so the Qt path is converted with QStringToAnsi.
  f.SaveFolder = QStringToAnsi(rig.Dir.filePath(QStringLiteral("pics")));
  const std::vector<uint8_t> jpeg = TestJpeg(80, 60, InfoBlock(45));
  // Record 14021 of a pushed message is a colour picture; its file name ends in _COL.
  QVERIFY(Dispatch(f, TTestMessage(40000).Record(14021, jpeg).Bytes()));
  QCOMPARE(f.MessageList->rowCount(), 1);
  const QString name = f.MessageList->Text(0, 3);
  // The value column holds the saved file's path. The subfolder is the picture's date, and the
  // name comes from the information block: CAM45, date 20140506, time 123456, plate AB123CD.
  QCOMPARE(name, rig.Dir.filePath(QStringLiteral("pics/20140506/CAM45_20140506_123456_AB123CD_COL.jpg")));
  QFile saved(name);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // The file holds the received bytes unchanged.
  QVERIFY(std::vector<uint8_t>(bytes.begin(), bytes.end()) == jpeg);
}

// The clock reading reaches the selected camera's record from any reply;
// what else a reply says about a camera leaves that record alone.
void TestFormMain::clockStoredFromAnyReplyTheRestLeftAlone() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // 2014-03-07 09:05:00 as day, month, year, hour, minute, second.
  const std::vector<uint8_t> time = {7, 3, 0xDE, 0x07, 9, 0, 5, 0, 0, 0, 0, 0};
  // A reply that also carries a flag word, a text and an address. None of these may reach the
  // device record or the list, while the clock record does.
  QVERIFY(Dispatch(f, TTestMessage(26011).Record(12026, time).Word(10006, 2).Text(10010, "x RovevOvu123456789012345y")
                          .Address(12002, "127.0.0.66").Bytes()));
  QCOMPARE(QString::fromStdString(FormatDateTimeText(f.CurrentDevice.DeviceTime)), QStringLiteral("2014-03-07 09:05:00"));
  QVERIFY(!f.CurrentDevice.Dhcp);
  QCOMPARE(f.CurrentDevice.Description, std::string());
  QCOMPARE(f.CurrentDevice.IpAddress, std::string());
  // Only device-information replies write rows.
  QCOMPARE(f.GridDevices->RowCount(), 0);  // only device information writes rows
}

void TestFormMain::recordlessRepliesRouted() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  f.MemoErrors->setPlainText(QStringLiteral("old report"));
  // A record-less reply of code 4119 empties the error memo.
  QVERIFY(Dispatch(f, TTestMessage(4119).Bytes()));
  QVERIFY(f.MemoErrors->toPlainText().isEmpty());

  const std::string listing = "        device.ini\r\n        ocrp_cfg.ini\r\n";
  // A listing reply is split into lines at CRLF. Each line keeps its leading spaces and has no
  // empty line after the last line break.
  QVERIFY(Dispatch(f, TTestMessage(4126).Raw(std::vector<uint8_t>(listing.begin(), listing.end())).Bytes()));
  QCOMPARE(f.StringListReadFile, (std::vector<std::string>{"        device.ini", "        ocrp_cfg.ini"}));

  const std::string file = "[NET]\r\nIP=1.2.3.4\r\n";
  TTestMessage contents(4100);
  // The file contents come after a 4-byte little-endian length, here 19. The single cast byte
  // holds only lengths under 256, which is all this test needs.
  contents.Raw({static_cast<uint8_t>(file.size()), 0, 0, 0}).Raw(std::vector<uint8_t>(file.begin(), file.end()));
  QVERIFY(Dispatch(f, contents.Bytes()));
  QCOMPARE(f.StringListReadFile, (std::vector<std::string>{"[NET]", "IP=1.2.3.4"}));

  // A 104-byte report, zero-padded, with the firmware name at its start.
  std::vector<uint8_t> report(104, 0);
  const std::string firmware = "DOZU firmware";
  std::copy(firmware.begin(), firmware.end(), report.begin());
  QVERIFY(Dispatch(f, TTestMessage(4118).Raw(report).Bytes()));
  QVERIFY(f.MemoErrors->toPlainText().contains(QStringLiteral("ANPR firmware")));
}

// ------------------------------------------------------- pictures and menus

void TestFormMain::fileOpenShowsPictureAndInformation() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  const std::vector<uint8_t> jpeg = TestJpeg(120, 90, InfoBlock(77));
  rig.Prompts->Answer(QStringLiteral("OpenFile"), {true, WriteFile(rig.Dir, QStringLiteral("p.jpg"), jpeg)});
  // The second image tab is shown before opening the file.
  f.PageControlImage->setCurrentIndex(1);
  f.mnuFileOpen->trigger();
  // File > Open always loads into the first pane, whatever tab is in front.
  QVERIFY(f.Image1->HasPicture());
  QVERIFY(f.Image1->Bytes() == jpeg);
  QCOMPARE(f.ImageInfo1.SerialNumber, 77);
  // An opened file can be neither edited nor captured again from the image window.
  QVERIFY(!f.ImageInfo1.AllowEdit && !f.ImageInfo1.AllowCapture);
  QVERIFY(f.MemoInfo1->toPlainText().contains(QStringLiteral("I_SN=77")));
  QVERIFY(f.btnSaveImage1->isEnabled());
  QCOMPARE(f.PageControlImage->currentIndex(), 1);  // the visible tab stays

  // Any format Qt reads; a picture without a block leaves the record empty.
  QImage png(10, 10, QImage::Format_RGB32);
  png.fill(Qt::red);
  const QString pngFile = rig.Dir.filePath(QStringLiteral("p.png"));
  QVERIFY(png.save(pngFile));
  rig.Prompts->Answer(QStringLiteral("OpenFile"), {true, pngFile});
  f.mnuFileOpen->trigger();
  QCOMPARE(f.Image1->Image().size(), QSize(10, 10));
  // With no block, the record's serial goes back to 0 and the memo is emptied.
  QCOMPARE(f.ImageInfo1.SerialNumber, 0);
  QVERIFY(f.MemoInfo1->toPlainText().isEmpty());

  // Cancel changes nothing.
  f.mnuFileOpen->trigger();
  QCOMPARE(f.Image1->Image().size(), QSize(10, 10));
  QVERIFY(rig.Prompts->TextsOf(QStringLiteral("ErrorBox")).isEmpty());
}

void TestFormMain::fileOpenKeepsPaneOnUnreadableFile() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  const std::vector<uint8_t> jpeg = TestJpeg(40, 30, InfoBlock(12));
  rig.Prompts->Answer(QStringLiteral("OpenFile"), {true, WriteFile(rig.Dir, QStringLiteral("ok.jpg"), jpeg)});
  f.mnuFileOpen->trigger();
  const std::string text = "just some text, no picture";
  rig.Prompts->Answer(QStringLiteral("OpenFile"),
                      {true, WriteFile(rig.Dir, QStringLiteral("bad.jpg"), std::vector<uint8_t>(text.begin(), text.end()))});
  f.mnuFileOpen->trigger();
  // A file that is not a picture gives one error box and leaves the earlier picture and its record
  // in place.
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("ErrorBox")).size(), 1);
  QVERIFY(f.Image1->Bytes() == jpeg);
  QCOMPARE(f.ImageInfo1.SerialNumber, 12);
}

// A few hundred bytes announcing 20000 x 20000 pixels would take gigabytes
// to decode: the size is read first and the picture refused, the pane kept.
void TestFormMain::picturesBeyondTheLimitAreRefused() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  const std::vector<uint8_t> jpeg = TestJpeg(40, 30, InfoBlock(12));
  QVERIFY(Dispatch(f, ImageReply(0, jpeg)));
  // A small JPEG whose header is changed to announce 20000 x 20000 pixels.
  const std::vector<uint8_t> huge = AnnouncingSize(TestJpeg(16, 16), 20000, 20000);
  // Under 1000 bytes: the size in the header alone must be enough to refuse it.
  QVERIFY(huge.size() < 1000);
  // 20000 x 20000 is 400,000,000 pixels, which is 400 megapixels against a limit of 64.
  const QString refused =
      QStringLiteral("Error: picture of 20000 x 20000 pixels (400 megapixels) exceeds the limit of 64 megapixels");

  // File > Open.
  rig.Prompts->Answer(QStringLiteral("OpenFile"), {true, WriteFile(rig.Dir, QStringLiteral("huge.jpg"), huge)});
  f.mnuFileOpen->trigger();
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("ErrorBox")), QStringList{refused});
  // The refusal keeps the pane's earlier picture and record.
  QVERIFY(f.Image1->Bytes() == jpeg);
  QCOMPARE(f.ImageInfo1.SerialNumber, 12);

  // A captured picture: the error reaches the command's error box.
  try {
    // A captured picture does not prompt here: EPictureTooLarge leaves HandleReply. 65000 x 65000
    // is 4,225,000,000 pixels, so 4225 megapixels.
    Dispatch(f, ImageReply(0, AnnouncingSize(TestJpeg(16, 16), 65000, 65000)));
    // Reached only when no exception was thrown.
    QFAIL("no error");
  } catch (const EPictureTooLarge& error) {
    QCOMPARE(QString::fromLatin1(error.what()),
             QStringLiteral("Error: picture of 65000 x 65000 pixels (4225 megapixels) exceeds the limit of 64 "
                            "megapixels"));
  }
  // The pane still shows the earlier picture after the throw.
  QVERIFY(f.Image1->Bytes() == jpeg);
}

void TestFormMain::doubleClickOnPanesOpensImageWindow() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // The window must be shown for synthetic mouse events to reach the panes.
  f.show();
  // A double click on an empty pane opens no window.
  QTest::mouseDClick(f.Image1, Qt::LeftButton);  // empty pane: nothing
  QVERIFY(rig.Prompts->CallsOf(QStringLiteral("ExecDialog")).empty());

  QVERIFY(Dispatch(f, ImageReply(0, TestJpeg(64, 48, InfoBlock(5)))));
  f.CurrentDevice.IpAddress = "127.0.0.5";
  QTest::mouseDClick(f.Image1, Qt::LeftButton);
  QCOMPARE(rig.Prompts->CallsOf(QStringLiteral("ExecDialog")).size(), size_t(1));
  // The black-and-white pane opens the window with its character-size settings shown.
  QVERIFY(!f.FormImage->PanelCSL->isHidden());  // opened with the settings
  QCOMPARE(f.FormImage->Device.IpAddress, std::string("127.0.0.5"));
  // The window's memo holds the picture's information block line by line.
  QVERIFY(f.FormImage->MemoInfo->toPlainText().split(QLatin1Char('\n')).contains(QStringLiteral("I_SN=5")));
  QCOMPARE(f.FormImage->Picture().size(), QSize(64, 48));

  QVERIFY(Dispatch(f, ImageReply(1, TestJpeg(32, 24))));
  // The second tab is brought to the front so the click reaches Image2.
  f.PageControlImage->setCurrentWidget(f.tsIMAGE2);
  QTest::mouseDClick(f.Image2, Qt::LeftButton);
  QCOMPARE(rig.Prompts->CallsOf(QStringLiteral("ExecDialog")).size(), size_t(2));
  // The colour pane opens the window without its settings panel.
  QVERIFY(f.FormImage->PanelConfig->isHidden());  // the colour picture: no settings
  QCOMPARE(f.FormImage->Picture().size(), QSize(32, 24));
}

void TestFormMain::aboutBoxFromHelpMenu() {
  TLumidorRig rig(FreeUdpPort());
  rig.Form->mnuAbout->trigger();
  const std::vector<TPromptCall> opened = rig.Prompts->CallsOf(QStringLiteral("ExecDialog"));
  QCOMPARE(opened.size(), size_t(1));
  QCOMPARE(opened[0].Caption, QStringLiteral("FormAbout"));
}

// Help > "User guide" finds the page where an installed program has it and
// hands it to the browser ($BROWSER here: a stand-in that notes what it was
// given); without a page, or without a browser, the user is told.
void TestFormMain::userGuideOpensInTheBrowser() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QDir(root.path()).mkpath(QStringLiteral("bin"));
  QDir(root.path()).mkpath(QStringLiteral("share/doc/lumitools"));
  const QString page = root.filePath(QStringLiteral("share/doc/lumitools/user-guide.html"));
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  // The guide is looked for relative to ProgramFolder, in share/doc/lumitools under the folder
  // above bin.
  f.ProgramFolder = root.filePath(QStringLiteral("bin"));

  // No page exists yet, so one message box reports the missing path.
  f.mnuUserGuide->trigger();
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("MessageBox")).size(), 1);
  const QString missing = rig.Prompts->TextsOf(QStringLiteral("MessageBox")).value(0);
  QVERIFY2(missing.startsWith(QStringLiteral("Error: the user guide was not found")), qPrintable(missing));
  // The reported path uses the platform's own separators.
  QVERIFY2(missing.contains(QStringLiteral("share/doc/lumitools/user-guide.html").replace(QLatin1Char('/'), QDir::separator())),
           qPrintable(missing));

#ifdef _WIN32
  // On Windows the test ends here, after the missing-page check.
  QSKIP("Windows shows the page through the shell's \"open\" action, not $BROWSER");
#else
  QFile html(page);
  QVERIFY(html.open(QIODevice::WriteOnly));
  html.close();
  const QString noted = root.filePath(QStringLiteral("opened.txt"));
  const QString browser = root.filePath(QStringLiteral("stand-in browser"));
  QFile script(browser);
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(noted).toUtf8());
  script.close();
  // The script needs the owner's execute bit to be started.
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  const QByteArray oldBrowser = qgetenv("BROWSER");
  qputenv("BROWSER", browser.toUtf8());
  f.mnuUserGuide->trigger();
  // The browser runs as a separate process, so the test waits up to 5 s for its note.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(noted), 5000);
  QFile opened(noted);
  QVERIFY(opened.open(QIODevice::ReadOnly));
  // Exactly one argument reached the browser: the page's full path.
  QCOMPARE(QString::fromUtf8(opened.readAll()), page + QLatin1Char('|'));
  // Opening the page did not add a message box.
  QCOMPARE(rig.Prompts->TextsOf(QStringLiteral("MessageBox")).size(), 1);

  qputenv("BROWSER", root.filePath(QStringLiteral("no such browser")).toUtf8());
  f.mnuUserGuide->trigger();
  // value(1) gives an empty string when there is no second message, so the check below fails
  // instead of reading past the list.
  const QString cannot = rig.Prompts->TextsOf(QStringLiteral("MessageBox")).value(1);
  // BROWSER is put back as it was, or unset if it was unset, before the checks that follow.
  if (oldBrowser.isNull()) qunsetenv("BROWSER"); else qputenv("BROWSER", oldBrowser);
  QVERIFY2(cannot.startsWith(QStringLiteral("Error: cannot start the browser")), qPrintable(cannot));
  QVERIFY2(cannot.contains(page), qPrintable(cannot));
#endif
}

void TestFormMain::centreSplitStaysWhereUserPutsIt() {
  TLumidorRig rig(FreeUdpPort());
  TFormMain& f = *rig.Form;
  QVERIFY(rig.Start());
  // Half the splitter's width, taken at the moment of the call, since the window is resized in
  // between.
  auto half = [&] { return f.SplitterCenter->width() / 2; };
  f.resize(1000, 700);
  // A resize is laid out asynchronously, so the split is polled until it settles at the middle
  // while AutoSplit is on.
  QTRY_COMPARE(f.SplitterCenter->sizes().value(0), half());
  QVERIFY(f.AutoSplit);

  QSplitterHandle* handle = f.SplitterCenter->handle(1);
  const QPoint middle(handle->width() / 2, handle->height() / 2);
  // A drag of the handle, 120 pixels to the left.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(handle->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  };
  send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, middle - QPoint(120, 0), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, middle - QPoint(120, 0), Qt::LeftButton, Qt::NoButton);
  // A drag by the user turns AutoSplit off.
  QVERIFY(!f.AutoSplit);
  const int moved = f.SplitterCenter->sizes().value(0);
  // The drag left the first part more than 50 pixels left of the middle.
  QVERIFY(moved < half() - 50);
  f.resize(1200, 700);
  // Gives the resize time to be processed before the split is read.
  QTest::qWait(50);
  // With AutoSplit off, a wider window does not move the split back to the middle.
  QVERIFY(f.SplitterCenter->sizes().value(0) < f.SplitterCenter->width() / 2 - 50);
}

// QTEST_MAIN supplies main() for this test class; the .moc include builds its meta-object, which
// Q_OBJECT in this .cpp file needs.
QTEST_MAIN(TestFormMain)
#include "test_gui_main.moc"
