#pragma once
// Lumidor's program icon, drawn for this tool like the toolbar pictures: an
// ANPR camera on a blue tile reading the number plate below it. The window
// icon uses it, and the package installs it as PNG files (LumidorIcons.cpp).

#include <QIcon>
#include <QImage>

// The icon as a square picture of size x size pixels; small sizes leave out
// the plate's characters.
QImage DrawAppIcon(int size);

// Every size the desktop asks for, for the windows.
QIcon AppIcon();

// The sizes the package installs under hicolor.
inline constexpr int AppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
