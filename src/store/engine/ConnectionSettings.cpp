#include "store/engine/ConnectionSettings.h"

#include <QStringList>

namespace store {

QString connectionText(const ConnectionSettings& settings)
{
    const QString mode = settings.access == Access::ReadOnly ? QStringLiteral("Mode=Read;") : QString();
    return QStringLiteral("Provider=SQLCipher;") + mode + QStringLiteral("Data Source=") + settings.dataSource
         + QStringLiteral(";Persist Security Info=False;Database Password=") + settings.password;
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
