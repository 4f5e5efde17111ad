#include "windows/ProgramIcon.h"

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
    QIcon icon;
    for (int size : {32, 64, 128, 256})
        icon.addFile(iconFile(size), QSize(size, size));
    return icon;
}

QPixmap programIconPixmap(int size)
{
    loadResources();
    return QPixmap(iconFile(size));
}
