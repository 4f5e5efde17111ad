#pragma once

#include "store/views/ColumnInfo.h"
#include "store/engine/DataError.h"
#include "store/views/EditBuffer.h"

#include <QString>

#include <vector>

namespace store {

class Connection;

// Another program changed a row after the view read it: nothing was written.
// Carries the row as the file holds it now.
class RowChangedError : public DataError {
public:
    RowChangedError(const QString& message, std::vector<Value> row);
    const std::vector<Value>& row() const { return m_row; }

private:
    std::vector<Value> m_row;
};

// Turns what a view stores into SQL on its table: a post of an edited row, a
// new row, a delete. Each lands whole or not at all. A change names each
// column with the value the view read and the value to write.
//
// Another program may change the same rows meanwhile. An update or a delete
// therefore first looks at the row in the same write transaction, and goes
// ahead only when the columns it is about still hold what the view read,
// compared as the view reads them (a null equals only a null); otherwise it
// writes nothing and throws RowChangedError, so that no change of the other
// program is overwritten unseen.
class RowWriter {
public:
    RowWriter(Connection& connection, QString table, std::vector<ColumnInfo> columns);

    struct StoredRow {
        qint64 id;
        std::vector<Value> cells;  // as the table holds them, defaults filled in
    };
    // A new row with these columns set; the others take the table's defaults.
    StoredRow insert(const std::vector<ColumnChange>& changes);
    // Writes the changed columns of row `id` where they still hold what the
    // view read, and returns the whole row as the file then holds it (another
    // program may have changed its other columns). Throws DataError when the
    // row is no longer in the file.
    std::vector<Value> update(qint64 id, const std::vector<ColumnChange>& changes);
    // Writes the changed columns of row `id` whatever they hold now: the last
    // writer's values stay.
    void overwrite(qint64 id, const std::vector<ColumnChange>& changes);
    // Deletes row `id` when it still holds `read` in every column; a row
    // that is gone already is no error.
    void remove(qint64 id, const std::vector<Value>& read);

private:
    QString updateStatement(const std::vector<ColumnChange>& changes) const;
    void write(qint64 id, const std::vector<ColumnChange>& changes);
    // Whether row `id` holds each changed column as written, of the same kind.
    bool storedAsWritten(qint64 id, const std::vector<ColumnChange>& changes) const;

    Connection* m_connection;
    QString m_table;
    std::vector<ColumnInfo> m_columns;
};

}  // namespace store
