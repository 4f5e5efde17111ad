#include "windows/base/ProgramIcon.h"

// The resources live in a static library: naming them here keeps the linker
// from dropping them. (Outside any namespace, as the macro requires.)
static void loadResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

QString iconFile(int size)
{
    return QStringLiteral(":/icons/mjjx-%1.png").arg(size);
}

}  // namespace

QIcon programIcon()
{
    loadResources();
    // The sizes a title bar, a task bar or a window switcher draws. Every
    // size given is decoded and sent to the display with each window it
    // shows (the 256-pixel one alone is a quarter of a megabyte, a tenth of
    // a small notebook's start); the desktop takes larger ones from the
    // installed theme icons.
    QIcon icon;
    for (int size : {32, 64})
        icon.addFile(iconFile(size), QSize(size, size));
    return icon;
}

QPixmap programIconPixmap(int size)
{
    loadResources();
    return QPixmap(iconFile(size));
}
