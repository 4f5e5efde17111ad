#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// An error of the data layer: a file that cannot be opened, a rejected post or
// statement, a column that does not exist, a malformed filter. It carries a
// message for the user, in the language of the interface. Nothing in the data
// layer catches it; the application shows it in its standard error box.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace store
