/*
 * Asks the system whether the data file can be written: access() with W_OK, first on the file and
 * then on its folder, reporting the first one refused.
 */
#include "store/engine/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace store {

namespace {

bool canWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

}  // namespace

WriteAccess writeAccess(const QString& dataFile)
{
    const QFileInfo file(dataFile);
    if (!file.exists())
        return {};
    if (!canWrite(file.absoluteFilePath()))
        return {WriteAccess::Kind::FileReadOnly, QDir::toNativeSeparators(file.absoluteFilePath())};
    // Reached only when the file itself can be written.
    if (!canWrite(file.absolutePath()))
        return {WriteAccess::Kind::FolderReadOnly, QDir::toNativeSeparators(file.absolutePath())};
    return {};
}

}  // namespace store
