#pragma once

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <cstdint>
#include <string_view>

namespace bench {

// What the engine itself costs to give every cell of the entries: the view's
// own SELECT, stepped through, each cell read and its bytes touched, nothing
// kept. Returns the rows read; what was touched goes into `sink`, so that
// none of it is left out as unused.
inline int readEveryCell(sqlite3* db, std::uint64_t& sink)
{
    using store::sqlite::quoted;
    namespace entries = store::schema::entries;
    store::sqlite::Statement select(db, QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 ORDER BY rowid")
                                            .arg(quoted(entries::kGroup), quoted(entries::kMark),
                                                 quoted(entries::kTitle), quoted(entries::kText),
                                                 quoted(store::schema::kEntriesTable)));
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
