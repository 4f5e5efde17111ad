/*
 * Keeps the message both as a QString and as runtime_error text.
 */
#include "store/DataError.h"

namespace store {

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

}  // namespace store
