#pragma once

#include "store/views/Filter.h"
#include "store/views/SortOrder.h"
#include "store/engine/Value.h"

#include <utility>
#include <vector>

namespace store {

// The rows a view read and the changes made through it, and which of them the
// view shows, in which order, with the position of the current one.
//
// Rows are held in stored order, column by column, so that a filter or a sort
// reads only the columns it needs, in order. A row is named by its index in
// stored order; a deleted row stays as a tombstone until the rows are read
// again, so that indexes stay valid. A shown row is named by its position in
// the filtered and sorted order, 0-based.
class ViewRows {
public:
    // Takes rows as read: their rowids and their cells, one vector per column.
    void assign(std::vector<qint64> ids, CellColumns columns);
    void clear();

    // Filters and sorts the rows anew. The current position is left to the
    // caller (moveTo).
    void applyOrder(const Filter& filter, const SortOrder& sort);
    // Keeps only the shown rows that pass `filter`, in their order. Gives the
    // same rows as applyOrder() when `filter` asks for all the conditions of
    // the filter last applied, and more, and the sort is the same, as long as
    // the shown order is still the order that was applied (ordered()).
    void narrow(const Filter& filter);
    // False once a row was added or changed after the order was applied: a new
    // or changed row stays where it is until the order is applied again.
    bool ordered() const { return m_ordered; }

    int shownCount() const { return int(m_shown.size()); }
    // Position of the current row; -1 when nothing is shown.
    int position() const { return m_position; }
    // True after a forward move found no further row, and when nothing is shown.
    bool atEnd() const { return m_atEnd; }
    // Makes the shown row at `position` current, clamped to the shown rows.
    // `forward`: a move forward, which sets the end flag when it runs past the
    // last row.
    void moveTo(int position, bool forward = false);
    // Makes the shown row at `position` current again after a new row was
    // dropped, clamped to the shown rows; the end flag stays as it was.
    void returnTo(int position);

    // The row (index in stored order) shown at a position.
    int rowAt(int position) const { return m_shown[std::size_t(position)]; }
    int currentRow() const { return rowAt(m_position); }
    qint64 id(int row) const { return m_ids[std::size_t(row)]; }
    // The rowids of the rows held (not deleted) that pass every filter, tried
    // in their order, in stored order.
    std::vector<qint64> idsPassing(const std::vector<Filter>& filters) const;
    // How many rows are held in stored order (deleted ones included).
    int storedCount() const { return int(m_ids.size()); }
    const Value& cell(int row, int column) const { return m_columns[std::size_t(column)][std::size_t(row)]; }
    // The first shown position whose cell equals `wanted` (as a number for a
    // numeric column); -1 when there is none or `wanted` is null.
    int find(int column, const Value& wanted, bool numeric) const;

    // The row (index in stored order) with this rowid, -1 when none is held.
    int rowOf(qint64 id) const;
    // Cells written into the file by statements, by rowid: all of them taken,
    // or none (false) when a row is not held.
    bool takeCells(int column, const std::vector<std::pair<qint64, Value>>& cells);

    // A row stored through the view: shown at `position`, and current.
    void addShown(int position, qint64 id, const std::vector<Value>& cells);
    // New values of a row stored through the view; it keeps its position.
    void replace(int row, const std::vector<Value>& cells);
    // The current row, deleted through the view: the row after it becomes
    // current, or the one before when it was the last.
    void removeCurrent();

private:
    std::vector<qint64> m_ids;
    std::size_t m_ascendingIds = 0;  // the first rows, read in the order of their rowids
    CellColumns m_columns;
    std::vector<bool> m_deleted;
    std::vector<int> m_shown;
    int m_position = -1;
    bool m_atEnd = true;
    bool m_ordered = true;
};

}  // namespace store
