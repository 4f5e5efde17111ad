#include "app/StartUp.h"

#include "controls/ErrorBoundary.h"
#include "store/engine/DataError.h"
#include "windows/base/Application.h"

#include <QString>

#include <cstdio>
#include <exception>

namespace startup {

// One line, whatever the message holds.
void writeErrorLine(QString message)
{
    message.replace(QLatin1String("\r\n"), QLatin1String(" "));
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    message.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray line = (Application::title() + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

bool run(const std::function<void()>& start) noexcept
{
    std::exception_ptr failure;
    try {
        start();
        return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // What the failed step held is given back by now: there is memory again
    // for the message. Should there not be, the line on standard error is
    // the last word rather than a crash.
    QString message = QStringLiteral("启动失败");
    try {
        message = store::messageOf(failure);
        writeErrorLine(message);
    } catch (...) {
        std::fputs("墨笺锦匣: 启动失败\n", stderr);
    }
    try {
        boundary::report(message);
    } catch (...) {
    }
    return false;
}

}  // namespace startup
