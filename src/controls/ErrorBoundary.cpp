#include "controls/ErrorBoundary.h"

#include <QtGlobal>

namespace boundary {

namespace {

std::function<void(const QString&)>& reporter()
{
    static std::function<void(const QString&)> instance;
    return instance;
}

}  // namespace

void report(const QString& message)
{
    if (reporter())
        reporter()(message);
    else
        qCritical("%s", qPrintable(message));
}

void setReporter(std::function<void(const QString&)> replacement)
{
    reporter() = std::move(replacement);
}

}  // namespace boundary
