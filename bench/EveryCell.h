#pragma once

#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace bench {

// What the engine itself costs to give every cell of the entries: the view's
// own SELECT, stepped through, each cell read and its bytes touched, nothing
// kept. Returns the rows read; what was touched goes into `sink`, so that
// none of it is left out as unused. `fromRow` runs the SELECT as the open
// does, from a rowid on, so that a read can go on past a damaged page; on a
// whole file it runs once, from the first row.
inline int readEveryCell(sqlite3* db, std::uint64_t& sink, bool fromRow = false)
{
    using store::sqlite::quoted;
    namespace entries = store::schema::entries;
    store::sqlite::Statement select(
        db, QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 %6 ORDER BY rowid")
                .arg(quoted(entries::kGroup), quoted(entries::kMark), quoted(entries::kTitle), quoted(entries::kText),
                     quoted(store::schema::kEntriesTable), fromRow ? QStringLiteral("WHERE rowid >= ?1") : QString()));
    if (fromRow)
        select.bind(1, store::Value(std::numeric_limits<qint64>::min()));
    int rows = 0;
    while (select.step()) {
        sink += std::uint64_t(select.columnInteger(0) + select.columnInteger(1) + select.columnInteger(2));
        for (int c : {3, 4}) {
            const std::string_view bytes = select.columnBytes(c);
            for (std::size_t i = 0; i < bytes.size(); i += 64)
                sink ^= std::uint64_t(static_cast<unsigned char>(bytes[i]));
            sink += bytes.size();
        }
        ++rows;
    }
    return rows;
}

}  // namespace bench
