#include "store/engine/UseMark.h"

#include "store/engine/FileIdentity.h"

#include "store/engine/DataError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace store {

namespace {

constexpr int kPollMs = 20;
// A file renamed over the marked one this often in a row is given up on.
constexpr int kMostRenames = 50;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `path` names the file open as `fd` (following symbolic links).
bool namesFile(const QByteArray& path, int fd)
{
    const FileIdentity named = fileIdentity(QFile::decodeName(path));
    return named.inode != 0 && named.sameFile(fileIdentity(fd));
}

}  // namespace

UseMark::~UseMark()
{
    release();
}

UseMark::UseMark(UseMark&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

UseMark& UseMark::operator=(UseMark&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void UseMark::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

UseMark UseMark::shared(const QString& path, std::chrono::milliseconds wait)
{
    if (std::optional<UseMark> mark = take(path, LOCK_SH, wait))
        return std::move(*mark);
    throw DataError(QStringLiteral("另一个程序正在压缩数据文件，请稍后再试"));
}

std::optional<UseMark> UseMark::exclusive(const QString& path)
{
    return take(path, LOCK_EX, std::chrono::milliseconds(0));
}

std::optional<UseMark> UseMark::take(const QString& path, int operation, std::chrono::milliseconds wait)
{
    const QByteArray native = QFile::encodeName(path);
    const QDeadlineTimer deadline(wait);
    for (int attempt = 0; attempt < kMostRenames; ++attempt) {
        UseMark mark(::open(native.constData(), O_RDONLY | O_CLOEXEC));
        if (!mark.isHeld()) {
            if (errno == ENOENT)
                throw DataError(QStringLiteral("找不到数据文件：%1").arg(path));
            throw DataError(QStringLiteral("无法打开数据文件 %1：%2").arg(path, systemError(errno)));
        }
        while (::flock(mark.m_fd, operation | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                // A file system without these locks: a program still opens
                // the file, unmarked; a compaction cannot know that no one
                // else has it open, and does not run.
                if (operation == LOCK_SH)
                    return UseMark();
                throw DataError(QStringLiteral("无法确认没有别的程序在使用数据文件 %1：%2").arg(path, systemError(errno)));
            }
            if (deadline.hasExpired())
                return std::nullopt;
            QThread::msleep(kPollMs);
        }
        // Whoever held the file to itself may have renamed a new file over
        // it meanwhile: the mark then stands on a file no one will open.
        if (namesFile(native, mark.m_fd))
            return mark;
    }
    throw DataError(QStringLiteral("数据文件 %1 一再被替换，无法打开").arg(path));
}

}  // namespace store
