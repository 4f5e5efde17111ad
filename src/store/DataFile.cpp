#include "store/DataFile.h"

#include <QStringList>

#include <cstdlib>

#ifndef MJJX_DATA_PASSWORD_DEFAULT
#error "MJJX_DATA_PASSWORD_DEFAULT is set by the build"
#endif

namespace store {

namespace {

QString replaceLastThree(const QString& programPath, const QString& ending)
{
    return programPath.left(qMax(0, programPath.size() - 3)) + ending;
}

}  // namespace

QString dataFilePath(const QString& programPath)
{
    return replaceLastThree(programPath, QStringLiteral("dat"));
}

QString workFilePath(const QString& programPath)
{
    return replaceLastThree(programPath, QStringLiteral("da_"));
}

QString dataPassword()
{
    if (const char* fromEnvironment = std::getenv("MJJX_DATA_PASSWORD"))
        return QString::fromUtf8(fromEnvironment);
    return QStringLiteral(MJJX_DATA_PASSWORD_DEFAULT);
}

QString connectionTextFor(const QString& dataFile, const QString& password, Access access)
{
    const QString mode = access == Access::ReadOnly ? QStringLiteral("Mode=Read;") : QString();
    return QStringLiteral("Provider=SQLCipher;") + mode + QStringLiteral("Data Source=") + dataFile
         + QStringLiteral(";Persist Security Info=False;Database Password=") + password;
}

ConnectionSettings parseConnectionText(const QString& text)
{
    // The path runs from "Data Source=" to the settings that follow it, and
    // the password to the end, so that either may hold a ";" or an "=".
    ConnectionSettings settings;
    const QLatin1String source("Data Source="), rest(";Persist Security Info=False;Database Password=");
    const qsizetype from = text.indexOf(source);
    if (from < 0)
        return settings;
    // The mode stands before the path, so that a path cannot hold it.
    if (text.left(from).split(QLatin1Char(';')).contains(QLatin1String("Mode=Read")))
        settings.access = Access::ReadOnly;
    const qsizetype pathStart = from + source.size();
    const qsizetype restAt = text.indexOf(rest, pathStart);
    if (restAt < 0) {
        settings.dataSource = text.mid(pathStart).section(QLatin1Char(';'), 0, 0);
        return settings;
    }
    settings.dataSource = text.mid(pathStart, restAt - pathStart);
    settings.password = text.mid(restAt + rest.size());
    return settings;
}

}  // namespace store
