#include "controls/ErrorBoundary.h"

#include "store/engine/DataError.h"
#include "store/views/PostConflict.h"

#include <QtGlobal>

#include <cstdio>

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

void reportFailure(const std::exception_ptr& failure) noexcept
{
    try {
        // The user chose to keep an edit over another program's change:
        // that was the answer, not an error to tell again.
        try {
            std::rethrow_exception(failure);
        } catch (const store::PostWithheld&) {
            return;
        } catch (...) {
        }
        report(store::messageOf(failure));
    } catch (...) {
        // The box itself failed (no memory left for it): standard error is
        // the last word, as at start.
        std::fputs("墨笺锦匣: 出错了，但无法显示错误信息\n", stderr);
    }
}

}  // namespace boundary
