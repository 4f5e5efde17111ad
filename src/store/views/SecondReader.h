#pragma once

#include "store/views/CellColumns.h"
#include "store/views/ColumnInfo.h"
#include "store/engine/ConnectionSettings.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace store {

// Rows as read: their rowids and their cells, one vector per column.
struct RowsRead {
    std::vector<qint64> ids;
    CellColumns cells;
};

// The later rows of a large table, read on a thread of a core of their own
// through a connection of their own to the same file, while the caller reads
// the earlier ones: decrypting the file's pages is most of a read, and two
// cores do it in half the time.
//
// The caller holds the file as it reads it (a statement stepped and not yet
// done) from before this starts until it has taken these rows, so that both
// see the same file: no other program can store a change while a reader
// holds it. This reader never waits for another program's write: when one is
// waiting to store, or the rows cannot be read whole (a damaged page), it
// gives up and the caller reads the rows itself, as it would have.
class SecondReader {
public:
    // Starts reading the rows of `table` from rowid `from` on.
    SecondReader(const ConnectionSettings& file, const QString& table, const std::vector<ColumnInfo>& columns,
                 qint64 from);
    // Stops the read (when still going) and waits for its thread.
    ~SecondReader();
    SecondReader(const SecondReader&) = delete;
    SecondReader& operator=(const SecondReader&) = delete;

    // How many rows it has read so far, for the progress of the read.
    qint64 rowsRead() const { return m_rowsRead.load(std::memory_order_relaxed); }
    // Whether it has ended, waiting up to `wait` for that.
    bool done(std::chrono::milliseconds wait) const;
    // Once it has ended: the rows from `from` on, every one, in stored order;
    // none when it gave up.
    std::optional<RowsRead> take();

    // Below this many rows a table is read by the caller alone: a second
    // connection costs a key derivation, which a small read does not repay.
    static constexpr qint64 kWorthFromRows = 16384;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_rowsRead{0};
    std::future<std::optional<RowsRead>> m_rows;
};

}  // namespace store
