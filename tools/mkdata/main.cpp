// Writes a new data file of 墨笺锦匣 with the delivered content:
//   mjjx-mkdata [--keep-existing] <data file>
// With --keep-existing an existing data file is left as it is and the tool
// succeeds; without it an existing file is an error. It never overwrites one.

#include "store/engine/DataError.h"
#include "store/files/DataFileCreation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keepExisting = args.removeAll(QStringLiteral("--keep-existing")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: mjjx-mkdata [--keep-existing] <data file>\n");
        return 2;
    }
    const QString target = args[0];
    if (keepExisting && QFileInfo::exists(target))
        return 0;
    try {
        store::createDataFile(target);
    } catch (const store::DataError& e) {
        std::fprintf(stderr, "mjjx-mkdata: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("mjjx-mkdata: wrote %s\n", qPrintable(target));
    return 0;
}
