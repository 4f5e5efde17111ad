#pragma once

#include "store/engine/Value.h"

#include <QString>

#include <vector>

namespace store {

class Connection;

// Runs one SQL statement that returns no rows on a connection. Values from
// outside (a search text, a group id) are bound as parameters ?1, ?2 ...;
// the statement text itself is the program's own. A text holding a second
// statement is refused.
class Query {
public:
    void setConnection(Connection* connection) { m_connection = connection; }
    Connection* connection() const { return m_connection; }
    void setText(const QString& sql) { m_text = sql; }
    const QString& text() const { return m_text; }

    // Executes the text with these parameters; returns the number of rows it
    // changed. Throws DataError.
    int execute(const std::vector<Value>& parameters = {});

private:
    Connection* m_connection = nullptr;
    QString m_text;
};

}  // namespace store
