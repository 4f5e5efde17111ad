/*
 * Runs the Query's text once on its connection through a prepared Statement, binding parameters
 * and counting changed rows.
 */
#include "store/engine/Query.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/engine/Sqlite.h"

namespace store {

int Query::execute(const std::vector<Value>& parameters)
{
    if (!m_connection)
        throw DataError(QStringLiteral("语句没有连接到数据文件"));
    sqlite::Statement statement(m_connection->handle(), m_text);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(int(i) + 1, parameters[i]);
    // Rows are stepped through and discarded; a failing step throws.
    while (statement.step()) {
    }
    return statement.changes();
}

}  // namespace store
