// The image detail window: opening it on a picture, the overlay, dragging
// and typing the settings, Apply and Capture. Its controls are built in
// UImageLayout.cpp.

#include "UImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

#include "UImageView.h"
#include "UMain.h"
#include "UNumberEdit.h"
#include "UPictureBox.h"
#include "UPrompts.h"
#include "UQtBridge.h"

namespace {

// Qt keeps widget sizes below 2^24; positions are kept in the same range so
// that no sum of position and size leaves int.
constexpr int WidgetRange = (1 << 24) - 1;

// Any int32 position maps into the range Qt can add a size to without leaving int: 20,000,000
// becomes 16,777,215 and -20,000,000 becomes -16,777,215.
int ToWidget(int32_t v) { return std::clamp<int32_t>(v, -WidgetRange, WidgetRange); }
// Sizes get the same bound, and a negative size becomes 0, so geometry that yields an inverted
// rectangle shows as an empty widget.
int ToWidgetSize(int32_t v) { return std::clamp<int32_t>(v, 0, WidgetRange); }

// Writes only a different text, so an unchanged field keeps its cursor and gets no textChanged.
// This matters because UpdateImageControls rewrites all eight fields on every drag step and every
// leave of a field.
void SetTextIfChanged(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

// The field's text goes through FieldNumber as a std::string; what an empty or non-numeric text
// gives is decided there.
int32_t Number(const TNumberEdit* edit) { return FieldNumber(edit->text().toStdString()); }

}  // namespace

// Receives what RunGuarded reports, either an exception's what() or "Unknown error", and shows it
// in the prompts' error box.
void TFormImage::ShowException(const char* message) { Prompts.ErrorBox(AnsiToQString(message)); }

// CreateLayout must come first, because ConnectHandlers and FormCreate use the widgets it builds.
TFormImage::TFormImage(TPrompts& prompts, TFormMain* main) : QDialog(main), Prompts(prompts), Main(main) {
  CreateLayout();
  ConnectHandlers();
  FormCreate();
}

// Starts with every overlay and panel hidden and the canvas at the view's origin, then fills the
// fields from the default Window and Limits.
void TFormImage::FormCreate() {
  Dragging = false;
  Image1->move(0, 0);
  HideSearchWindow();
  HideCharSizeLimits();
  HidePlate();
  UpdateImageControls();
}

// ---------------------------------------------------------------- opening

void TFormImage::SetPicture(const TPictureBox& source) { SetPicture(source.Image()); }

// Picture_ keeps the picture because its width and height bound the strips and the plate later.
// Both scroll bars return to 0, so a new picture starts at its top-left corner.
void TFormImage::SetPicture(const QImage& picture) {
  Picture_ = picture;
  Image1->SetPicture(picture);
  ScrollBox1->horizontalScrollBar()->setValue(0);
  ScrollBox1->verticalScrollBar()->setValue(0);
}

// The lines as one text without leading and trailing blanks and control characters.
void TFormImage::SetMemoText(const QStringList& lines) {
  // Trims code units up to 32, which covers space, tab, newline and the other controls. For
  // example, {"", "AB", " "} joins to "\nAB\n " and becomes "AB"; an all-blank list leaves the
  // memo empty.
  QString text = lines.join(QLatin1Char('\n'));
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 32) ++first;
  while (last > first && text.at(last - 1).unicode() <= 32) --last;
  MemoInfo->setPlainText(text.mid(first, last - first));
}

int TFormImage::MemoLineCount() const {
  // An empty document still reports one block, so empty text counts as 0 lines. Otherwise each
  // newline-separated line is one block: "A\nB" gives 2.
  return MemoInfo->toPlainText().isEmpty() ? 0 : MemoInfo->document()->blockCount();
}

// The colour path: device, kind and text are stored, and every overlay is hidden. Capture is
// shown. The call blocks in OpenModal until the window closes.
int TFormImage::ShowImage(const TPictureBox& source, TDeviceInfo device, const QStringList& lines) {
  SetPicture(source);
  Device = std::move(device);
  ImageKind = source.Tag;
  SetMemoText(lines);
  HideSearchWindow();
  HidePlate();
  HideCharSizeLimits();
  btnGetImage->show();
  UpdateImageControls();
  return OpenModal();
}

int TFormImage::ShowImageSettings(const TPictureBox& source, TDeviceInfo device, const QStringList& lines,
                                  const TImageInfo& info, const TCameraId& settingsCamera) {
  SetPicture(source);
  Device = std::move(device);
  SettingsCamera = settingsCamera;
  ImageKind = source.Tag;
  SetMemoText(lines);
  btnApply->show();
  EnablePanel(PanelSW, true);
  EnablePanel(PanelCSL, true);
  // A positive serial number means the picture carried camera information; otherwise the device's
  // last-read settings are used.
  if (info.SerialNumber > 0) {
    // The picture carries the camera's settings as they were when it was taken.
    SavedWindow = info.SearchWindow;
    SavedLimits = info.CharSizeLimits;
    // The max box goes back to (10, 10) at each opening, and ShowCharSizeLimits then records that
    // spot as MaxBoxLeft/MaxBoxTop.
    CharSizeMax->move(10, 10);
    ShowSearchWindow(info.SearchWindow);
    ShowCharSizeLimits(info.CharSizeLimits);
    if (!info.AllowEdit) {
      EnablePanel(PanelSW, false);
      EnablePanel(PanelCSL, false);
    }
    btnGetImage->setVisible(info.AllowCapture);
    btnApply->setVisible(info.AllowEdit);
    ShowPlate(info);
  } else {
    // No camera information: the settings last read from the device; Capture
    // keeps the visibility the previous opening left.
    SavedWindow = Device.SearchWindow;
    SavedLimits = Device.CharSizeLimits;
    CharSizeMax->move(10, 10);
    ShowSearchWindow(Device.SearchWindow);
    HidePlate();
    ShowCharSizeLimits(Device.CharSizeLimits);
  }
  UpdateImageControls();
  return OpenModal();
}

// Returns the dialog result from Prompts.ExecDialog, after the dialog has closed.
int TFormImage::OpenModal() {
  const int result = Prompts.ExecDialog(*this);
  // A drag cut short by the window closing ends here.
  Dragging = false;
  CharSizeMin->unsetCursor();
  CharSizeMax->unsetCursor();
  return result;
}

// Spontaneous show events come from the window system, for example after a restore. Only a show
// the program asked for resets the memo and the Show info button.
void TFormImage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFormImage::FormShow() {
  // The layout is activated first, so that ScrollBox1 has its final width before the memo width is
  // derived from it.
  if (QLayout* l = layout()) l->activate();
  MemoInfo->hide();
  MemoInfo->resize(InfoMemoWidth(ScrollBox1->width()), MemoInfo->height());
  btnShowInfo->setText(tr("Show info"));
  btnShowInfo->setVisible(MemoLineCount() >= 1);
}

void TFormImage::btnShowInfoClick() {
  // Flips visibility. raise() keeps the shown memo above the picture and the overlays.
  MemoInfo->setVisible(MemoInfo->isHidden());
  if (!MemoInfo->isHidden()) MemoInfo->raise();
  btnShowInfo->setText(MemoInfo->isHidden() ? tr("Show info") : tr("Hide info"));
}

void TFormImage::MemoInfoChange() {
  // One line as the memo lays it out in its font.
  const int lineHeight = QFontMetrics(MemoInfo->font()).lineSpacing();
  MemoInfo->resize(MemoInfo->width(), ToWidgetSize(InfoMemoHeight(lineHeight, MemoLineCount())));
}

// ---------------------------------------------------------------- overlay

void TFormImage::PlaceOverlay(QWidget* overlay, const TRect& r) {
  // Every overlay goes through the same clamping, so a rectangle from corrupt settings cannot
  // overflow Qt geometry.
  overlay->setGeometry(ToWidget(r.Left), ToWidget(r.Top), ToWidgetSize(r.Width), ToWidgetSize(r.Height));
}

void TFormImage::ShowSearchWindow(const TSearchWindow& w) {
  Window = w;
  const int32_t width = Picture_.width(), height = Picture_.height();
  // SearchWindowStrips decides which of the four hatched strips show. Each visible strip is
  // clipped to OverlayBounds of the picture size, and hidden ones keep their old geometry.
  const TSearchStrips strips = SearchWindowStrips(w, width, height);
  PanelSW->setVisible(strips.PanelVisible);
  const TRect bounds = OverlayBounds(width, height);
  const std::pair<TShapeBox*, const TStrip*> all[] = {{SearchWindowLeft, &strips.Left},
                                                      {SearchWindowRight, &strips.Right},
                                                      {SearchWindowTop, &strips.Top},
                                                      {SearchWindowBottom, &strips.Bottom}};
  for (const auto& [shape, s] : all) {
    if (s->Visible) PlaceOverlay(shape, ClipRect(s->Rect, bounds));
    shape->setVisible(s->Visible);
  }
}

void TFormImage::ShowPlate(const TImageInfo& info) {
  // The frame and its label are clipped separately, so a label running past the picture edge is
  // cut without moving the frame.
  const TPlateFrame p = PlateFrame(info);
  lblPlate->setText(AnsiToQString(p.Text));
  const TRect bounds = OverlayBounds(Picture_.width(), Picture_.height());
  PlaceOverlay(Plate, ClipRect(p.Frame, bounds));
  PlaceOverlay(lblPlate, ClipRect(p.Label, bounds));
  Plate->setVisible(p.Visible);
  lblPlate->setVisible(p.Visible);
}

void TFormImage::SetBoxSize(TShapeBox* box, TSize size) {
  (box == CharSizeMin ? MinBox_ : MaxBox_) = size;
  box->resize(ToWidgetSize(size.Width), ToWidgetSize(size.Height));
}

void TFormImage::ShowCharSizeLimits(const TCharSizeLimits& c) {
  Limits = c;
  PanelCSL->show();
  const TCharBoxes boxes = CharSizeBoxes(c);
  SetBoxSize(CharSizeMin, {boxes.MinWidth, boxes.MinHeight});
  CharSizeMin->setVisible(boxes.MinVisible);
  SetBoxSize(CharSizeMax, {boxes.MaxWidth, boxes.MaxHeight});
  CharSizeMax->setVisible(boxes.MaxVisible);
  // Records where the max box now stands in the view, so OnScroll can put it back there.
  MaxBoxLeft = CharSizeMax->x();
  MaxBoxTop = CharSizeMax->y();
}

void TFormImage::HideSearchWindow() {
  PanelSW->hide();
  for (QWidget* s : {SearchWindowTop, SearchWindowLeft, SearchWindowRight, SearchWindowBottom}) s->hide();
}

void TFormImage::HidePlate() {
  Plate->hide();
  lblPlate->hide();
}

void TFormImage::HideCharSizeLimits() {
  PanelCSL->hide();
  CharSizeMin->hide();
  CharSizeMax->hide();
  lblCharSizeLimits->hide();
}

void TFormImage::EnablePanel(QWidget* panel, bool enabled) {
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
}

TPoint TFormImage::MaxBoxPos() const { return {CharSizeMax->x(), CharSizeMax->y()}; }

void TFormImage::UpdateImageControls() {
  // Capture needs an IP address. Apply needs both a change against the saved settings and the
  // device's MAC address, as judged by ApplyEnabled.
  btnGetImage->setEnabled(!Device.IpAddress.empty());
  btnApply->setEnabled(ApplyEnabled(SettingsChanged(Window, SavedWindow, Limits, SavedLimits), Device.MacAddress));

  // The min box is re-centred on the max box on each refresh, so it follows every move or resize
  // of the max box.
  const TPoint minPos = CentreMinBox(MaxBoxPos(), MaxBox_, MinBox_);
  CharSizeMin->move(ToWidget(minPos.X), ToWidget(minPos.Y));

  lblCharSizeLimits->setVisible(!CharSizeMin->isHidden() || !CharSizeMax->isHidden());
  const TPoint labelPos = LimitsLabelPos(MaxBoxPos(), MaxBox_);
  lblCharSizeLimits->move(ToWidget(labelPos.X), ToWidget(labelPos.Y));

  SetTextIfChanged(EditCSLMinX, QString::number(MinBox_.Width));
  SetTextIfChanged(EditCSLMinY, QString::number(MinBox_.Height));
  SetTextIfChanged(EditCSLMaxX, QString::number(MaxBox_.Width));
  SetTextIfChanged(EditCSLMaxY, QString::number(MaxBox_.Height));

  // The window's fields always hold the window, also while their panel is
  // hidden (pictures up to 1024 x 768): leaving a size field and Apply read
  // them, and stale numbers there would be written to the camera.
  const QString suffix = QString::fromLatin1(SearchWindowSuffix(Window.Percent));
  const std::pair<TNumberEdit*, int32_t> window[] = {
      {EditSWMinX, Window.MinX}, {EditSWMinY, Window.MinY}, {EditSWMaxX, Window.MaxX}, {EditSWMaxY, Window.MaxY}};
  for (const auto& [edit, value] : window) {
    SetTextIfChanged(edit, QString::number(value));
    edit->SetSuffix(suffix);
  }

  // The config area is shown while either settings panel is visible.
  PanelConfig->setVisible(!PanelCSL->isHidden() || !PanelSW->isHidden());
}

// ---------------------------------------------------------------- editing

void TFormImage::OnEditExit() {
  // Window fields are read whether or not their panel is visible. The limits fields are read only
  // while their panel shows.
  Window.MinX = Number(EditSWMinX);
  Window.MinY = Number(EditSWMinY);
  Window.MaxX = Number(EditSWMaxX);
  Window.MaxY = Number(EditSWMaxY);
  if (!PanelCSL->isHidden()) {
    Limits.MinWidth = Number(EditCSLMinX);
    Limits.MinHeight = Number(EditCSLMinY);
    Limits.MaxWidth = Number(EditCSLMaxX);
    Limits.MaxHeight = Number(EditCSLMaxY);
  }
  // Typed values are taken as they are, beyond what dragging allows.
  ShowSearchWindow(Window);
  ShowCharSizeLimits(Limits);
  UpdateImageControls();
}

void TFormImage::OnCharSizeMouseDown(TShapeBox*, int x, int y) {
  // A second press during a drag is ignored, so the reference point stays where the drag began.
  if (Dragging) return;
  Dragging = true;
  DragX = x;
  DragY = y;
}

void TFormImage::OnCharSizeMouseMove(TShapeBox* box, int x, int y, Qt::KeyboardModifiers modifiers) {
  if (!Dragging) return;
  // The deltas are measured from the last reference point. With Shift held, Shift wins over Ctrl.
  const int32_t dx = x - DragX, dy = y - DragY;
  if (modifiers & Qt::ShiftModifier) {
    const TSize size = ResizeMaxBox(MaxBox_, MinBox_, dx, dy);
    SetBoxSize(CharSizeMax, size);
    Limits.MaxWidth = size.Width;
    Limits.MaxHeight = size.Height;
    box->setCursor(Qt::SizeFDiagCursor);
    // A resize changes the box under the pointer, so the reference moves to the pointer and the
    // next step measures only new motion.
    DragX = x;
    DragY = y;
  } else if (modifiers & Qt::ControlModifier) {
    const TSize size = ResizeMinBox(MinBox_, MaxBox_, dx, dy);
    SetBoxSize(CharSizeMin, size);
    Limits.MinWidth = size.Width;
    Limits.MinHeight = size.Height;
    box->setCursor(Qt::SizeFDiagCursor);
    DragX = x;
    DragY = y;
  } else {
    // The pointer stays at the same place on the box, so DragX, DragY stay.
    const TPoint pos = MoveBox(MaxBoxPos(), dx, dy);
    CharSizeMax->move(ToWidget(pos.X), ToWidget(pos.Y));
    MaxBoxLeft = CharSizeMax->x();
    MaxBoxTop = CharSizeMax->y();
    box->setCursor(Qt::SizeAllCursor);
  }
  UpdateImageControls();
}

void TFormImage::OnCharSizeMouseUp(TShapeBox* box) {
  if (!Dragging) return;
  box->unsetCursor();
  Dragging = false;
}

// Restores the last saved or applied values, only in the panels that are shown. The window stays
// open.
void TFormImage::btnCancelClick() {
  if (!PanelSW->isHidden()) ShowSearchWindow(SavedWindow);
  if (!PanelCSL->isHidden()) ShowCharSizeLimits(SavedLimits);
  UpdateImageControls();
}

void TFormImage::btnApplyClick() {
  // TExchangeLock refuses while another exchange with a device holds it; this click then does
  // nothing.
  if (!Main) return;
  TFormMain::TExchangeLock lock(*Main);
  if (!lock) return;
  if (const std::string refused = WrongCameraText("the plate locator settings", SettingsCamera, CameraIdOf(Device));
      !refused.empty()) {
    Prompts.MessageBox(AnsiToQString(refused));
    return;
  }
  TDeviceInfo settings;
  // The values come from the fields rather than Window/Limits, so a number typed but not yet left
  // is written as shown. Percent is taken from Window.
  settings.SearchWindow = {Number(EditSWMinX), Number(EditSWMinY), Number(EditSWMaxX), Number(EditSWMaxY),
                           Window.Percent};
  settings.CharSizeLimits.MinWidth = Number(EditCSLMinX);
  settings.CharSizeLimits.MaxWidth = Number(EditCSLMaxX);
  settings.CharSizeLimits.MinHeight = Number(EditCSLMinY);
  settings.CharSizeLimits.MaxHeight = Number(EditCSLMaxY);
  if (!Main->WriteOcrSettings(Device.IpAddress, std::string(), settings)) {
    Prompts.MessageBox(QStringLiteral("Error: failed to write plate locator settings"));
    return;
  }
  // After a successful write, the written values become the saved ones, so Cancel and the Apply
  // enabling compare against them.
  SavedWindow = settings.SearchWindow;
  SavedLimits = settings.CharSizeLimits;
  if (Prompts.Confirm(tr("Settings changed. Reboot now?"))) {
    Main->RebootDevice(Device.IpAddress, std::string());
    // Choosing reboot also closes the window, because its device is restarting.
    reject();
  }
}

void TFormImage::btnGetImageClick() {
  if (!Main) return;
  TFormMain::TExchangeLock lock(*Main);
  if (!lock) return;
  // Nothing changes when fetching the picture fails.
  if (!Main->GetImage(Device.IpAddress, ImageKind)) return;
  // Records the camera that the new picture came from, in the main window's slot for this kind.
  Main->PictureCamera[ImageKind == 1 ? 1 : 0] = CameraIdOf(Device);
  SetPicture(*(ImageKind == 0 ? Main->Image1 : Main->Image2));
  // The old information text described the previous picture. With it cleared, FormShow hides the
  // Show info button.
  MemoInfo->clear();
  FormShow();
  // The visible overlays are redrawn against the new picture's size. The plate is hidden because
  // it was found in the old picture.
  if (!PanelSW->isHidden()) ShowSearchWindow(Window);
  HidePlate();
  if (!PanelCSL->isHidden()) ShowCharSizeLimits(Limits);
  UpdateImageControls();
}

// ---------------------------------------------------------------- pointer, wheel, keys

void TFormImage::Image1MouseMove(int x, int y) {
  PanelXY->setText(QStringLiteral("X=%1, Y=%2").arg(x).arg(y));
}

void TFormImage::FormMouseWheel(int delta) {
  QScrollBar* bar = ScrollBox1->verticalScrollBar();
  // WheelScrollPosition derives the new value from the current one, the wheel delta and the bar's
  // maximum.
  bar->setValue(WheelScrollPosition(bar->value(), delta, bar->maximum()));
  OnScroll();
}

void TFormImage::OnScroll() {
  // Puts the max box back at its recorded view position after the scroll, then refreshes the min
  // box, the label and the fields around it.
  CharSizeMax->move(ToWidget(MaxBoxLeft), ToWidget(MaxBoxTop));
  UpdateImageControls();
}

void TFormImage::wheelEvent(QWheelEvent* event) {
  // A purely horizontal wheel keeps the dialog's default handling.
  if (event->angleDelta().y() == 0) return QDialog::wheelEvent(event);
  FormMouseWheel(event->angleDelta().y());
  event->accept();
}

bool TFormImage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // A vertical wheel over a watched widget scrolls the picture the same way. Returning true
    // keeps that widget from scrolling as well.
    if (wheel->angleDelta().y() != 0) {
      FormMouseWheel(wheel->angleDelta().y());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormImage::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window through reject(), and no other key is handled here.
  if (event->key() == Qt::Key_Escape) {
    FormKeyPress(event->key());
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormImage::FormKeyPress(int key) {
  if (key == Qt::Key_Escape) reject();
}
