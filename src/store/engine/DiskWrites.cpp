/*
 * Forces a file's content or a folder's entries to disk with fsync, and turns an errno into a
 * reason a user can act on; flushFile throws on failure, while flushFolder only returns false.
 */
#include "store/engine/DiskWrites.h"

#include "store/engine/DataError.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace store::disk {

void flushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it; when the open itself failed, this holds the
    // open's error.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!flushed)
        throw DataError(QStringLiteral("无法写入数据文件 %1：%2").arg(path, reason(error)));
}

bool flushFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

QString reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("文件系统是只读的");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘已满");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    // Any other code falls back to the system's message, decoded from the local encoding.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace store::disk
