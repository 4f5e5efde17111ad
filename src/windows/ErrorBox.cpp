/*
 * Shows error messages with a final full stop, either through a replaceable reporter function or,
 * when none is set, in a modal critical message box over the active window.
 */
#include "windows/ErrorBox.h"

#include "windows/Application.h"

#include <QApplication>
#include <QMessageBox>

namespace errorbox {

namespace {

std::function<void(const QString&)>& reporter()
{
    // Function-local static, so it is built on first use and empty until setReporter() fills it.
    static std::function<void(const QString&)> instance;
    return instance;
}

}  // namespace

QString withFullStop(const QString& message)
{
    // Appends '.' only when the last character's code is above '.': "失败" gets one, while "Done."
    // and "ok!" are left as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void show(const QString& message)
{
    if (reporter()) {
        reporter()(withFullStop(message));
        return;
    }
    QMessageBox box(QMessageBox::Critical, Application::title(), withFullStop(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void setReporter(std::function<void(const QString&)> replacement)
{
    reporter() = std::move(replacement);
}

}  // namespace errorbox
