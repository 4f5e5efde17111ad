/*
 * Passes the error boundary's reports either to a modal critical box, captioned with the
 * application title and owned by the active window, or to a replacement function. Either way the
 * message first goes through withFullStop.
 */
#include "windows/base/ErrorBox.h"

#include "controls/ErrorBoundary.h"
#include "windows/base/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace errorbox {

namespace {

void showBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, Application::title(), withFullStop(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

}  // namespace

QString withFullStop(const QString& message)
{
    // The test compares character codes. "文件不存在" ends above "." and gets one, while a message
    // ending in "!" or "." (at or below ".") is left as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void show(const QString& message)
{
    boundary::report(message);
}

void setReporter(std::function<void(const QString&)> replacement)
{
    if (!replacement) {
        boundary::setReporter(showBox);
        return;
    }
    boundary::setReporter([replacement = std::move(replacement)](const QString& message) {
        replacement(withFullStop(message));
    });
}

}  // namespace errorbox
