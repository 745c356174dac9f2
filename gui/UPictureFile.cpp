// Pictures read from files.

#include "UPictureFile.h"

#include <QBuffer>
#include <QImageReader>

#include "UErrors.h"
#include "UPicture.h"
#include "UQtBridge.h"

QImage ReadPictureBytes(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const auto size = static_cast<size_t>(bytes.size());
  int width = 0, height = 0;
  bool jpeg = false;
  try {
    ReadJpegSize(data, size, width, height);
    jpeg = true;
  } catch (const EJpegError&) {
  }
  if (jpeg) {
    CheckPictureSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    try {
      return JpegToQImage(DecodeJpeg(data, size));
    } catch (const EJpegError&) {
      // Qt's reader may still make something of it.
    }
  }
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize announced = reader.size();
  if (announced.isValid()) {
    CheckPictureSize(static_cast<uint64_t>(announced.width()), static_cast<uint64_t>(announced.height()));
  }
  // Room for the largest picture allowed at four bytes a pixel; the
  // reader's own default may be lower.
  reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
  const QImage image = reader.read();
  if (image.isNull()) throw EFileError(QStringToAnsi(reader.errorString()));
  return image;
}
