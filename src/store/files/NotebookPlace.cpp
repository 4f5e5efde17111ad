#include "store/files/NotebookPlace.h"

#include "store/engine/DataError.h"
#include "store/files/DataFileCreation.h"
#include "store/engine/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace store {

namespace {

const QString kFolderName = QStringLiteral("mjjx");
const QString kFileName = QStringLiteral("mjjx.dat");

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The data folder chosen by XDG_DATA_HOME, or an empty text when the default
// applies (unset, empty or not an absolute path).
QString chosenDataFolder()
{
    const QString chosen = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(chosen) ? QDir::cleanPath(chosen) : QString();
}

// The folders of `path` that are missing, outermost first.
QStringList missingFolders(const QString& path)
{
    QStringList missing;
    for (QString folder = QDir::cleanPath(path); !present(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        if (QFileInfo(folder).path() == folder)
            break;
    }
    return missing;
}

// The folders a failed creation made, taken away again.
void removeFolders(const QStringList& made)
{
    for (auto folder = made.crbegin(); folder != made.crend(); ++folder)
        ::rmdir(QFile::encodeName(*folder).constData());
}

// Makes the folders, each with mode 700 (only the owner may look into a
// notebook's folder); those made so far go into `made`.
void makeFolders(const QStringList& folders, QStringList& made)
{
    for (const QString& folder : folders) {
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0700) != 0) {
            // Made meanwhile by another copy of the program starting too.
            if (errno == EEXIST && QFileInfo(folder).isDir())
                continue;
            throw DataError(QStringLiteral("无法在文件夹 %1 中建立笔记本的文件夹：%2")
                                .arg(QDir::toNativeSeparators(QFileInfo(folder).path()), disk::reason()));
        }
        made << folder;
        // Whatever the process's file-creation mask took away.
        ::chmod(name.constData(), 0700);
    }
}

}  // namespace

QString dataFilePath(const QString& programPath)
{
    return programPath.left(qMax(0, programPath.size() - 3)) + QStringLiteral("dat");
}

QString userDataFolder()
{
    const QString chosen = chosenDataFolder();
    return chosen.isEmpty() ? QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share")) : chosen;
}

QString userDataFile()
{
    return userDataFolder() + QLatin1Char('/') + kFolderName + QLatin1Char('/') + kFileName;
}

QString existingNotebookFor(const QString& programPath)
{
    if (QDir::isAbsolutePath(programPath)) {
        const QString beside = dataFilePath(programPath);
        if (present(beside))
            return beside;
    }
    const QString file = userDataFile();
    return present(file) ? file : QString();
}

QString notebookFor(const QString& programPath, const QString& password)
{
    if (const QString existing = existingNotebookFor(programPath); !existing.isEmpty())
        return existing;
    const QString file = userDataFile();

    // A data folder the user named is not made anew: it may be a disk that is
    // not mounted, and a notebook made elsewhere would be lost to them.
    const QString chosen = chosenDataFolder();
    if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
        const QString shown = QDir::toNativeSeparators(chosen);
        throw DataError(QFileInfo::exists(chosen)
                            ? QStringLiteral("XDG_DATA_HOME 所指的 %1 不是文件夹，无法在其中建立笔记本。").arg(shown)
                            : QStringLiteral("找不到 XDG_DATA_HOME 所指的文件夹 %1，无法在其中建立笔记本。").arg(shown));
    }

    QStringList made;
    try {
        makeFolders(missingFolders(QFileInfo(file).path()), made);
        createDataFile(file, deliveredSchema(), password);
    } catch (const DataError&) {
        // Another copy of the program, started at the same moment, made it.
        if (present(file))
            return file;
        removeFolders(made);
        throw;
    }
    return file;
}

}  // namespace store
