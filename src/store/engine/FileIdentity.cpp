/*
 * Builds a FileIdentity from stat by path or fstat by descriptor; a failed call yields the
 * default, unset identity.
 */
#include "store/engine/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace store {

namespace {

FileIdentity identityOf(const struct stat& status)
{
    // Modification time becomes nanoseconds, e.g. 5 s plus 250 ns gives 5000000250.
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

FileIdentity fileIdentity(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? identityOf(status) : FileIdentity{};
}

FileIdentity fileIdentity(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? identityOf(status) : FileIdentity{};
}

}  // namespace store
