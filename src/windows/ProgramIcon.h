#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own icon, kept as PNG renderings at 32, 64, 128 and 256
// pixels in the windows' resources.
QIcon programIcon();
QPixmap programIconPixmap(int size);
