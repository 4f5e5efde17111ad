/*
 * Builds the data layer's errors, keeping the user's message as a QString beside what(), and turns
 * any caught exception_ptr back into a message.
 */
#include "store/engine/DataError.h"

#include <new>

namespace store {

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

DamagedFile::DamagedFile(const QString& path, const QString& engineMessage)
    : DataError(QStringLiteral("数据文件 %1 已损坏（%2）").arg(path, engineMessage))
{
}

QString messageOf(const std::exception_ptr& failure)
{
    try {
        // Rethrowing lets the order of the catches pick the most specific type: DataError, then
        // bad_alloc, then any other std::exception.
        std::rethrow_exception(failure);
    } catch (const DataError& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

}  // namespace store
