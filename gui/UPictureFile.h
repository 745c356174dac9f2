#pragma once
// Pictures the user opens from files: a JPEG picture decoded as the camera's
// pictures are, any other format by Qt's readers. Either way the size the
// file announces is checked before any pixel memory is taken.

#include <QByteArray>
#include <QImage>

// The picture of a file's bytes. A picture beyond MaxPicturePixels throws
// EPictureTooLarge; bytes no reader takes throw EFileError with the reader's
// words.
QImage ReadPictureBytes(const QByteArray& bytes);
