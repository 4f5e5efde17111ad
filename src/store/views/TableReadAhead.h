#pragma once

#include "store/engine/Connection.h"
#include "store/views/TableRead.h"

#include <QString>

#include <atomic>
#include <optional>
#include <utility>

namespace store {

// A small table read while the connect is begun ahead (see ConnectAhead), so
// that the first view of it opens with those rows: on the connect's thread,
// through the same database, with the stamp taken before the read.
class TableReadAhead : public AheadWork {
public:
    explicit TableReadAhead(const QString& table) : m_table(table) {}

    void run(Connection& lent) override;
    std::pair<qint64, qint64> progress() const override;

    // The rows read ahead for the first view of `table` to open on
    // `connection`, their stamp made this connection's; none for any other
    // table, and none once the connection has written into the table (the
    // rows are dropped then).
    static std::optional<TableRead> take(Connection& connection, const QString& table);

private:
    QString m_table;
    std::optional<TableRead> m_read;
    std::atomic<qint64> m_rowsRead{0};
    std::atomic<qint64> m_rowsExpected{0};
};

}  // namespace store
