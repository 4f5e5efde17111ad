#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own icon, kept as PNG renderings at 32, 64, 128 and 256
// pixels in the windows' resources (the larger ones for the installed theme
// icons). The windows carry it at 32 and 64 pixels.
QIcon programIcon();
QPixmap programIconPixmap(int size);
