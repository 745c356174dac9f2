#include "UPictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(32, 32);
  Repaint = new QTimer(this);
  Repaint->setSingleShot(true);
  Repaint->setInterval(RepaintMs);
  connect(Repaint, &QTimer::timeout, this, [this] {
    if (!RepaintDue) return;
    RepaintDue = false;
    update();
    Repaint->start();
  });
}

// Cameras may push dozens of pictures a second: the pane shows the newest at
// most every RepaintMs, so that scaling pictures nobody can follow does not
// take the window's time.
void TPictureBox::Changed() {
  if (Repaint->isActive()) {
    RepaintDue = true;
    return;
  }
  update();
  Repaint->start();
}

void TPictureBox::SetPicture(const QImage& image, std::vector<uint8_t> bytes) {
  Picture = image;
  PictureBytes = std::move(bytes);
  Scaled = QImage();
  Changed();
  emit pictureChanged();
}

void TPictureBox::Clear() {
  Picture = QImage();
  PictureBytes.clear();
  Scaled = QImage();
  update();
  emit pictureChanged();
}

void TPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (Picture.isNull()) {
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter, tr("No picture"));
    return;
  }
  // Scaled down in proportion, never up, and centred.
  QSize size = Picture.size();
  if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  // Scaled once for its size, not on every paint; a picture replaced before
  // it was painted is never scaled at all.
  if (size == Picture.size()) {
    painter.drawImage(target.topLeft(), Picture);
    return;
  }
  if (Scaled.size() != size) Scaled = Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(target.topLeft(), Scaled);
}

void TPictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}
