// The image detail window's controls: the left panel with its buttons and
// settings fields, the scrolling view with the picture and what is drawn over
// it, the information memo, and the wiring of every control to its handler.

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "UImage.h"
#include "UImageView.h"
#include "UNumberEdit.h"

namespace {

const QColor PlateColour(255, 240, 0);
const QColor LimitsTextColour(64, 208, 64);
const QColor BoxColour(64, 224, 64);

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(x, y, 120, 25);
  // Enter in a number field must not press a button.
  button->setAutoDefault(false);
  return button;
}

QLabel* NewCaption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(10, 4, 128, 16);
  return label;
}

// One labelled number field of a settings panel, row 0 to 3.
TNumberEdit* NewField(QWidget* parent, const char* name, const QString& caption, int row) {
  // Rows sit 23 pixels apart from y 24: row 0 spans 24 to 45, and row 3 starts at 24 + 3 × 23 = 93
  // and ends at 114, which fits the 120-pixel panels that hold four fields.
  const int top = 24 + row * 23;
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(2, top, 74, 21);
  // Wide enough for 2147483647, the value of an edge the camera's file leaves open.
  auto* edit = new TNumberEdit(10, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setGeometry(80, top, 50, 21);
  label->setBuddy(edit);
  return edit;
}

}  // namespace

// Every control pointer that ConnectHandlers uses is assigned here, so this must run before
// ConnectHandlers.
void TFormImage::CreateLayout() {
  setObjectName(QStringLiteral("FormImage"));
  setWindowTitle(tr("Image detail"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  resize(800, 645);

  // The left panel has a fixed width and the scroll area gets stretch 1, so all extra window width
  // goes to the view.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // ---- Left panel: buttons on top, settings and pointer position at the bottom.
  PanelLeft = new QWidget(this);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  PanelLeft->setFixedWidth(140);
  auto* left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  layout->addWidget(PanelLeft);

  PanelCapture = new QWidget(PanelLeft);
  PanelCapture->setObjectName(QStringLiteral("PanelCapture"));
  PanelCapture->setFixedHeight(120);
  btnClose = NewButton(PanelCapture, "btnClose", tr("Close"), 10, 10);
  btnGetImage = NewButton(PanelCapture, "btnGetImage", tr("Capture"), 10, 60);
  btnShowInfo = NewButton(PanelCapture, "btnShowInfo", tr("Show info"), 10, 90);
  left->addWidget(PanelCapture);
  // The stretch sits between the capture buttons and the settings. In a 645-pixel window, the
  // fixed heights are 120 + 280 + 20 = 420, which leaves 225 pixels for this gap.
  left->addStretch(1);

  PanelConfig = new QWidget(PanelLeft);
  PanelConfig->setObjectName(QStringLiteral("PanelConfig"));
  // 280 is exactly 120 + 120 + 40 for the three settings panels, so the stretch added at the end
  // of config gets no height.
  PanelConfig->setFixedHeight(280);
  auto* config = new QVBoxLayout(PanelConfig);
  config->setContentsMargins(0, 0, 0, 0);
  config->setSpacing(0);
  left->addWidget(PanelConfig);

  PanelCSL = new QWidget(PanelConfig);
  PanelCSL->setObjectName(QStringLiteral("PanelCSL"));
  PanelCSL->setFixedHeight(120);
  LabelCSL = NewCaption(PanelCSL, "LabelCSL", tr("Char Size Limits"));
  EditCSLMinX = NewField(PanelCSL, "EditCSLMinX", tr("Min Width:"), 0);
  EditCSLMinY = NewField(PanelCSL, "EditCSLMinY", tr("Min Height:"), 1);
  EditCSLMaxX = NewField(PanelCSL, "EditCSLMaxX", tr("Max Width:"), 2);
  EditCSLMaxY = NewField(PanelCSL, "EditCSLMaxY", tr("Max Height:"), 3);
  config->addWidget(PanelCSL);

  PanelSW = new QWidget(PanelConfig);
  PanelSW->setObjectName(QStringLiteral("PanelSW"));
  PanelSW->setFixedHeight(120);
  LabelSW = NewCaption(PanelSW, "LabelSW", tr("Plate Locator Window"));
  EditSWMinX = NewField(PanelSW, "EditSWMinX", tr("Win Min X:"), 0);
  EditSWMinY = NewField(PanelSW, "EditSWMinY", tr("Win Min Y:"), 1);
  EditSWMaxX = NewField(PanelSW, "EditSWMaxX", tr("Win Max X:"), 2);
  EditSWMaxY = NewField(PanelSW, "EditSWMaxY", tr("Win Max Y:"), 3);
  config->addWidget(PanelSW);
  config->addStretch(1);

  // Cancel lies below the strip's 40 pixels: only Apply shows, Cancel keeps its action.
  PanelApply = new QWidget(PanelConfig);
  PanelApply->setObjectName(QStringLiteral("PanelApply"));
  PanelApply->setFixedHeight(40);
  btnApply = NewButton(PanelApply, "btnApply", tr("Apply"), 10, 0);
  btnCancel = NewButton(PanelApply, "btnCancel", tr("Cancel"), 10, 40);
  config->addWidget(PanelApply);

  // The text "PanelXY" shows until the pointer position is first written. Without
  // autoFillBackground, the grey Window colour of the palette would not be painted.
  PanelXY = new QLabel(QStringLiteral("PanelXY"), PanelLeft);
  PanelXY->setObjectName(QStringLiteral("PanelXY"));
  PanelXY->setFixedHeight(20);
  PanelXY->setAlignment(Qt::AlignCenter);
  PanelXY->setAutoFillBackground(true);
  QPalette grey = PanelXY->palette();
  grey.setColor(QPalette::Window, Qt::gray);
  grey.setColor(QPalette::WindowText, Qt::white);
  PanelXY->setPalette(grey);
  left->addWidget(PanelXY);

  // ---- The view. The picture and what belongs to it (strips, plate) scroll;
  // the character boxes and their label are children of the viewport and
  // stay where they are in the view.
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // Because the widget is not resizable, the canvas keeps its own size, and the scroll bars appear
  // once it is larger than the view.
  ScrollBox1->setWidgetResizable(false);
  // A picture smaller than the view is pinned to the viewport's top left instead of being centred.
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(ScrollBox1, 1);

  Image1 = new TImageCanvas;
  Image1->setObjectName(QStringLiteral("Image1"));
  ScrollBox1->setWidget(Image1);

  // The four strips and the plate are children of Image1, so they scroll with the picture. All
  // four strips share the black pen and the red hatched brush.
  const QBrush hatch(Qt::red, Qt::BDiagPattern);
  auto strip = [&](const char* name) {
    auto* s = new TShapeBox(Qt::black, hatch, false, Image1);
    s->setObjectName(QLatin1String(name));
    return s;
  };
  SearchWindowTop = strip("SearchWindowTop");
  SearchWindowLeft = strip("SearchWindowLeft");
  SearchWindowRight = strip("SearchWindowRight");
  SearchWindowBottom = strip("SearchWindowBottom");
  Plate = new TShapeBox(PlateColour, Qt::NoBrush, false, Image1);
  Plate->setObjectName(QStringLiteral("Plate"));
  lblPlate = new QLabel(Image1);
  lblPlate->setObjectName(QStringLiteral("lblPlate"));
  lblPlate->setAlignment(Qt::AlignCenter);
  lblPlate->setAutoFillBackground(true);
  // Clicks and moves over the plate label go through to the canvas below it, so pointer tracking
  // on the picture is not interrupted.
  lblPlate->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette plate = lblPlate->palette();
  plate.setColor(QPalette::Window, PlateColour);
  plate.setColor(QPalette::WindowText, Qt::black);
  lblPlate->setPalette(plate);

  QWidget* viewport = ScrollBox1->viewport();
  // This label is not in a layout, and no autoFillBackground is set. Only its text colour changes,
  // and adjustSize fits it to its text so the text is not clipped.
  lblCharSizeLimits = new QLabel(tr("Char size limits"), viewport);
  lblCharSizeLimits->setObjectName(QStringLiteral("lblCharSizeLimits"));
  lblCharSizeLimits->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette limits = lblCharSizeLimits->palette();
  limits.setColor(QPalette::WindowText, LimitsTextColour);
  lblCharSizeLimits->setPalette(limits);
  lblCharSizeLimits->adjustSize();
  CharSizeMin = new TShapeBox(BoxColour, Qt::NoBrush, true, viewport);
  CharSizeMin->setObjectName(QStringLiteral("CharSizeMin"));
  CharSizeMax = new TShapeBox(BoxColour, Qt::NoBrush, true, viewport);
  CharSizeMax->setObjectName(QStringLiteral("CharSizeMax"));
  CharSizeMax->setToolTip(tr("Click to drag, Shift+click to resize max, Ctrl+click to resize min"));
  // The control raised last ends up on top: CharSizeMax over CharSizeMin over the label, and all
  // of them over the canvas, which is also a viewport child.
  lblCharSizeLimits->raise();
  CharSizeMin->raise();
  CharSizeMax->raise();

  // The information memo lies over the view's top left corner.
  MemoInfo = new QPlainTextEdit(this);
  MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
  MemoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // With no wrapping and both scroll bars off, text beyond the memo's size is cut off rather than
  // scrollable.
  MemoInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoInfo->setFrameShape(QFrame::NoFrame);
  MemoInfo->document()->setDocumentMargin(3);
  QPalette memo = MemoInfo->palette();
  memo.setColor(QPalette::Base, Qt::black);
  memo.setColor(QPalette::Text, Qt::white);
  MemoInfo->setPalette(memo);
  MemoInfo->move(150, 10);
  MemoInfo->raise();
}

void TFormImage::ConnectHandlers() {
  // Close ends the dialog as rejected.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Only Capture and Apply run their handlers inside Guarded. Show info, Cancel and the other
  // handlers are called directly.
  connect(btnGetImage, &QPushButton::clicked, this, [this] { Guarded([this] { btnGetImageClick(); }); });
  connect(btnShowInfo, &QPushButton::clicked, this, [this] { btnShowInfoClick(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { Guarded([this] { btnApplyClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // One handler serves all eight fields. It runs when any of them loses focus, not on each
  // keystroke.
  for (TNumberEdit* edit : {EditCSLMinX, EditCSLMinY, EditCSLMaxX, EditCSLMaxY, EditSWMinX, EditSWMinY, EditSWMaxX,
                            EditSWMaxY}) {
    connect(edit, &TNumberEdit::focusLost, this, [this] { OnEditExit(); });
  }
  connect(MemoInfo, &QPlainTextEdit::textChanged, this, [this] { MemoInfoChange(); });
  connect(Image1, &TImageCanvas::mouseMoved, this, [this](int x, int y) { Image1MouseMove(x, y); });
  // OnScroll runs on every change of either bar's value, whether it comes from dragging, the wheel
  // or a value set in code.
  for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, [this] { OnScroll(); });
  }
  for (TShapeBox* box : {CharSizeMin, CharSizeMax}) {
    // Each lambda captures its box, so one set of handlers serves both boxes and is told which one
    // sent the event.
    connect(box, &TShapeBox::mousePressed, this, [this, box](int x, int y) { OnCharSizeMouseDown(box, x, y); });
    connect(box, &TShapeBox::mouseMoved, this,
            [this, box](int x, int y, Qt::KeyboardModifiers m) { OnCharSizeMouseMove(box, x, y, m); });
    connect(box, &TShapeBox::mouseReleased, this, [this, box] { OnCharSizeMouseUp(box); });
  }
  // The wheel scrolls the view in steps of its own, wherever over the view it turns.
  for (QWidget* w : {ScrollBox1->viewport(), static_cast<QWidget*>(Image1), static_cast<QWidget*>(CharSizeMin),
                     static_cast<QWidget*>(CharSizeMax)}) {
    w->installEventFilter(this);
  }
}
