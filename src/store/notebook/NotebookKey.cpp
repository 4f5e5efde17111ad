/*
 * Gives the data file's password, with the environment overriding the build value, and builds the
 * connection text.
 */
#include "store/notebook/NotebookKey.h"

#include <cstdlib>

#ifndef MJJX_DATA_PASSWORD_DEFAULT
#error "MJJX_DATA_PASSWORD_DEFAULT is set by the build"
#endif

namespace store {

QString dataPassword()
{
    // The environment is read on each call, and its value is taken as UTF-8.
    if (const char* fromEnvironment = std::getenv("MJJX_DATA_PASSWORD"))
        return QString::fromUtf8(fromEnvironment);
    return QStringLiteral(MJJX_DATA_PASSWORD_DEFAULT);
}

QString connectionTextFor(const QString& dataFile, const QString& password, Access access)
{
    return connectionText({dataFile, password, access});
}

}  // namespace store
