#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace store {

// An error of the data layer: a file that cannot be opened, a rejected post or
// statement, a column that does not exist, a malformed filter. It carries a
// message for the user, in the language of the interface. The data layer
// catches it only to put back what a failed write changed (a rollback, a view
// read again) and then passes it on; it ends at the handler that started the
// operation, which shows it in the application's error box.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The data file is damaged: a page of it cannot be read. The connection that
// found it stores nothing more from then on (see sqlite::stopWrites), so that
// a damaged file is never written; what can be read stays readable.
class DamagedFile : public DataError {
public:
    DamagedFile(const QString& path, const QString& engineMessage);
};

// The data file cannot take a write: the disk is full, the file or its
// folder is read-only, it was damaged, replaced or deleted. Nothing was
// written.
class FileNotWritable : public DataError {
public:
    using DataError::DataError;
};

// What a caught failure says to the user: the data layer's message, a word
// for running out of memory, the text of any other exception, or a word for
// a throw of something that is no exception.
QString messageOf(const std::exception_ptr& failure);

}  // namespace store
