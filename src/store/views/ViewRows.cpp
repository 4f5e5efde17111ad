/*
 * Keeps the rows a view has read as parallel per-column vectors indexed by stored order, plus a
 * list of shown stored indexes and a current position into that list. assign() resets everything;
 * applyOrder() and narrow() rebuild or trim the shown list; addShown(), replace() and
 * removeCurrent() record changes made through the view without reordering. Deleted rows only get a
 * tombstone flag, so stored indexes held in the shown list stay valid. rowOf() relies on assign()
 * having measured how many leading rowids rise strictly.
 */
#include "store/views/ViewRows.h"

#include <algorithm>

namespace store {

void ViewRows::assign(std::vector<qint64> ids, CellColumns columns)
{
    m_ids = std::move(ids);
    m_columns = std::move(columns);
    m_deleted.assign(m_ids.size(), false);
    // Counts the leading rowids that rise strictly, for the binary search in rowOf(): ids 3, 5, 9,
    // 7 give 3, and an empty list gives 0.
    m_ascendingIds = m_ids.empty() ? 0 : 1;
    while (m_ascendingIds < m_ids.size() && m_ids[m_ascendingIds - 1] < m_ids[m_ascendingIds])
        ++m_ascendingIds;
    m_shown.clear();
    m_position = -1;
    m_atEnd = true;
    m_ordered = true;
}

void ViewRows::clear()
{
    assign({}, {});
}

void ViewRows::applyOrder(const Filter& filter, const SortOrder& sort)
{
    m_shown.clear();
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        // Tombstoned rows never come back into the shown list, whatever the filter accepts.
        if (!m_deleted[row] && filter.accepts(m_columns, row))
            m_shown.push_back(int(row));
    }
    sort.apply(m_shown, m_columns);
    m_ordered = true;
}

void ViewRows::narrow(const Filter& filter)
{
    // Only removes entries; the current position is not adjusted here.
    std::erase_if(m_shown, [&](int row) { return !filter.accepts(m_columns, std::size_t(row)); });
}

std::vector<qint64> ViewRows::idsPassing(const std::vector<Filter>& filters) const
{
    std::vector<qint64> ids;
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        if (!m_deleted[row]
            && std::all_of(filters.begin(), filters.end(), [&](const Filter& f) { return f.accepts(m_columns, row); }))
            ids.push_back(m_ids[row]);
    }
    return ids;
}

int ViewRows::rowOf(qint64 id) const
{
    // Binary search over the rising prefix, then a linear scan of the rest. With ids 3, 5, 9, 7,
    // looking for 7: lower_bound finds 9, so the scan from index 3 returns 3.
    const auto ascending = m_ids.begin() + qsizetype(m_ascendingIds);
    const auto found = std::lower_bound(m_ids.begin(), ascending, id);
    if (found != ascending && *found == id && !m_deleted[std::size_t(found - m_ids.begin())])
        return int(found - m_ids.begin());
    // Rows stored through the view come after those read.
    for (std::size_t row = m_ascendingIds; row < m_ids.size(); ++row) {
        if (m_ids[row] == id && !m_deleted[row])
            return int(row);
    }
    return -1;
}

bool ViewRows::takeCells(int column, const std::vector<std::pair<qint64, Value>>& cells)
{
    std::vector<int> rows;
    rows.reserve(cells.size());
    // All rowids are resolved before any cell is written, so one unknown id leaves every column
    // untouched.
    for (const auto& [id, value] : cells) {
        const int row = rowOf(id);
        if (row < 0)
            return false;
        rows.push_back(row);
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        m_columns[std::size_t(column)][std::size_t(rows[i])] = cells[i].second;
    return true;
}

void ViewRows::moveTo(int position, bool forward)
{
    const int size = shownCount();
    if (size == 0) {
        m_position = -1;
        m_atEnd = true;
        return;
    }
    // The end flag is set only by a forward move past the last row. With 5 shown, moveTo(5, true)
    // gives position 4 and atEnd true, and moveTo(-1) gives position 0.
    m_atEnd = forward && position >= size;
    m_position = std::clamp(position, 0, size - 1);
}

void ViewRows::returnTo(int position)
{
    // With 3 rows shown, returnTo(3) gives position 2, which is how a dropped appended row hands
    // the current row back to the last one.
    m_position = m_shown.empty() ? -1 : std::min(position, shownCount() - 1);
}

int ViewRows::find(int column, const Value& wanted, bool numeric) const
{
    // A null wanted value never matches, and null cells are skipped, so nulls never equal each
    // other here.
    if (wanted.isNull())
        return -1;
    for (int position = 0; position < shownCount(); ++position) {
        const Value& found = cell(rowAt(position), column);
        if (!found.isNull() && (numeric ? found.toInteger() == wanted.toInteger() : found.toText() == wanted.toText()))
            return position;
    }
    return -1;
}

void ViewRows::addShown(int position, qint64 id, const std::vector<Value>& cells)
{
    // New rows go after the rising prefix, so rowOf() finds them by its linear scan. `cells` needs
    // one value per column, and `position` must lie in 0 to shownCount().
    m_ids.push_back(id);
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        m_columns[c].push_back(cells[c]);
    m_deleted.push_back(false);
    m_shown.insert(m_shown.begin() + position, int(m_ids.size()) - 1);
    m_position = position;
    m_atEnd = false;
    m_ordered = false;
}

void ViewRows::replace(int row, const std::vector<Value>& cells)
{
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        m_columns[c][std::size_t(row)] = cells[c];
    // Changed values may no longer fit the applied filter or sort, so narrow() must not be trusted
    // until applyOrder() runs again.
    m_ordered = false;
}

void ViewRows::removeCurrent()
{
    // Needs a current row (position not -1). With 3 shown, removing position 2 leaves position 1;
    // removing position 0 leaves position 0, now the row after.
    m_deleted[std::size_t(currentRow())] = true;
    m_shown.erase(m_shown.begin() + m_position);
    m_position = m_shown.empty() ? -1 : std::min(m_position, shownCount() - 1);
    m_atEnd = m_shown.empty();
}

}  // namespace store
