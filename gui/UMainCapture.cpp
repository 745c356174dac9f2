// Pictures: the two panes with their image information, capture from the
// selected camera, saving, and re-opening pictures from the message list.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "UDeviceFiles.h"
#include "UImageInfo.h"
#include "UMain.h"
#include "UMainCommands.h"
#include "UMessages.h"
#include "UPicture.h"
#include "UPictureBox.h"
#include "UQtBridge.h"

// The plate locator settings are read first so that the picture's window
// and limits are current; a camera without a readable "ocrp_cfg.ini" keeps
// the values already held. A network error ends the handler.
void TFormMain::btnGetImageClick(int kind) {
  TSelectedDevice device;
  if (!SelectedDevice(*GridDevices, device)) return;
  TExchangeLock lock(*this);
  if (!lock) return;
  if (ReadDeviceFile(device.Host, std::string(), "ocrp_cfg.ini")) {
    ReadPlateLocator(StringListReadFile);
    PlateLocatorCamera = device.Camera;
  }
  PageControlImage->setCurrentWidget(kind == 0 ? tsIMAGE1 : tsIMAGE2);
  if (GetImage(device.Host, kind)) PictureCamera[kind == 1 ? 1 : 0] = device.Camera;
}

void TFormMain::ReadPlateLocator(const std::vector<std::string>& lines) {
  const TPlateLocator locator = ::ReadPlateLocator(lines);
  CurrentDevice.SearchWindow = locator.SearchWindow;
  CurrentDevice.CharSizeLimits = locator.CharSizeLimits;
}

// The dispatcher puts the picture into the pane of the reply's channel.
bool TFormMain::GetImage(const std::string& address, int kind) {
  const uint32_t status = CommandTcp("get image", address, BuildGetImage(static_cast<uint32_t>(kind)));
  if (status == 0) return true;
  Prompts().MessageBox(AnsiToQString(FailureText("get image", status)));
  return false;
}

// Resets info and memo, then fills them from the information block of the
// picture's bytes, if it has one. A new picture comes from no known camera
// until the capture that asked for it says so.
void TFormMain::ShowImageInfo(TPictureBox* picture, TImageInfo& info, QPlainTextEdit* memo, bool allowEdit,
                              bool allowCapture) {
  PictureCamera[&info == &ImageInfo2 ? 1 : 0] = TCameraId();
  std::vector<std::string> lines;
  const std::span<const uint8_t> bytes =
      picture && picture->HasPicture() ? std::span<const uint8_t>(picture->Bytes()) : std::span<const uint8_t>();
  ShowImageInfoText(bytes, info, lines, allowEdit, allowCapture);
  memo->setPlainText(AnsiLinesToQStringList(lines).join(QLatin1Char('\n')));
}

// A camera's picture into its pane (0 black-and-white, 1 colour), with its
// information read from the bytes as received.
void TFormMain::ShowPicture(int kind, const TJpegPicture& picture, bool allowEdit, bool allowCapture) {
  ShowPicture(kind, JpegToQImage(picture), picture.Bytes, allowEdit, allowCapture);
}

void TFormMain::ShowPicture(int kind, const QImage& image, std::vector<uint8_t> bytes, bool allowEdit,
                            bool allowCapture) {
  TPictureBox* pane = PicturePane(kind);
  pane->SetPicture(image, std::move(bytes));
  if (kind == 0) {
    ShowImageInfo(Image1, ImageInfo1, MemoInfo1, allowEdit, allowCapture);
  } else {
    ShowImageInfo(Image2, ImageInfo2, MemoInfo2, allowEdit, allowCapture);
  }
}
