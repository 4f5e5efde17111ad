#pragma once

#include "store/EditBuffer.h"
#include "store/Filter.h"

#include <QString>

#include <vector>

namespace store {

class Connection;

// Turns what a view stores into SQL on its table: a post of an edited row, a
// new row, a delete. Each is one statement, and so lands whole or not at all.
// A change names each column with the value the view read and the value to
// write.
class RowWriter {
public:
    RowWriter(Connection& connection, QString table, std::vector<ColumnInfo> columns);

    struct StoredRow {
        qint64 id;
        std::vector<Value> cells;  // as the table holds them, defaults filled in
    };
    // A new row with these columns set; the others take the table's defaults.
    StoredRow insert(const std::vector<ColumnChange>& changes);
    // Writes the changed columns of row `id`. Throws DataError when the row is
    // no longer in the file.
    void update(qint64 id, const std::vector<ColumnChange>& changes);
    void remove(qint64 id);

private:
    Connection* m_connection;
    QString m_table;
    std::vector<ColumnInfo> m_columns;
};

}  // namespace store
