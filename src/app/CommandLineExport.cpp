#include "app/CommandLineExport.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/files/NotebookExport.h"
#include "store/files/NotebookPlace.h"
#include "store/notebook/PasswordDigest.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "app/StartUp.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <optional>

namespace commandline {

namespace {

// The terminal of the program, opened for the password; closed when done.
class Terminal {
public:
    Terminal() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Terminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Shows `prompt` and reads a line without showing what is typed.
    std::optional<QString> readHidden(const QString& prompt)
    {
        // The echo goes off before the prompt shows: what is typed once the
        // prompt is there is never shown.
        termios saved{};
        const bool quiet = ::tcgetattr(m_fd, &saved) == 0;
        if (quiet) {
            termios hidden = saved;
            hidden.c_lflag &= tcflag_t(~ECHO);
            hidden.c_lflag |= ECHONL;
            ::tcsetattr(m_fd, TCSAFLUSH, &hidden);
        }
        write(prompt.toLocal8Bit());
        QByteArray line;
        char c = 0;
        bool ended = false;
        for (;;) {
            const ssize_t n = ::read(m_fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            if (c == '\n') {
                ended = true;
                break;
            }
            line += c;
        }
        if (quiet)
            ::tcsetattr(m_fd, TCSANOW, &saved);
        if (line.endsWith('\r'))
            line.chop(1);
        // Typed, then gone from memory as soon as it is turned into text.
        const QString typed = QString::fromLocal8Bit(line);
        line.fill('\0');
        if (!ended && typed.isEmpty())
            return std::nullopt;
        return typed;
    }

private:
    void write(const QByteArray& bytes)
    {
        [[maybe_unused]] const ssize_t written = ::write(m_fd, bytes.constData(), std::size_t(bytes.size()));
    }

    int m_fd;
};

// Throws DataError when the notebook has a password and the right one is not
// typed on the terminal.
void requirePassword(store::Connection& connection)
{
    store::TableView users(connection, store::schema::kUsersTable);
    users.open();
    if (store::isUsersPassword(users, QString()))
        return;
    Terminal terminal;
    if (!terminal.isOpen())
        throw store::DataError(QStringLiteral("笔记本设有密码，但没有终端可以输入密码"));
    const std::optional<QString> typed = terminal.readHidden(QStringLiteral("密码："));
    if (!typed)
        throw store::DataError(QStringLiteral("没有输入密码"));
    if (!store::isUsersPassword(users, *typed))
        throw store::DataError(QStringLiteral("密码错误"));
}

}  // namespace

bool asksForExport(const QStringList& arguments, QString* folder)
{
    const qsizetype at = arguments.indexOf(kExportOption);
    if (at < 0)
        return false;
    *folder = at + 1 < arguments.size() ? arguments[at + 1] : QString();
    return true;
}

int exportNotebook(const QString& programPath, const QString& folder)
{
    try {
        if (folder.isEmpty())
            throw store::DataError(QStringLiteral("%1 后面要写导出到的文件夹").arg(kExportOption));
        // Checked before the password is asked for.
        if (!QDir(folder).exists())
            throw store::DataError(QStringLiteral("找不到要导出到的文件夹 %1").arg(folder));
        store::NotebookConnection connection;
        // Only read: a notebook the user cannot write is exported too.
        connection.setConnectionText(store::connectionTextFor(store::notebookFor(programPath), store::dataPassword(),
                                                              store::Access::ReadOnly));
        connection.connect();
        requirePassword(connection);
        store::exportNotebook(connection, folder);
        return 0;
    } catch (...) {
        startup::writeErrorLine(QStringLiteral("导出失败：") + store::messageOf(std::current_exception()));
        return 1;
    }
}

}  // namespace commandline
