#include "controls/ErrorBoundary.h"

#include <new>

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

QString messageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const store::DataError& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

}  // namespace boundary
